// Undo Replace All Files as both windows carry it out, and what the window's start does with a
// run that was cut short: the journal's runs (fileview/engine/replaceundo.h) taken back or
// finished, with their boxes.
#pragma once

class QWidget;

// Whether Replace All Files' journal holds a run to take back (the menu items' state).
bool ReplaceRunKept();
// Takes back the most recent run and says what came of it: "N files restored, M changed since,
// left as they are", the files left and any not restored (exclamation icon, owned by owner).
void UndoReplaceAllFiles(QWidget* owner);
// Each run cut short that replaced files is asked about: Yes finishes it, No takes it back,
// Cancel leaves it for the next start. A run that replaced nothing is cleared without a word.
void FinishCutShortRuns(QWidget* owner);
