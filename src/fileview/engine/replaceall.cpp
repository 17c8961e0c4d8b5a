// Replace in all files: the walk round the File Info List, each file's load, replacements and
// save (at once or into a temporary copy), the two ways a run ends, the journal kept for
// Undo, and the writing of a review's checked changes.
#include "fileview/engine/replaceall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "filelist/record.h"
#include "fileview/engine/replacejournal.h"
#include "fileview/engine/replacereview.h"
#include "platform/atomicfile.h"
#include "platform/digest.h"
#include "platform/editfile.h"
#include "platform/filesteps.h"
#include "platform/paths.h"
#include "platform/shownname.h"
#include "platform/temprecord.h"
#include "platform/textfile.h"

namespace {

const char kReadError[] = "Disk read error";
const char kSaveAll[] = "Save all files?";

// A file the run has read: where it lies and which version the replacements were made in.
struct VisitedFile {
    int Entry = -1;
    int Number = 0;         // in the run, as the journal numbers it
    std::string Path;       // as listed
    std::string FinalPath;  // what a save replaces: a symbolic link's target
    std::string Name;       // as messages show it, escaped (DisplayName): never a path
    FileIdentity Read;      // the version read, or saved last
    FileIdentity Copy;      // the temporary copy, while it has one
    std::string NewDigest;  // of the new content
    int Count = 0;          // replacements made
    // The new bytes of a file that a rename could not keep as it is (a second name, an owner
    // or attribute the copy could not take): written in place at the commit, from memory.
    std::optional<std::string> InPlace;
};

// A file's text as read, for the replacements.
struct FileBytes {
    std::string Bytes;
    TextFormat Format;
};

enum class Step { Go, Stop };                 // whether the run goes on
enum class Load { Done, Skip, Abort };        // a file read, passed over, or the run stopped
enum class Saved { Done, Ignored, Aborted };  // a save made, given up, or the run stopped

std::string WriteFailure(const std::string& name, int error) {
    return "Cannot write " + name + ": " + std::strerror(error);
}

// The entry after index, going on from the last to the first, that is enabled and has a file;
// startEntry once round the list.
int NextEnabledEntry(ReplaceAllHost& host, int startEntry, int index) {
    const int count = host.EntryCount();
    for (int i = index + 1;; ++i) {
        if (i >= count) i = 0;
        if (i == startEntry) return startEntry;
        const FoundFileRecord* record = host.EntryRecord(i);
        if (!host.EntryDisabled(i) && record && !record->FileName.empty()) return i;
    }
}

std::string UnwritableText(const std::string& name) {
    return "The text holds a character that cannot be written to " + name + ".";
}

class Run {
  public:
    Run(int start, bool confirm, const FindRequest& request, FindReplaceState& state,
        ReplaceAllHost& host, const std::vector<ReviewedFile>* reviewed = nullptr)
        : m_start(start),
          m_confirm(confirm),
          m_request(request),
          m_state(state),
          m_host(host),
          m_reviewed(reviewed),
          m_journalled(host.Journalled()),
          m_journal(host.JournalStore(), host.JournalSource(), request.FindWhat,
                    request.ReplaceWith) {}

    void Go();
    void GoReviewed();

  private:
    VisitedFile Visit(int entry);
    bool NameShared(int entry);
    int NextFile(int index, FileBytes& text, bool& stopped);
    Step WriteReviewed(const ReviewedFile& reviewed);
    void ReviewedTextLost(const std::string& name, const std::string& reason);
    Load LoadEntry(int entry, FileBytes& text);
    Step ReplaceStart();
    Step ReplaceOther(const FileBytes& read);
    int Replace(EditBuffer& text, bool start);
    std::optional<Step> AfterReplace(VisitedFile& file, int count, EditBuffer& text);
    Step Keep(VisitedFile& file, EditBuffer& text);
    Step Confirm(VisitedFile& file, EditBuffer& text);
    Step AfterSave(const VisitedFile& file, Saved saved);
    template <typename Attempt>
    Saved Save(const VisitedFile& file, Attempt attempt);
    Saved SaveDirect(VisitedFile& file, std::string_view bytes, TextFormat format);
    Saved SaveTemporary(VisitedFile& file, std::string_view bytes, TextFormat format);
    std::string WriteCopy(VisitedFile& file, std::string_view bytes, TextFormat format);
    RunAnswer AskWriteFailure(const VisitedFile& file, const std::string& reason);
    int KeepOldContent(VisitedFile& file, const std::string& newDigest);
    void End(bool stopped);
    void CommitTemporaryCopies();
    bool KeepForUndo(std::vector<VisitedFile*>& ready);
    void PlaceCopies(const std::vector<VisitedFile*>& ready);
    void DropCopy(VisitedFile& file, bool failed, bool declined = false);
    std::optional<FileIdentity> Commit(const VisitedFile& file, std::set<std::string>& directories);
    void EndJournal();
    void ReportJournalFailure();
    std::string CopyPath(const VisitedFile& file);
    // Whether a copy or bytes in place wait for the commit.
    bool Pending(const VisitedFile& file) {
        return file.InPlace || !m_host.EntryRecord(file.Entry)->TempName.empty();
    }
    bool IsStart(const VisitedFile& file) const { return file.Entry == m_start; }

    const int m_start;
    const bool m_confirm;
    const FindRequest& m_request;
    FindReplaceState& m_state;
    ReplaceAllHost& m_host;
    std::vector<VisitedFile> m_files;  // in the order visited, the start file first
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> m_seen;  // device and inode
                                                                            // of each, its name
    std::vector<std::string> m_sameFiles;  // names passed over as another name's file
    bool m_anyReplaced = false;
    bool m_passedOver = false;  // a file held the text but its encoding not the replace text
    bool m_startKept = false;  // the start file's replacements stay in the editor, unsaved
    const std::vector<ReviewedFile>* m_reviewed;  // Replace after a review: its files
    const bool m_journalled;
    ReplaceJournal m_journal;
    int m_journalError = 0;    // why the journal could not be kept: the run is refused
    bool m_anyPlaced = false;  // a file on disk has been replaced
};

VisitedFile Run::Visit(int entry) {
    const FoundFileRecord* record = m_host.EntryRecord(entry);
    assert(record);
    VisitedFile file;
    file.Entry = entry;
    file.Number = static_cast<int>(m_files.size());
    file.Path = JoinPath(record->Directory, record->FileName);
    file.Name = DisplayName(NameShared(entry) ? file.Path : record->FileName);
    // A link whose target cannot be resolved is written as a link: the save then fails.
    if (FinalPath(file.Path, file.FinalPath) != 0) file.FinalPath = file.Path;
    return file;
}

// Whether another entry lists a file of the same name: a question naming only the name would
// not say which of them it is about.
bool Run::NameShared(int entry) {
    const std::string& name = m_host.EntryRecord(entry)->FileName;
    for (int i = 0; i < m_host.EntryCount(); ++i) {
        const FoundFileRecord* other = m_host.EntryRecord(i);
        if (i != entry && other && other->FileName == name) return true;
    }
    return false;
}

void Run::Go() {
    bool stopped = false;
    if (!m_host.EntryDisabled(m_start)) {
        VisitedFile start = Visit(m_start);
        start.Read = m_host.StartIdentity();
        struct stat info {};
        if (::stat(start.FinalPath.c_str(), &info) == 0)
            m_seen.insert({{info.st_dev, info.st_ino}, start.Name});
        m_files.push_back(std::move(start));
        stopped = ReplaceStart() == Step::Stop;
    }
    for (int current = m_start; !stopped;) {
        FileBytes text;
        current = NextFile(current, text, stopped);
        if (current == m_start || stopped) break;
        stopped = ReplaceOther(text) == Step::Stop;
    }
    End(stopped);
}

// The next file after index that can be read, or m_start once round the list; Abort sets
// stopped.
int Run::NextFile(int index, FileBytes& text, bool& stopped) {
    for (;;) {
        index = NextEnabledEntry(m_host, m_start, index);
        if (index == m_start) return index;
        const Load load = LoadEntry(index, text);
        if (load == Load::Skip) continue;
        stopped = load == Load::Abort;
        return index;
    }
}

// Reads the entry's file whole, when the editor could write it back as it is. A file that
// another entry has named already is passed over.
Load Run::LoadEntry(int entry, FileBytes& text) {
    VisitedFile file = Visit(entry);
    for (;;) {
        LoadedFile loaded;
        const int result = LoadEditFile(file.Path, limits::EditorLimit - 1, loaded);
        std::string failure;
        if (result == 1) {
            const auto seen = m_seen.find({loaded.Identity.Device, loaded.Identity.Inode});
            if (seen != m_seen.end()) {
                m_sameFiles.push_back(file.Name + " is the same file as " + seen->second +
                                      ": replaced once.");
                return Load::Skip;
            }
            const FileText decoded = DecodeFileText(loaded.Bytes);
            if (decoded.Writable) {
                m_seen.insert({{loaded.Identity.Device, loaded.Identity.Inode}, file.Name});
                file.Read = loaded.Identity;
                text = {std::move(loaded.Bytes), decoded.Format};
                m_files.push_back(std::move(file));
                return Load::Done;
            }
            failure = file.Name + ": " + decoded.ReadOnlyReason;
        } else {
            failure = ReadFailureText(file.Name, result, loaded.Error);
        }
        m_host.SetStatus(failure);
        const RunAnswer answer =
            m_host.Ask(kReadError, RunButtons::AbortRetryIgnore, BoxIcon::Question);
        m_host.SetStatus("");
        if (answer == RunAnswer::Abort) return Load::Abort;
        if (answer != RunAnswer::Retry) return Load::Skip;
    }
}

// The start file is replaced in the editor; a failed replacement is taken back before Retry.
Step Run::ReplaceStart() {
    for (;;) {
        EditBuffer& text = m_host.StartText();
        const int count = Replace(text, true);
        if (const std::optional<Step> next = AfterReplace(m_files.front(), count, text))
            return *next;
    }
}

// Another file is replaced in memory, from the bytes read each time it is tried.
Step Run::ReplaceOther(const FileBytes& read) {
    for (;;) {
        MemoryEditBuffer text(read.Bytes, read.Format);
        const int count = Replace(text, false);
        if (const std::optional<Step> next = AfterReplace(m_files.back(), count, text))
            return *next;
    }
}

// ReplaceAllInEditView; in the start file as one step, taken back whole when refused.
int Run::Replace(EditBuffer& text, bool start) {
    if (!start) return ReplaceAllInEditView(text, m_state, m_request);
    m_host.BeginStartReplace();
    const int count = ReplaceAllInEditView(text, m_state, m_request);
    m_host.EndStartReplace();
    if (count < 0) m_host.UndoStartReplace();
    return count;
}

// What follows the replacements in a file: nothing without a hit; the save after hits; a
// replace text that the file's encoding cannot hold passes the file over with a message that
// names the file and the character; for a file the replacements would make too large, "Unable
// to write %s!\t" with the reason. nullopt: try again.
std::optional<Step> Run::AfterReplace(VisitedFile& file, int count, EditBuffer& text) {
    if (count == 0) return Step::Go;
    file.Count = count;
    if (count > 0) return Keep(file, text);
    if (count == ReplaceUnencodable) {
        m_passedOver = true;
        m_host.Ask(UnwritableReplaceText(m_request.ReplaceWith, text.Format(), file.Name) + "\n" +
                       file.Name + " is left as it was.",
                   RunButtons::Ok, BoxIcon::Exclamation);
        m_host.FilePassedOver(file.Path);
        return Step::Go;
    }
    const std::string reason = RefusalText(file.Name, count, m_request.ReplaceWith, text.Format());
    switch (AskWriteFailure(file, reason)) {
        case RunAnswer::Retry:
            return std::nullopt;
        case RunAnswer::Abort:
            return Step::Stop;
        default:
            return Step::Go;
    }
}

// A file with replacements: saved after its question, or into its temporary copy. The file
// asked about is the one shown while its question and its save's boxes are up.
Step Run::Keep(VisitedFile& file, EditBuffer& text) {
    m_anyReplaced = true;
    if (!m_confirm) return AfterSave(file, SaveTemporary(file, text.Bytes(), text.Format()));
    if (IsStart(file)) return Confirm(file, text);
    m_host.ShowOtherFile(file.Path, text);
    const Step step = Confirm(file, text);
    m_host.ShowStartFile();
    return step;
}

Step Run::Confirm(VisitedFile& file, EditBuffer& text) {
    const std::string question =
        "Replace completed in " + file.Name + "!\t\nSave " + file.Name + "?";
    switch (m_host.Ask(question, RunButtons::YesNoCancel, BoxIcon::Question)) {
        case RunAnswer::Yes:
            return AfterSave(file, SaveDirect(file, text.Bytes(), text.Format()));
        case RunAnswer::No:
            // The start file's text stays in the editor; another file's goes with its buffer.
            if (IsStart(file)) m_startKept = true;
            return Step::Go;
        default:
            if (IsStart(file)) m_host.UndoStartReplace();
            return Step::Stop;
    }
}

// A start file whose replacements were not written shows its text as before them, so that
// the editor never shows a change that the answers dropped.
Step Run::AfterSave(const VisitedFile& file, Saved saved) {
    if (saved != Saved::Done && IsStart(file)) m_host.UndoStartReplace();
    return saved == Saved::Aborted ? Step::Stop : Step::Go;
}

// Tries attempt (which returns "" once written, else why not) until it writes or the answer to
// "Unable to write %s!\t" is Abort or Ignore. The status line says what is being saved.
template <typename Attempt>
Saved Run::Save(const VisitedFile& file, Attempt attempt) {
    for (;;) {
        m_host.SetStatus("Saving " + DisplayName(file.Path) + "...");
        const std::string failure = attempt();
        if (failure.empty() || m_journalError != 0) {
            m_host.SetStatus("");
            return failure.empty() ? Saved::Done : Saved::Aborted;
        }
        const RunAnswer answer = AskWriteFailure(file, failure);
        if (answer == RunAnswer::Abort) return Saved::Aborted;
        if (answer != RunAnswer::Retry) return Saved::Ignored;
    }
}

// The file at once, through the atomic replace; one that another program changed since the
// run read it is overwritten only after the question Save asks.
Saved Run::SaveDirect(VisitedFile& file, std::string_view bytes, TextFormat format) {
    if (DiskFileChanged(file.FinalPath, file.Read) == 1) {
        const std::string question = "File " + file.Name +
                                     "\nwas changed by another program since it was "
                                     "opened.\nOverwrite it?";
        if (m_host.Ask(question, RunButtons::YesNo, BoxIcon::Exclamation) != RunAnswer::Yes)
            return Saved::Ignored;
    }
    return Save(file, [&]() -> std::string {
        if (HoldsUnwritable(bytes, format)) return UnwritableText(file.Name);
        if (const int error = KeepOldContent(file, DigestOf(bytes)))
            return WriteFailure(file.Name, error);
        const ReplaceResult result = SaveEditFile(file.Path, bytes);
        if (result.Result != 1) return WriteFailure(file.Name, result.Error);
        m_anyPlaced = true;
        m_host.FileReplaced(file.Path, file.Count);
        // The file may have a new inode now, which another of its names leads to as well; its
        // old inode is free, and another file saved later may get its number.
        m_seen.erase({file.Read.Device, file.Read.Inode});
        m_seen.insert_or_assign({result.Written.Device, result.Written.Inode}, file.Name);
        file.Read = result.Written;
        if (IsStart(file)) m_host.StartSaved(result.Written);
        return {};
    });
}

Saved Run::SaveTemporary(VisitedFile& file, std::string_view bytes, TextFormat format) {
    return Save(file, [&] { return WriteCopy(file, bytes, format); });
}

// The temporary copy beside the file, written whole and flushed, with the file's identity. A
// copy that fails at any step is removed at once, so that no half-written copy can ever be put
// in the file's place. A file that a renamed copy could not keep as it is keeps its new bytes in
// memory instead, for a write in place at the commit. The journal names each copy once it has
// its name (until then the record of temporary files names it).
std::string Run::WriteCopy(VisitedFile& file, std::string_view bytes, TextFormat format) {
    if (HoldsUnwritable(bytes, format)) return UnwritableText(file.Name);
    struct stat like {};
    if (::stat(file.FinalPath.c_str(), &like) != 0) return WriteFailure(file.Name, errno);
    // The journal begins before the first copy, so that a run killed at any moment is found.
    if (m_journalled && (m_journalError = m_journal.Begin()) != 0)
        return WriteFailure(file.Name, m_journalError);
    TempFile copy;
    TempFile::Kept kept;
    int error = 0;
    if (ChooseReplaceWay(like, kept) == ReplaceWay::Rename) {
        error = copy.Create(DirectoryOf(file.FinalPath), 0600);
        if (error == 0) error = copy.TakeIdentity(file.FinalPath, like, kept);
    }
    if (error != 0) return WriteFailure(file.Name, error);
    file.NewDigest = DigestOf(bytes);
    if (ChooseReplaceWay(like, kept) == ReplaceWay::InPlace) {
        file.InPlace = std::string(bytes);
        return {};
    }
    error = copy.Write(bytes);
    if (error == 0) error = copy.Flush();
    if (error == 0) error = copy.Keep();
    if (error != 0) return WriteFailure(file.Name, error);
    if (m_journalled) m_journalError = m_journal.NoteTemporary(file.Number, copy.Name());
    if (m_journalError != 0) {
        ::unlink(copy.Name().c_str());
        ForgetTemporaryFile(copy.Name());
        return WriteFailure(file.Name, m_journalError);
    }
    file.Copy = IdentityOf(copy.Status());
    const std::string& path = copy.Name();
    m_host.EntryRecord(file.Entry)->TempName = path.substr(path.rfind('/') + 1);
    return {};
}

RunAnswer Run::AskWriteFailure(const VisitedFile& file, const std::string& reason) {
    m_host.SetStatus(reason);
    const RunAnswer answer = m_host.Ask("Unable to write " + file.Name + "!\t",
                                        RunButtons::AbortRetryIgnore, BoxIcon::Question);
    m_host.SetStatus("");
    return answer;
}

// The file's content before a save at once, kept for Undo with the digest of what replaces
// it: by a copy, since the save may write the file in place. A file that is gone has nothing
// to keep. Returns 0, or the journal's errno, which refuses the run.
int Run::KeepOldContent(VisitedFile& file, const std::string& newDigest) {
    if (!m_journalled) return 0;
    FileIdentity current;
    int error =
        m_journal.Keep(file.Number, file.FinalPath, FileIdentity{}, newDigest, false, current);
    if (error == ENOENT && m_journal.Begun()) return 0;
    if (error == 0) error = m_journal.Sync();
    m_journalError = error;
    return error;
}

// "Text not found" only when the run went round the whole list and found it nowhere: a run the
// user stopped has not looked everywhere, and a file passed over did hold it.
void Run::End(bool stopped) {
    if (m_anyReplaced)
        m_host.CloseDialog();
    else if (!stopped && !m_passedOver)
        m_host.Ask(TextNotFoundInAllFiles, RunButtons::Ok, BoxIcon::Exclamation);
    if (!m_confirm)
        CommitTemporaryCopies();
    else if (m_startKept)
        m_host.SetStartModified(true);
    for (const std::string& text : m_sameFiles)
        m_host.Ask(text, RunButtons::Ok, BoxIcon::Information);
    EndJournal();
}

std::string Run::CopyPath(const VisitedFile& file) {
    return JoinPath(DirectoryOf(file.FinalPath), m_host.EntryRecord(file.Entry)->TempName);
}

// A copy that is not put in place goes; the start file's replacements then stay in the editor,
// unsaved, unless the user declined them (No to "Save all files?": a later Yes to saving on
// closing must not write them) or the journal refused the run: then the editor shows the file
// as before it. failed: the user is told.
void Run::DropCopy(VisitedFile& file, bool failed, bool declined) {
    FoundFileRecord* record = m_host.EntryRecord(file.Entry);
    if (!record->TempName.empty()) {
        const std::string copy = CopyPath(file);
        ::unlink(copy.c_str());
        ForgetTemporaryFile(copy);
        record->TempName.clear();
    }
    file.InPlace.reset();
    if (IsStart(file) && (declined || m_journalError != 0))
        m_host.UndoStartReplace();
    else if (IsStart(file))
        m_host.SetStartModified(true);
    if (failed)
        m_host.Ask("Unable to save " + file.Name + "!", RunButtons::Ok, BoxIcon::Exclamation);
}

// Every copy goes, in list order: with Yes renamed over its file in one step (the file is never
// deleted first, so a failure leaves it as it was), with No removed. Before the first rename
// every file's old content and record are made durable; when that fails no file is replaced.
// A review's Replace is the Yes. The directories are flushed once each at the end.
void Run::CommitTemporaryCopies() {
    const bool yes = m_journalError == 0 &&
                     (m_reviewed ||
                      m_host.Ask(kSaveAll, RunButtons::YesNo, BoxIcon::Question) == RunAnswer::Yes);
    std::sort(m_files.begin(), m_files.end(),
              [](const VisitedFile& a, const VisitedFile& b) { return a.Entry < b.Entry; });
    std::vector<VisitedFile*> ready;
    for (VisitedFile& file : m_files) {
        if (!Pending(file)) continue;
        // A file that changed since the run read it, or that may not be written (a read-only
        // file, as Save refuses it), is left.
        if (!yes)
            DropCopy(file, false, m_journalError == 0);
        else if (DiskFileChanged(file.FinalPath, file.Read) != 0 ||
                 CheckWriteAccess(file.FinalPath) != 0)
            DropCopy(file, true);
        else
            ready.push_back(&file);
    }
    if (!KeepForUndo(ready)) {
        for (VisitedFile& file : m_files)
            if (Pending(file)) DropCopy(file, false);
        return;
    }
    PlaceCopies(ready);
}

// Keeps the old content of every file about to be replaced and makes the journal durable.
// A file that changed since it was read is dropped from ready. Returns false when the journal
// could not be kept.
bool Run::KeepForUndo(std::vector<VisitedFile*>& ready) {
    if (!m_journalled || ready.empty()) return true;
    std::vector<VisitedFile*> kept;
    for (VisitedFile* file : ready) {
        // A file written in place changes its old inode: its old content is a copy.
        const int error = m_journal.Keep(file->Number, file->FinalPath, file->Read,
                                         file->NewDigest, !file->InPlace, file->Read);
        if (error == ESTALE || error == ENOENT) {
            DropCopy(*file, true);
            continue;
        }
        if (error != 0) {
            m_journalError = error;
            break;
        }
        kept.push_back(file);
    }
    if (m_journalError == 0) m_journalError = m_journal.Sync();
    if (m_journalError != 0) return false;
    ready = kept;
    return true;
}

// Puts one file's new content in its place: its copy renamed over it in one step (the file is
// never deleted first, so a failure leaves it as it was), or its bytes written in place; a file
// changed since it was kept is left. Returns the identity of the file written, or nullopt.
std::optional<FileIdentity> Run::Commit(const VisitedFile& file,
                                        std::set<std::string>& directories) {
    if (DiskFileChanged(file.FinalPath, file.Read) != 0) return std::nullopt;
    if (file.InPlace) {
        const ReplaceResult result = ReplaceFileAtomically(file.FinalPath, *file.InPlace);
        if (result.Result != 1) return std::nullopt;
        return result.Written;
    }
    const std::string copy = CopyPath(file);
    if (RenameOver(copy, file.FinalPath) != 0) return std::nullopt;
    ForgetTemporaryFile(copy);
    m_host.EntryRecord(file.Entry)->TempName.clear();
    directories.insert(DirectoryOf(file.FinalPath));
    // The rename moved the copy's status-change time on.
    struct stat info {};
    if (::stat(file.FinalPath.c_str(), &info) == 0 && IdentityOf(info).Inode == file.Copy.Inode)
        return IdentityOf(info);
    return file.Copy;
}

void Run::PlaceCopies(const std::vector<VisitedFile*>& ready) {
    std::set<std::string> directories;
    for (VisitedFile* file : ready) {
        if (const std::optional<FileIdentity> written = Commit(*file, directories)) {
            file->InPlace.reset();
            m_anyPlaced = true;
            m_host.FileReplaced(file->Path, file->Count);
            if (IsStart(*file)) m_host.StartSaved(*written);
            continue;
        }
        DropCopy(*file, true);
    }
    for (const std::string& dir : directories) SyncDirectory(dir);
}

// A run that replaced files is recorded as ended and the oldest runs make room; one that
// replaced nothing leaves no journal. A journal that could not be kept is reported.
void Run::EndJournal() {
    if (m_journalError != 0) ReportJournalFailure();
    if (!m_journalled) return;
    if (!m_anyPlaced) {
        m_journal.Abandon();
        return;
    }
    m_journal.End();
    PruneJournalRuns(m_host.JournalStore());
}

void Run::ReportJournalFailure() {
    std::string text = "Unable to keep the journal for Undo in " +
                       DisplayName(m_host.JournalStore()) + "!\n" + std::strerror(m_journalError);
    if (!m_anyPlaced) text += "\nNo file was changed.";
    m_host.Ask(text, RunButtons::Ok, BoxIcon::Exclamation);
}

// The reviewed text of a file is gone when the editor's or the disk's text is no longer the
// one reviewed; the file is then left as it is.
void Run::ReviewedTextLost(const std::string& name, const std::string& reason) {
    m_host.SetStatus(reason);
    m_host.Ask("Unable to save " + name + "!", RunButtons::Ok, BoxIcon::Exclamation);
    m_host.SetStatus("");
}

// One reviewed file: its checked changes made to the text reviewed, then kept in a copy.
Step Run::WriteReviewed(const ReviewedFile& reviewed) {
    // The list may have changed since the review (its entries remade): an entry that no longer
    // names the file reviewed is not written.
    const FoundFileRecord* record = m_host.EntryRecord(reviewed.Entry);
    if (!record || JoinPath(record->Directory, record->FileName) != reviewed.Path) {
        ReviewedTextLost(reviewed.Name, reviewed.Name + " is no longer listed as reviewed.");
        return Step::Go;
    }
    VisitedFile file = Visit(reviewed.Entry);
    const std::string changed = reviewed.Name + " was changed by another program since the review.";
    if (reviewed.Start) {
        EditBuffer& text = m_host.StartText();
        if (DigestOf(text.Bytes()) != reviewed.Digest) {
            ReviewedTextLost(file.Name, reviewed.Name + " was changed since the review.");
            return Step::Go;
        }
        file.Read = m_host.StartIdentity();
        file.Count = reviewed.CheckedCount();
        m_files.push_back(std::move(file));
        m_host.BeginStartReplace();
        for (auto c = reviewed.Changes.rbegin(); c != reviewed.Changes.rend(); ++c) {
            if (!c->Checked) continue;
            text.Select({c->Start, c->End});
            text.ReplaceSelection(m_request.ReplaceWith);
        }
        m_host.EndStartReplace();
        m_anyReplaced = true;
        return AfterSave(m_files.back(),
                         SaveTemporary(m_files.back(), text.Bytes(), text.Format()));
    }
    LoadedFile loaded;
    const int result = LoadEditFile(file.Path, limits::EditorLimit - 1, loaded);
    if (result != 1) {
        ReviewedTextLost(file.Name, ReadFailureText(file.Name, result, loaded.Error));
        return Step::Go;
    }
    if (!(loaded.Identity == reviewed.Identity) && DigestOf(loaded.Bytes) != reviewed.Digest) {
        ReviewedTextLost(file.Name, changed);
        return Step::Go;
    }
    file.Read = loaded.Identity;
    file.Count = reviewed.CheckedCount();
    m_files.push_back(std::move(file));
    m_anyReplaced = true;
    const std::string bytes = ApplyCheckedChanges(loaded.Bytes, reviewed);
    return AfterSave(m_files.back(), SaveTemporary(m_files.back(), bytes, reviewed.Format));
}

void Run::GoReviewed() {
    for (const ReviewedFile& reviewed : *m_reviewed)
        if (reviewed.ToWrite() && WriteReviewed(reviewed) == Step::Stop) break;
    if (m_anyReplaced) m_host.CloseDialog();
    CommitTemporaryCopies();
    EndJournal();
}

int StartOf(const std::vector<ReviewedFile>& files) {
    for (const ReviewedFile& file : files)
        if (file.Start) return file.Entry;
    return -1;
}

}  // namespace

std::string ReplaceAllHost::JournalStore() {
    return ReplaceJournalStore();
}

void ReplaceInAllFiles(int startEntry, bool confirmEachSave, const FindRequest& request,
                       FindReplaceState& state, ReplaceAllHost& host) {
    assert(startEntry >= 0 && startEntry < host.EntryCount());
    Run(startEntry, confirmEachSave, request, state, host).Go();
}

std::vector<int> EntriesInRunOrder(int startEntry, ReplaceAllHost& host) {
    std::vector<int> entries;
    if (!host.EntryDisabled(startEntry)) entries.push_back(startEntry);
    for (int i = NextEnabledEntry(host, startEntry, startEntry); i != startEntry;
         i = NextEnabledEntry(host, startEntry, i))
        entries.push_back(i);
    return entries;
}

std::vector<ReviewEntry> ReviewEntriesInRunOrder(int startEntry, ReplaceAllHost& host) {
    std::vector<ReviewEntry> entries;
    for (const int entry : EntriesInRunOrder(startEntry, host)) {
        const FoundFileRecord* record = host.EntryRecord(entry);
        if (!record) continue;
        ReviewEntry e;
        e.Entry = entry;
        e.Path = JoinPath(record->Directory, record->FileName);
        e.Name = record->FileName;
        if (entry == startEntry) {
            e.Start = true;
            e.Text = std::string(host.StartText().Bytes());
            e.Format = host.StartText().Format();
            e.Identity = host.StartIdentity();
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

void ReplaceReviewed(const std::vector<ReviewedFile>& files, const FindRequest& request,
                     FindReplaceState& state, ReplaceAllHost& host) {
    Run(StartOf(files), false, request, state, host, &files).GoReviewed();
}
