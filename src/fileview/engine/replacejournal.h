// The journal that makes every Replace All Files run undoable, also after a crash: one
// directory per run in the store ($XDG_STATE_HOME/vaskor/replace), holding a text journal of
// what the run did and the old content of each file it replaced (a hard link to the old inode
// where the store shares the file's file system, else a copy). A run writes each file's record
// and its old content durably before the file is replaced, and its end once it is done; a run
// killed before its end is found by the next start through its lock.
//
// The journal, a line per record (fields separated by tabs; text fields with \\ \t \n \r
// escaped). A temporary copy is named before it is made, a file's record comes before the
// file is replaced:
// clang-format off
//   vaskor-replace-journal 1
//   begin NANOSECONDS SOURCE FIND REPLACE
//   temp  N PATH
//   file  N link|copy DEV INO SIZE MTIME_S MTIME_NS MODE OLD_SHA256 NEW_SHA256 PATH
//   end   NANOSECONDS
// clang-format on
// The old content of file N is the run directory's entry named N.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/fd.h"
#include "platform/fileidentity.h"

// The runs kept for Undo: at least this many of the newest, and older ones while all kept
// together hold at most UndoBytesKept bytes of old content.
inline constexpr int UndoRunsKept = 10;
inline constexpr std::int64_t UndoBytesKept = std::int64_t{256} << 20;

// The "replace" directory of Vaskor's state directory (platform/statedir.h):
// $XDG_STATE_HOME/vaskor/replace, ~/.local/state/vaskor/replace when that is unset or relative;
// "" when there is none.
std::string ReplaceJournalStore();

// One file a run replaced (or was about to), as its record says.
struct JournalFile {
    int Number = 0;       // in the run; names the old content's entry
    std::string Path;     // the file replaced: a symbolic link's target
    bool Linked = false;  // the old content is a hard link to the old inode, else a copy
    FileIdentity Old;
    unsigned Mode = 0;  // permission bits before the run
    std::string OldDigest;
    std::string NewDigest;
    std::string Temporary;  // the copy the run made for it, "" when none was named
};

// A run as read back from the store.
struct JournalRun {
    std::string Directory;     // of the run in the store
    std::int64_t Started = 0;  // nanoseconds since the epoch
    std::string Source;        // "window" or "command line"
    std::string FindWhat;
    std::string ReplaceWith;
    std::vector<JournalFile> Files;        // in the order recorded
    std::vector<std::string> Temporaries;  // every temporary copy named, in order
    bool Finished = false;                 // its end is recorded
    std::int64_t KeptBytes = 0;            // the old contents' sizes
    std::string OldContentPath(const JournalFile& file) const;
};

// The runs of the store, oldest first. A run whose journal cannot be read is left out;
// withUnfinished adds those whose end is missing and that no process is still writing.
std::vector<JournalRun> ReadJournalRuns(const std::string& store, bool withUnfinished);

// Whether the store holds a run, as far as the heads of its journals tell: cheap enough for a
// menu's state.
bool HasJournalRuns(const std::string& store);

// Holds a run's lock while it lives: a run being written or undone is never read as cut short
// nor taken back by another process. Locked() is false when another process holds it.
class RunLock {
  public:
    explicit RunLock(const std::string& runDirectory);
    bool Locked() const { return m_fd.Valid(); }

  private:
    UniqueFd m_fd;
};

// Records the end of a run that was cut short and has been finished since. 0 or the errno.
int MarkRunFinished(const JournalRun& run);
// Removes a run's directory with everything in it.
void RemoveRun(const std::string& runDirectory);
// Drops the oldest finished runs beyond the runsKept newest, once the runs kept together hold
// more than bytesKept bytes of old content.
void PruneJournalRuns(const std::string& store, int runsKept = UndoRunsKept,
                      std::int64_t bytesKept = UndoBytesKept);

// The journal of the run being made. Nothing is written before Begin; a journal begun and
// not ended stays in the store as a run cut short, unless Abandon removes it.
class ReplaceJournal {
  public:
    ReplaceJournal(std::string store, std::string source, std::string findWhat,
                   std::string replaceWith);
    ~ReplaceJournal();
    ReplaceJournal(const ReplaceJournal&) = delete;
    ReplaceJournal& operator=(const ReplaceJournal&) = delete;

    // Makes the run's directory in the store and writes the journal's head, holding the run's
    // lock until End or Abandon. Does nothing once begun. Returns 0 or the errno of the step
    // that failed (nothing is left then).
    int Begin();
    bool Begun() const { return m_fd.Valid(); }
    const std::string& Directory() const { return m_dir; }

    // Names the temporary copy that is about to be made for file number (before it exists, so
    // that a kill at any moment leaves no copy the journal does not name). 0 or the errno.
    int NoteTemporary(int number, const std::string& path);
    // Keeps the present content of path as file number's old content and records it with the
    // digest of what the run will write. When expected has a size (not -1), path must still be
    // that version: ESTALE when it is not. current is then the identity to check against right
    // before the file is replaced (a hard link changes the file's status-change time). mayLink:
    // the file will be replaced by a rename, which leaves its old inode alone, so that a hard
    // link can keep it; else (a write in place) a copy is made. A file number kept before (a
    // save tried again) keeps what it has. Returns 0 or the errno of the step that failed.
    int Keep(int number, const std::string& path, const FileIdentity& expected,
             const std::string& newDigest, bool mayLink, FileIdentity& current);
    // Makes every record and old content written so far durable. 0 or the errno.
    int Sync();
    // Records the run's end durably and releases its lock. 0 or the errno.
    int End();
    // Removes the run from the store: nothing it recorded was replaced.
    void Abandon();
    // How many files Keep has recorded.
    int Kept() const { return m_kept; }

  private:
    int Append(const std::string& line);
    int KeepCopy(int fd, const std::string& name, std::string& digest);

    std::string m_store;
    std::string m_head;
    std::string m_dir;
    UniqueFd m_fd;
    UniqueFd m_dirFd;
    dev_t m_device = 0;
    bool m_copied = false;  // a copy is waiting for Sync
    int m_kept = 0;
    std::set<int> m_numbers;  // the file numbers kept
};
