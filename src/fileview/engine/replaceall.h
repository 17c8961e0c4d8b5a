// Replace in all files: the run of the Replace dialog's "R&eplace All Files" over the enabled
// entries of the File Info List, from the file FileView shows round the list back to it. Every
// other file is read, replaced in memory and either saved at once after a question or kept in a
// temporary copy beside it, which one question at the end puts in the file's place by a rename.
// The list, the editor that shows the start file and the message boxes are the host's. Every
// run that replaces a file keeps a journal for Undo (fileview/engine/replacejournal.h).
#pragma once

#include <string>
#include <vector>

#include "fileview/engine/replacereview.h"
#include "platform/fileidentity.h"
#include "search/editbuffer.h"
#include "search/findreplace.h"
#include "search/host.h"

struct FoundFileRecord;

// The run's message when no enabled file holds the find text.
inline constexpr char TextNotFoundInAllFiles[] = "Text not found in all files!\t";

// The buttons of a message box of the run, and the button that closed it.
enum class RunButtons { Ok, YesNo, YesNoCancel, AbortRetryIgnore };
enum class RunAnswer { Ok, Yes, No, Cancel, Abort, Retry, Ignore };

// The host's side of a run: called on the caller's thread, each call waits for its answer.
class ReplaceAllHost {
  public:
    virtual ~ReplaceAllHost() = default;

    // The File Info List, in list order. A record stays valid for the whole run (the run's
    // message boxes are modal, so nothing can change the list meanwhile).
    virtual int EntryCount() = 0;
    virtual bool EntryDisabled(int index) = 0;
    // nullptr when the entry has no record any more (its file was deleted or moved).
    virtual FoundFileRecord* EntryRecord(int index) = 0;

    // The editor that shows the start file, with whatever the user has not saved.
    virtual EditBuffer& StartText() = 0;
    // The version on disk that the editor's text was read from or saved as last; a default
    // identity when the editor knows none (then every version counts as changed).
    virtual FileIdentity StartIdentity() = 0;
    // The run's replacements in the start file are one step between these two calls;
    // UndoStartReplace takes that step back, the editor's modified flag included.
    virtual void BeginStartReplace() = 0;
    virtual void EndStartReplace() = 0;
    virtual void UndoStartReplace() = 0;
    // UM_SETMODIFIED: the editor's and FileView's modified flag.
    virtual void SetStartModified(bool modified) = 0;
    // The editor's text is now the start file's content on disk, the version identity names:
    // the modified flags are cleared and the next Save checks against that version.
    virtual void StartSaved(const FileIdentity& identity) = 0;

    // With confirmation, before a file other than the start file is asked about: shows that
    // file, path and its text with the replacements (the last one selected), where the editor
    // shows the start file, until ShowStartFile. A host without an editor shows nothing.
    virtual void ShowOtherFile(const std::string& path, EditBuffer& text) {
        (void)path;
        (void)text;
    }
    virtual void ShowStartFile() {}

    // A message box with the application's caption. Returns the button chosen.
    virtual RunAnswer Ask(const std::string& text, RunButtons buttons, BoxIcon icon) = 0;
    // The Replace dialog's status line (1003); "" empties it.
    virtual void SetStatus(const std::string& text) = 0;
    // Closes the Replace dialog; the boxes that follow belong to FileView.
    virtual void CloseDialog() = 0;

    // A file put in place with its number of replacements.
    virtual void FileReplaced(const std::string& path, int count) {
        (void)path;
        (void)count;
    }
    // A file that holds the text passed over, as its encoding cannot hold the replace text
    // (after the message that says so).
    virtual void FilePassedOver(const std::string& path) { (void)path; }
    // The store of the run's journal, and who runs it, as the journal names it.
    virtual std::string JournalStore();
    virtual std::string JournalSource() { return "window"; }
    // Whether the run keeps a journal: only a benchmark that measures what the journal costs
    // says no.
    virtual bool Journalled() { return true; }
};

// The run of "R&eplace All Files" with the dialog's texts and options (request, RegularMode of
// state), from startEntry (the entry of the file the host's editor shows) over every enabled
// entry after it, wrapping from the last to the first, each file once (a file listed twice,
// under two names, is replaced once). The start file is replaced in the editor; the others are
// read whole, within the editor's limit and only when the editor could write them back as
// they are ("Disk read error" with Abort, Retry and Ignore otherwise, the reason in the status
// line), and written back in their own encoding, byte-order mark and line ends. A file whose
// encoding cannot hold the replace text is passed over, with a message that names the file and
// the character.
//
// A file is named in the boxes by its name, or by its path where another listed file has the
// same name. With confirmEachSave each file with a replacement is shown and asked about: Yes
// saves it at once
// through the atomic replace, No drops the change (the start file keeps it in the editor,
// marked modified), Cancel ends the run. Without it each such file goes to a temporary copy
// beside it ("tmp" name, the file's permission bits, flushed to disk) and "Save all files?"
// ends the run: Yes renames every copy over its file, which is never deleted first; a file that
// changed on disk since the run read it is not overwritten ("Unable to save %s!"); No removes
// every copy and takes the start file's replacements back in the editor. A failed
// write asks "Unable to write %s!\t" (Abort, Retry, Ignore); nothing is left half written and
// no temporary copy outlives the run. Whatever way the run ends, the editor shows the start
// file: replaced when that change was saved or kept, else as it was before the run.
// startEntry must be an entry of the list.
//
// The journal: before a file is replaced its old content and record are made durable (without
// confirmation all files' at once, before the first rename), and the run's end is recorded
// when it is done. When the journal cannot be written the run is refused there with
// "Unable to keep the journal for Undo in %s!" and the reason: without confirmation before any
// file is changed.
void ReplaceInAllFiles(int startEntry, bool confirmEachSave, const FindRequest& request,
                       FindReplaceState& state, ReplaceAllHost& host);

// The entries a run visits, in its order: startEntry (when enabled), then every enabled entry
// with a record after it, wrapping from the last to the first.
std::vector<int> EntriesInRunOrder(int startEntry, ReplaceAllHost& host);

// What a review of the run from startEntry computes for: the entries in the run's order, the
// start file's text, format and version taken from the host's editor.
std::vector<ReviewEntry> ReviewEntriesInRunOrder(int startEntry, ReplaceAllHost& host);

// Replace after a review: writes the checked changes of the files given (the start file's in
// the editor, as one step) through temporary copies that are then renamed into place, without
// the run's questions; journalled as a run is. A file whose text is no longer the one reviewed
// is left as it is ("Unable to save %s!", the reason in the status line). A file that cannot
// be written asks "Unable to write %s!\t" as the run does.
void ReplaceReviewed(const std::vector<ReviewedFile>& files, const FindRequest& request,
                     FindReplaceState& state, ReplaceAllHost& host);
