// Replace in all files: the walk round the File Info List, each file's load, replacements and
// save (at once or into a temporary copy), and the two ways a run ends.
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
#include "platform/atomicfile.h"
#include "platform/editfile.h"
#include "platform/filesteps.h"
#include "platform/paths.h"
#include "platform/temprecord.h"
#include "platform/textfile.h"

namespace {

const char kReadError[] = "Disk read error";
const char kSaveAll[] = "Save all files?";
const char kNotFound[] = "Text not found in all files!\t";

// A file the run has read: where it lies and which version the replacements were made in.
struct VisitedFile {
    int Entry = -1;
    std::string Path;       // as listed
    std::string FinalPath;  // what a save replaces: a symbolic link's target
    std::string Name;       // as messages name it
    FileIdentity Read;      // the version read, or saved last
    FileIdentity Copy;      // the temporary copy, while it has one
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

std::string ErrorText(int error) {
    return std::strerror(error);
}

std::string ReadFailure(const std::string& name, int result, int error) {
    if (result == LoadTooLarge) return name + " is too large for the editor.";
    if (result == LoadNotAFile) return "Cannot read " + name + ": not a regular file";
    return "Cannot read " + name + ": " + ErrorText(error);
}

std::string WriteFailure(const std::string& name, int error) {
    return "Cannot write " + name + ": " + ErrorText(error);
}

// A text's bytes hold a 0 byte only where a character stands that its file cannot hold: no
// file text that the editor can write back holds NUL.
bool Unwritable(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

std::string UnwritableText(const std::string& name) {
    return "The text holds a character that cannot be written to " + name + ".";
}

class Run {
  public:
    Run(int start, bool confirm, const FindRequest& request, FindReplaceState& state,
        ReplaceAllHost& host)
        : m_start(start), m_confirm(confirm), m_request(request), m_state(state), m_host(host) {}

    void Go();

  private:
    VisitedFile Visit(int entry);
    int NextEnabledEntry(int index);
    int NextFile(int index, FileBytes& text, bool& stopped);
    Load LoadEntry(int entry, FileBytes& text);
    Step ReplaceStart();
    Step ReplaceOther(const FileBytes& read);
    int Replace(EditBuffer& text, bool start);
    std::optional<Step> AfterReplace(VisitedFile& file, int count, EditBuffer& text);
    Step Keep(VisitedFile& file, EditBuffer& text);
    Step AfterSave(const VisitedFile& file, Saved saved);
    template <typename Attempt>
    Saved Save(const VisitedFile& file, Attempt attempt);
    Saved SaveDirect(VisitedFile& file, std::string_view bytes);
    Saved SaveTemporary(VisitedFile& file, std::string_view bytes);
    std::string WriteCopy(VisitedFile& file, std::string_view bytes);
    RunAnswer AskWriteFailure(const VisitedFile& file, const std::string& reason);
    void End(bool stopped);
    void CommitTemporaryCopies();
    std::optional<FileIdentity> Commit(const VisitedFile& file, const std::string& copy,
                                       std::set<std::string>& directories);
    std::string CopyPath(const VisitedFile& file);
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
    bool m_startKept = false;  // the start file's replacements stay in the editor, unsaved
};

VisitedFile Run::Visit(int entry) {
    const FoundFileRecord* record = m_host.EntryRecord(entry);
    assert(record);
    VisitedFile file;
    file.Entry = entry;
    file.Path = JoinPath(record->Directory, record->FileName);
    file.Name = record->FileName;
    // A link whose target cannot be resolved is written as a link: the save then fails.
    if (FinalPath(file.Path, file.FinalPath) != 0) file.FinalPath = file.Path;
    return file;
}

// The run is round the list once it would come to the start entry again. An entry whose file
// was deleted or moved away has no file to visit.
int Run::NextEnabledEntry(int index) {
    const int count = m_host.EntryCount();
    for (int i = index + 1;; ++i) {
        if (i >= count) i = 0;
        if (i == m_start) return m_start;
        const FoundFileRecord* record = m_host.EntryRecord(i);
        if (!m_host.EntryDisabled(i) && record && !record->FileName.empty()) return i;
    }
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
        index = NextEnabledEntry(index);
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
            failure = ReadFailure(file.Name, result, loaded.Error);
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

// What follows the replacements in a file: nothing without a hit; the save after hits; for a
// file that cannot take them, "Unable to write %s!\t" with the reason. nullopt: try again.
std::optional<Step> Run::AfterReplace(VisitedFile& file, int count, EditBuffer& text) {
    if (count == 0) return Step::Go;
    if (count > 0) return Keep(file, text);
    const std::string reason =
        count == ReplaceUnencodable
            ? UnwritableReplaceText(m_request.ReplaceWith, text.Format())
            : "The replacements would make " + file.Name + " too large for the editor.";
    switch (AskWriteFailure(file, reason)) {
        case RunAnswer::Retry:
            return std::nullopt;
        case RunAnswer::Abort:
            return Step::Stop;
        default:
            return Step::Go;
    }
}

// A file with replacements: saved after its question, or into its temporary copy.
Step Run::Keep(VisitedFile& file, EditBuffer& text) {
    m_anyReplaced = true;
    if (!m_confirm) return AfterSave(file, SaveTemporary(file, text.Bytes()));
    const std::string question =
        "Replace completed in " + file.Name + "!\t\nSave " + file.Name + "?";
    switch (m_host.Ask(question, RunButtons::YesNoCancel, BoxIcon::Question)) {
        case RunAnswer::Yes:
            return AfterSave(file, SaveDirect(file, text.Bytes()));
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
        m_host.SetStatus("Saving " + file.Path + "...");
        const std::string failure = attempt();
        if (failure.empty()) {
            m_host.SetStatus("");
            return Saved::Done;
        }
        const RunAnswer answer = AskWriteFailure(file, failure);
        if (answer == RunAnswer::Abort) return Saved::Aborted;
        if (answer != RunAnswer::Retry) return Saved::Ignored;
    }
}

// The file at once, through the atomic replace; one that another program changed since the
// run read it is overwritten only after the question Save asks.
Saved Run::SaveDirect(VisitedFile& file, std::string_view bytes) {
    if (DiskFileChanged(file.FinalPath, file.Read) == 1) {
        const std::string question = "File " + file.Name +
                                     "\nwas changed by another program since it was "
                                     "opened.\nOverwrite it?";
        if (m_host.Ask(question, RunButtons::YesNo, BoxIcon::Exclamation) != RunAnswer::Yes)
            return Saved::Ignored;
    }
    return Save(file, [&]() -> std::string {
        if (Unwritable(bytes)) return UnwritableText(file.Name);
        const ReplaceResult result = SaveEditFile(file.Path, bytes);
        if (result.Result != 1) return WriteFailure(file.Name, result.Error);
        // The file may have a new inode now, which another of its names leads to as well; its
        // old inode is free, and another file saved later may get its number.
        m_seen.erase({file.Read.Device, file.Read.Inode});
        m_seen.insert_or_assign({result.Written.Device, result.Written.Inode}, file.Name);
        file.Read = result.Written;
        if (IsStart(file)) m_host.StartSaved(result.Written);
        return {};
    });
}

Saved Run::SaveTemporary(VisitedFile& file, std::string_view bytes) {
    return Save(file, [&] { return WriteCopy(file, bytes); });
}

// The temporary copy beside the file, written whole and flushed, with the file's identity. A
// copy that fails at any step is removed at once, so that no half-written copy can ever be put
// in the file's place. A file that a renamed copy could not keep as it is keeps its new bytes in
// memory instead, for a write in place at the commit.
std::string Run::WriteCopy(VisitedFile& file, std::string_view bytes) {
    if (Unwritable(bytes)) return UnwritableText(file.Name);
    struct stat like {};
    if (::stat(file.FinalPath.c_str(), &like) != 0) return WriteFailure(file.Name, errno);
    TempFile copy;
    TempFile::Kept kept;
    int error = 0;
    if (ChooseReplaceWay(like, kept) == ReplaceWay::Rename) {
        error = copy.Create(DirectoryOf(file.FinalPath), 0600);
        if (error == 0) error = copy.TakeIdentity(file.FinalPath, like, kept);
    }
    if (error != 0) return WriteFailure(file.Name, error);
    if (ChooseReplaceWay(like, kept) == ReplaceWay::InPlace) {
        file.InPlace = std::string(bytes);
        return {};
    }
    error = copy.Write(bytes);
    if (error == 0) error = copy.Flush();
    if (error == 0) error = copy.Keep();
    if (error != 0) return WriteFailure(file.Name, error);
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

// "Text not found" only when the run went round the whole list: a run the user stopped has
// not looked everywhere.
void Run::End(bool stopped) {
    if (m_anyReplaced)
        m_host.CloseDialog();
    else if (!stopped)
        m_host.Ask(kNotFound, RunButtons::Ok, BoxIcon::Exclamation);
    if (!m_confirm)
        CommitTemporaryCopies();
    else if (m_startKept)
        m_host.SetStartModified(true);
    for (const std::string& text : m_sameFiles)
        m_host.Ask(text, RunButtons::Ok, BoxIcon::Information);
}

std::string Run::CopyPath(const VisitedFile& file) {
    return JoinPath(DirectoryOf(file.FinalPath), m_host.EntryRecord(file.Entry)->TempName);
}

// Puts one file's new content in its place: its copy renamed over it in one step (the file is
// never deleted first, so a failure leaves it as it was), or its bytes written in place. A file
// that changed on disk since the run read it, or that may not be written (a read-only file, as
// Save refuses it), is left. Returns the identity of the file written, or nullopt.
std::optional<FileIdentity> Run::Commit(const VisitedFile& file, const std::string& copy,
                                        std::set<std::string>& directories) {
    if (DiskFileChanged(file.FinalPath, file.Read) != 0 || CheckWriteAccess(file.FinalPath) != 0)
        return std::nullopt;
    if (file.InPlace) {
        const ReplaceResult result = ReplaceFileAtomically(file.FinalPath, *file.InPlace);
        if (result.Result != 1) return std::nullopt;
        return result.Written;
    }
    if (RenameOver(copy, file.FinalPath) != 0) return std::nullopt;
    ForgetTemporaryFile(copy);
    directories.insert(DirectoryOf(file.FinalPath));
    // The rename moved the copy's status-change time on.
    struct stat info {};
    if (::stat(file.FinalPath.c_str(), &info) == 0 && IdentityOf(info).Inode == file.Copy.Inode)
        return IdentityOf(info);
    return file.Copy;
}

// Every copy goes, in list order: with Yes put in its file's place, with No removed. The
// directories are flushed once each at the end.
void Run::CommitTemporaryCopies() {
    const bool yes = m_host.Ask(kSaveAll, RunButtons::YesNo, BoxIcon::Question) == RunAnswer::Yes;
    std::sort(m_files.begin(), m_files.end(),
              [](const VisitedFile& a, const VisitedFile& b) { return a.Entry < b.Entry; });
    std::set<std::string> directories;
    for (const VisitedFile& file : m_files) {
        FoundFileRecord* record = m_host.EntryRecord(file.Entry);
        if (record->TempName.empty() && !file.InPlace) continue;
        const std::string copy = record->TempName.empty() ? std::string() : CopyPath(file);
        record->TempName.clear();
        const std::optional<FileIdentity> written =
            yes ? Commit(file, copy, directories) : std::nullopt;
        if (written) {
            if (IsStart(file)) m_host.StartSaved(*written);
            continue;
        }
        if (!copy.empty()) {
            ::unlink(copy.c_str());
            ForgetTemporaryFile(copy);
        }
        if (IsStart(file)) m_host.SetStartModified(true);
        if (yes)
            m_host.Ask("Unable to save " + file.Name + "!", RunButtons::Ok, BoxIcon::Exclamation);
    }
    for (const std::string& dir : directories) SyncDirectory(dir);
}

}  // namespace

void ReplaceInAllFiles(int startEntry, bool confirmEachSave, const FindRequest& request,
                       FindReplaceState& state, ReplaceAllHost& host) {
    assert(startEntry >= 0 && startEntry < host.EntryCount());
    Run(startEntry, confirmEachSave, request, state, host).Go();
}
