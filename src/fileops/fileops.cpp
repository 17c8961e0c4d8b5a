// The file commands' run over the entries, the target-name rule, and the one-file operations.
#include "fileops/fileops.h"

#include "platform/fd.h"
#include "platform/filecopy.h"
#include "platform/filesteps.h"
#include "platform/paths.h"
#include "platform/shownname.h"
#include "platform/temprecord.h"
#include "platform/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

const char kIllegalDestination[] = "Destination must be a legal directory!";

// A failure's text with the system's reason as its last line ("Permission denied"), where
// the system gave one.
std::string WithReason(const std::string& text, int error) {
    return error == 0 ? text : text + "\n" + std::strerror(error);
}

std::string MoveFailed(const std::string& source, int error) {
    return WithReason("File " + DisplayName(source) + "\n\t move failed.", error);
}

std::string DeleteFailed(const std::string& source, int error) {
    return WithReason("File " + DisplayName(source) + "\ncould not be deleted.", error);
}

// Why the file at path could not be removed from its directory, as far as the directory's
// permissions tell before trying: 0 when they let it go.
int RemovalRefused(const std::string& path) {
    const std::string dir = DirectoryOf(path);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return errno;
    struct stat directory {}, file {};
    if (::stat(dir.c_str(), &directory) != 0 || ::lstat(path.c_str(), &file) != 0) return errno;
    // In a sticky directory (/tmp) only the owner of the file or of the directory removes it.
    const uid_t user = ::geteuid();
    if ((directory.st_mode & S_ISVTX) && user != 0 && user != file.st_uid &&
        user != directory.st_uid)
        return EPERM;
    return 0;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A name has an extension when it has a dot after its first character (".profile" has none).
std::size_t ExtensionDot(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 ? dot : std::string::npos;
}

// For a symbolic link the question says that the link goes, not what it points to.
std::string OverwriteQuestion(const std::string& target) {
    struct stat info {};
    std::string link(4096, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || length < 0)
        return "File " + DisplayName(target) + "\n already exists!\n Overwrite?";
    link.resize(static_cast<std::size_t>(length));
    link = DisplayName(link);
    return "File " + DisplayName(target) + "\n already exists!\n It is a link to " + link +
           ": the link is replaced, not " + link + ".\n Overwrite?";
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string NowhereText(const std::string& target) {
    return "The link " + DisplayName(target) + "\nleads nowhere from its new place.";
}

// The host's progress for one copy.
class HostProgress : public CopyProgress {
  public:
    HostProgress(FileOpsHost& host, const std::string& source) : m_host(host), m_source(source) {}
    bool Copied(std::uint64_t done, std::uint64_t total) override {
        return m_host.CopyProgress(m_source, done, total);
    }

  private:
    FileOpsHost& m_host;
    const std::string& m_source;
};

std::string ConfirmText(FileOpKind kind, const std::string& source, const std::string& target) {
    switch (kind) {
        case FileOpKind::Delete:
            return "Delete " + DisplayName(source) + "?";
        case FileOpKind::Copy:
            return "Copy " + DisplayName(source) + "\n\t to\n " + DisplayName(target) + "?";
        case FileOpKind::Move:
            break;
    }
    return "Move " + DisplayName(source) + "\n\t to\n " + DisplayName(target) + "?";
}

// The copy of an opened source and the messages its failures give. A read or write error
// (a full disk) is reported too: the target is then as it was, and the user must know that
// the copy is not there.
FileOpResult CopyOpened(int sourceFd, mode_t mode, const std::string& source,
                        const std::string& target, bool replace, FileOpsHost& host) {
    CopyResult copy;
    HostProgress progress(host, source);
    try {
        copy = CopyToFile(sourceFd, mode, target, replace, &progress);
    } catch (const std::bad_alloc&) {
        return {-1, {"Out of memory!"}};
    }
    switch (copy.Failure) {
        case CopyFailure::None:
            return {1, {}};
        case CopyFailure::Stopped:
            return {0, {}, true};
        case CopyFailure::Transfer:
            return {-1,
                    {WithReason("File " + DisplayName(source) + "\n\t copy failed.", copy.Error)}};
        case CopyFailure::Create:
        case CopyFailure::Place:
            break;
    }
    if (replace)
        return {-1, {WithReason("File " + DisplayName(target) + "\nis in use", copy.Error)}};
    return {-1,
            {WithReason("File " + DisplayName(target) + "\nin use or too many files open.",
                        copy.Error)}};
}

// Asks whether an existing target may go. Returns false when the user said No; replace tells
// whether there is a target to replace.
bool MayWriteTarget(const std::string& target, FileOpsHost& host, bool& replace) {
    replace = Exists(target);
    return !replace || host.AskOverwrite(OverwriteQuestion(target));
}

// Across file systems: the copy is flushed and in place before the source goes, so that at
// every moment one of the two is whole. A source its directory will not let go is not copied
// at all; one that cannot be removed after all has its copy taken back, the file it replaced
// kept by a second name until then, so that a failed move leaves the destination as it was.
FileOpResult MoveAcross(const std::string& source, const std::string& target, bool replace,
                        FileOpsHost& host) {
    if (const int refused = RemovalRefused(source)) return {-1, {MoveFailed(source, refused)}};
    const std::string kept = replace ? KeepSecondName(target) : std::string();
    FileOpResult result;
    int reason = 0;  // why the move failed, where the copy's own message does not say it
    if (IsLink(source)) {
        // A link goes as a link, as the system's own move does, never its target's content.
        reason = CopyLink(source, target, replace);
        result.Result = reason == 0 ? 1 : -1;
    } else {
        mode_t mode = 0;
        UniqueFd fd(OpenCopySource(source, mode));
        if (fd.Valid())
            result = CopyOpened(fd.Get(), mode, source, target, replace, host);
        else
            reason = errno;
    }
    if (result.Result == 1) {
        reason = RemoveFile(source);
        if (reason == 0) {
            SyncDirectory(DirectoryOf(source));
            DropSecondName(kept);
            return result;
        }
        // The copy goes again: the destination as it was before the move.
        if (!replace)
            (void)RemoveFile(target);
        else if (!kept.empty() && RenameOver(kept, target) == 0)
            ForgetTemporaryFile(kept);
        SyncDirectory(DirectoryOf(target));
    }
    DropSecondName(kept);
    if (result.Stopped) return result;
    result.Result = -1;
    result.Messages.push_back(MoveFailed(source, reason));
    return result;
}

// Asks for the destination and checks it. False ends the run.
bool AskForDestination(FileOpKind kind, const std::vector<FileOpEntry>& entries,
                       const std::string& currentDirectory, FileOpsHost& host,
                       std::string& destination) {
    std::vector<std::string> names;
    for (const FileOpEntry& entry : entries)
        if (!entry.FileName.empty()) names.push_back(entry.FileName);
    std::string typed;
    if (!host.AskDestination(kind, names, currentDirectory, typed)) return false;
    const DestinationCheck check = CheckDestination(typed, currentDirectory, entries.size() > 1);
    if (!check.Message.empty()) host.ShowFailure(check.Message);
    destination = check.Destination;
    return check.Result == 1;
}

FileOpResult RunOne(FileOpKind kind, const std::string& source, const std::string& target,
                    FileOpsHost& host) {
    switch (kind) {
        case FileOpKind::Delete:
            return DeleteOneFile(source, host);
        case FileOpKind::Copy:
            return CopyOneFile(source, target, host);
        case FileOpKind::Move:
            break;
    }
    return MoveOneFile(source, target, host);
}

}  // namespace

std::string SourcePath(const FileOpEntry& entry) {
    return JoinPath(entry.Directory, entry.FileName);
}

std::string TrimField(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

FileOpRun RunFileOperation(FileOpKind kind, const std::vector<FileOpEntry>& entries, bool confirm,
                           const std::string& currentDirectory, FileOpsHost& host) {
    FileOpRun run;
    run.Removed.assign(entries.size(), false);
    std::string destination;
    bool asked = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].FileName.empty()) continue;  // an entry whose file is gone already
        const std::string source = SourcePath(entries[i]);
        std::string target;
        if (kind != FileOpKind::Delete) {
            if (!asked && !AskForDestination(kind, entries, currentDirectory, host, destination))
                break;
            asked = true;
            std::optional<std::string> path =
                TargetPath(destination, entries[i].FileName, currentDirectory);
            if (!path) break;
            target = *path;
        }
        if (confirm) {
            const ConfirmAnswer answer =
                host.AskFileConfirm(kind, ConfirmText(kind, source, target), entries.size() > 1);
            if (answer == ConfirmAnswer::Cancel) break;
            if (answer == ConfirmAnswer::No) continue;
            if (answer == ConfirmAnswer::YesToAll) confirm = false;
        }
        const FileOpResult result = RunOne(kind, source, target, host);
        for (const std::string& message : result.Messages) host.ShowFailure(message);
        run.Removed[i] = kind != FileOpKind::Copy && result.Result == 1;
        if (result.Stopped) break;
    }
    return run;
}

DestinationCheck CheckDestination(const std::string& typed, const std::string& currentDirectory,
                                  bool severalFiles) {
    std::string destination = TrimField(typed);
    if (destination.empty()) return {};
    const std::optional<std::string> full = ResolveFullPath(destination, currentDirectory);
    if (!full) return {-1, {}, kIllegalDestination};
    struct stat info {};
    if (::stat(full->c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            if (!IsSeparator(destination.back())) destination += '/';
        } else if (severalFiles) {
            return {-1, {}, kIllegalDestination};
        }
    }
    return {1, destination, {}};
}

std::optional<std::string> TargetPath(const std::string& destination, const std::string& sourceName,
                                      const std::string& currentDirectory) {
    const std::size_t separator = destination.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::string directory = destination.substr(0, nameStart);
    std::string name = destination.substr(nameStart);
    if (name.empty()) {
        name = sourceName;
    } else if (ExtensionDot(name) == std::string::npos) {
        const std::size_t dot = ExtensionDot(sourceName);
        if (dot != std::string::npos) name += sourceName.substr(dot);
    }
    const std::optional<std::string> full =
        ResolveFullPath(directory.empty() ? "." : directory, currentDirectory);
    if (!full) return std::nullopt;
    return JoinPath(*full, name);
}

FileOpResult DeleteOneFile(const std::string& source, FileOpsHost& host) {
    const TrashResult trash = MoveToTrash(source);
    if (trash.Result == 1) return {1, {}};
    if (trash.Result != 0) return {-1, {DeleteFailed(source, trash.Error)}};
    if (!host.AskDeletePermanently("File " + DisplayName(source) +
                                   "\ncannot be put in the trash.\nDelete it permanently?"))
        return {0, {}};
    if (const int error = RemoveFile(source)) return {-1, {DeleteFailed(source, error)}};
    SyncDirectory(DirectoryOf(source));
    return {1, {}};
}

FileOpResult CopyOneFile(const std::string& source, const std::string& target, FileOpsHost& host) {
    if (SameFileOnDisk(source, target)) return {};
    mode_t mode = 0;
    UniqueFd fd(OpenCopySource(source, mode));
    if (!fd.Valid()) return {};
    bool replace = false;
    if (!MayWriteTarget(target, host, replace)) return {};
    return CopyOpened(fd.Get(), mode, source, target, replace, host);
}

FileOpResult MoveOneFile(const std::string& source, const std::string& target, FileOpsHost& host) {
    if (SameFileOnDisk(source, target)) return {};
    bool replace = false;
    if (!MayWriteTarget(target, host, replace)) return {};
    // A relative link that led somewhere from its old place may lead nowhere from the new one.
    const bool linkLed = IsLink(source) && !LinkLeadsNowhere(source);
    const int error = replace ? RenameOver(source, target) : RenameNoReplace(source, target);
    FileOpResult result{1, {}};
    if (error == EXDEV) {
        result = MoveAcross(source, target, replace, host);
    } else if (error != 0) {
        return {-1, {WithReason("Illegal destination name " + DisplayName(target), error)}};
    } else {
        SyncDirectory(DirectoryOf(target));
        SyncDirectory(DirectoryOf(source));
    }
    if (result.Result == 1 && linkLed && LinkLeadsNowhere(target))
        result.Messages.push_back(NowhereText(target));
    return result;
}

RenameResult RenameFile(const FileOpEntry& entry, const std::string& typed,
                        const std::string& currentDirectory) {
    const std::string oldPath = SourcePath(entry);
    const std::string name = TrimField(typed);
    // A bare name renames the file where it lies, in the directory the dialog shows; only a
    // name with a directory part (relative ones from the current directory) moves it.
    const bool bare = name.find_first_of("/\\") == std::string::npos && name != "~";
    const std::optional<std::string> newPath =
        name.empty() ? std::nullopt
                     : ResolveFullPath(name, bare ? entry.Directory : currentDirectory);
    const int error = newPath ? RenameNoReplace(oldPath, *newPath) : 0;
    if (!newPath || error != 0)
        return {-1,
                {},
                WithReason("File " + DisplayName(oldPath) + "\ncould not be renamed to\n" +
                               DisplayName(name),
                           error)};
    SyncDirectory(DirectoryOf(*newPath));
    SyncDirectory(DirectoryOf(oldPath));
    return {1, *newPath, {}};
}
