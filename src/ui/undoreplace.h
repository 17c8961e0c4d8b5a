// Undo Replace All Files as both windows carry it out, and what the window's start does with a
// run that was cut short: the journal's runs (fileview/engine/replaceundo.h) taken back or
// finished, with their boxes.
#pragma once

class QWidget;
class Shell;

// Whether Replace All Files' journal holds a run to take back (the menu items' state).
bool ReplaceRunKept();
// Takes back the most recent run, lets the windows show the files restored as they now are
// (Shell::FilesRestored), and says what came of it: "N files restored, M changed since, left as
// they are", the files left and any not restored, and the file FileView still shows with the
// user's unsaved changes. Information icon when every file was put back, else exclamation;
// owned by owner.
void UndoReplaceAllFiles(QWidget* owner, Shell& shell);
// Each run cut short that replaced files is asked about: Yes finishes it, No takes it back,
// Cancel leaves it for the next start. A run that replaced nothing is cleared without a word.
void FinishCutShortRuns(QWidget* owner);
