// Taking runs back and finishing runs cut short, by the digests of the journal's records.
#include "fileview/engine/replaceundo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "platform/atomicfile.h"
#include "platform/digest.h"
#include "platform/fd.h"
#include "platform/filesteps.h"
#include "platform/paths.h"
#include "platform/shownname.h"
#include "platform/temprecord.h"

namespace {

// How many files a summary names before it only counts the rest.
constexpr std::size_t kSummaryNames = 20;

int ReadWholeFile(const std::string& path, std::string& bytes) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return fd ? ReadAllAt(fd.Get(), bytes) : errno;
}

// What a file holds now, measured against a record.
enum class Now { Old, New, Other, Gone, Unreadable };

Now StateOf(const JournalFile& file, int& error) {
    std::string digest;
    error = DigestOfFile(file.Path, digest);
    if (error == ENOENT) return Now::Gone;
    if (error != 0) return Now::Unreadable;
    if (digest == file.OldDigest) return Now::Old;
    return digest == file.NewDigest ? Now::New : Now::Other;
}

// The temporary copies a run cut short left beside the files: only regular files of this user
// with a name the journal gave, so that nothing else is ever removed; and what the record of
// temporary files names for a process that has ended (a copy named before the journal named it).
void RemoveTemporaries(const JournalRun& run, std::set<std::string>& directories) {
    (void)RemoveLeftTemporaryFiles();
    for (const std::string& path : run.Temporaries) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (::unlink(path.c_str()) == 0) directories.insert(DirectoryOf(path));
    }
}

// Puts the old content back. Returns "" or why not.
std::string Restore(const JournalRun& run, const JournalFile& file) {
    const std::string kept = run.OldContentPath(file);
    std::string bytes;
    if (const int error = ReadWholeFile(kept, bytes))
        return "the old content is gone from the journal: " + std::string(std::strerror(error));
    if (DigestOf(bytes) != file.OldDigest)
        return "the journal's copy of the old content is damaged";
    if (file.Linked) {
        const int error = RenameOver(kept, file.Path);
        return error == 0 ? "" : std::strerror(error);
    }
    const ReplaceResult replaced = ReplaceFileAtomically(file.Path, bytes);
    if (replaced.Result != 1) return std::strerror(replaced.Error);
    if (::chmod(file.Path.c_str(), file.Mode) != 0) return std::strerror(errno);
    return "";
}

std::string Failure(const std::string& path, const std::string& reason) {
    return DisplayName(path) + ": " + reason;
}

void AddNames(const char* head, const std::vector<std::string>& names, std::string& text) {
    if (names.empty()) return;
    text += head;
    for (std::size_t i = 0; i < names.size() && i < kSummaryNames; ++i) text += "\n" + names[i];
    if (names.size() > kSummaryNames)
        text += "\nand " + std::to_string(names.size() - kSummaryNames) + " more";
}

}  // namespace

UndoResult UndoRun(const JournalRun& run) {
    UndoResult result;
    const RunLock lock(run.Directory);
    if (!lock.Locked()) return result;
    result.Result = 1;
    std::set<std::string> directories;
    if (!run.Finished) {
        RemoveTemporaries(run, directories);
        result.Cut = true;
    }
    for (auto file = run.Files.rbegin(); file != run.Files.rend(); ++file) {
        int error = 0;
        switch (StateOf(*file, error)) {
            case Now::Old:  // not reached, or put back by an Undo cut short
                break;
            case Now::Unreadable:
                result.Failed.push_back(Failure(file->Path, std::strerror(error)));
                break;
            case Now::Gone:
            case Now::Other:
                result.ChangedSince.push_back(file->Path);
                break;
            case Now::New:
                if (const std::string why = Restore(run, *file); !why.empty()) {
                    result.Failed.push_back(Failure(file->Path, why));
                } else {
                    result.Restored.push_back(file->Path);
                    directories.insert(DirectoryOf(file->Path));
                }
                break;
        }
    }
    for (const std::string& dir : directories) SyncDirectory(dir);
    if (result.Failed.empty()) RemoveRun(run.Directory);
    return result;
}

UndoResult UndoLastRun(const std::string& store) {
    const std::vector<JournalRun> runs = ReadJournalRuns(store, true);
    return runs.empty() ? UndoResult{} : UndoRun(runs.back());
}

bool HasRunToUndo(const std::string& store) {
    return HasJournalRuns(store);
}

std::string UndoCounts(const UndoResult& result) {
    return std::to_string(result.Restored.size()) + " files restored, " +
           std::to_string(result.ChangedSince.size()) + " changed since, left as they are";
}

std::string FinishSummary(const FinishResult& result) {
    if (result.Failed.empty()) return "";
    std::string text =
        "The run was finished: " + std::to_string(result.Replaced.size()) + " files replaced.";
    AddNames("\nNot replaced, their old content kept:", result.Failed, text);
    return text;
}

std::string UndoSummary(const UndoResult& result) {
    std::string text = UndoCounts(result);
    std::vector<std::string> left;
    for (const std::string& path : result.ChangedSince) left.push_back(DisplayName(path));
    AddNames("", left, text);
    AddNames("\nNot restored:", result.Failed, text);
    return text;
}

std::vector<JournalRun> UnfinishedRuns(const std::string& store) {
    std::vector<JournalRun> runs = ReadJournalRuns(store, true);
    std::erase_if(runs, [](const JournalRun& run) { return run.Finished; });
    return runs;
}

int ReplacedFiles(const JournalRun& run) {
    int replaced = 0;
    for (const JournalFile& file : run.Files) {
        int error = 0;
        replaced += StateOf(file, error) == Now::New;
    }
    return replaced;
}

std::string CutShortQuestion(const JournalRun& run) {
    return "Replace All Files of '" + run.FindWhat + "' by '" + run.ReplaceWith +
           "' was cut short: " + std::to_string(ReplacedFiles(run)) + " of its " +
           std::to_string(run.Files.size()) +
           " files were replaced.\nFinish the run (Yes) or take it back (No)?";
}

FinishResult FinishRun(const JournalRun& run) {
    FinishResult result;
    const RunLock lock(run.Directory);
    if (!lock.Locked()) return result;
    std::set<std::string> directories;
    bool anyNew = false;
    for (const JournalFile& file : run.Files) {
        int error = 0;
        const Now now = StateOf(file, error);
        anyNew = anyNew || now == Now::New;
        std::string copy;
        if (file.Temporary.empty() || now != Now::Old || DigestOfFile(file.Temporary, copy) != 0 ||
            copy != file.NewDigest)
            continue;
        struct stat like {};
        if (::stat(file.Path.c_str(), &like) == 0)
            (void)::chown(file.Temporary.c_str(), like.st_uid, like.st_gid);
        error = ::chmod(file.Temporary.c_str(), file.Mode) == 0 ? 0 : errno;
        if (error == 0) error = RenameOver(file.Temporary, file.Path);
        if (error != 0) {
            result.Failed.push_back(Failure(file.Path, std::strerror(error)));
            continue;
        }
        result.Replaced.push_back(file.Path);
        directories.insert(DirectoryOf(file.Path));
        anyNew = true;
    }
    RemoveTemporaries(run, directories);
    for (const std::string& dir : directories) SyncDirectory(dir);
    if (anyNew)
        MarkRunFinished(run);
    else
        RemoveRun(run.Directory);
    return result;
}
