// Undo Replace All Files: taking the most recent run of the journal store back, file by file,
// and what becomes of a run that was cut short (killed, or its machine stopped): finished as
// it was meant to end, or taken back. A file is put back only while it still holds what the
// run wrote (its digest says so); one changed since is left as it is and named.
#pragma once

#include <string>
#include <vector>

#include "fileview/engine/replacejournal.h"

struct UndoResult {
    int Result = 0;  // 1 when a run was taken back (also in part), 0 when there was none
    std::vector<std::string> Restored;      // files put back as they were before the run
    std::vector<std::string> ChangedSince;  // left as they are: no longer what the run wrote
    std::vector<std::string> Failed;        // "PATH: reason": could not be put back
    bool Cut = false;  // the run was cut short: its leftover temporary copies were removed
};

// Takes run back: the temporary copies a run cut short left are removed, then each file that
// still holds the run's content gets its old content back, newest record first, through an
// atomic replace (a kept hard link is renamed back into place, the old inode itself; a copy is
// written over the file and given its old permission bits). Files the run had not reached
// are left alone. The run leaves the store once nothing is left to put back; one that failed
// in part stays, for a later try. A run another process holds is not touched (Result 0).
UndoResult UndoRun(const JournalRun& run);
// Takes back the most recent run of the store, finished or cut short.
UndoResult UndoLastRun(const std::string& store);
// Whether the store has a run to take back.
bool HasRunToUndo(const std::string& store);

// "N files restored, M changed since, left as they are"
std::string UndoCounts(const UndoResult& result);
// UndoCounts, then the files left and the failures, a line each (the first few).
std::string UndoSummary(const UndoResult& result);

// The runs of the store cut short, oldest first.
std::vector<JournalRun> UnfinishedRuns(const std::string& store);
// How many of a run's recorded files hold what it wrote.
int ReplacedFiles(const JournalRun& run);
// The question the next start asks about a run cut short that replaced files: Yes finishes
// it, No takes it back, Cancel leaves it for the next start.
std::string CutShortQuestion(const JournalRun& run);
struct FinishResult {
    std::vector<std::string> Replaced;  // put in place from the run's temporary copies
    std::vector<std::string> Failed;    // "PATH: reason"
};
// Finishes a run cut short as it was meant to end: each file whose record and complete copy
// were made and that still holds its old content gets its copy renamed into place (with the
// file's old permission bits); every other copy is removed, and the run's end is recorded (a
// run that replaced nothing leaves the store).
FinishResult FinishRun(const JournalRun& run);
// What is said after a run was finished: "" when every file it could put in place was put
// there; else how many were, and each file left with its old content, with the reason.
std::string FinishSummary(const FinishResult& result);
