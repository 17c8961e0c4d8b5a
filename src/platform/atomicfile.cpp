// Replacing a file through a temporary file and a rename, with POSIX calls only.
#include "platform/atomicfile.h"

#include "platform/atomicfile_faults.h"
#include "platform/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

// The one fault a test has asked for; Active is false outside such tests, and each step then
// costs one test of it.
struct FaultPlan {
    bool Active = false;
    ReplaceStep Step = ReplaceStep::Create;
    int Error = 0;
    int Skip = 0;
    int Times = -1;
    int Failures = 0;
};
FaultPlan g_fault;

// The error a step is to fail with, or 0.
int InjectedError(ReplaceStep step) {
    if (!g_fault.Active || g_fault.Step != step) return 0;
    if (g_fault.Skip > 0) {
        --g_fault.Skip;
        return 0;
    }
    if (g_fault.Times == 0) return 0;
    if (g_fault.Times > 0) --g_fault.Times;
    ++g_fault.Failures;
    return g_fault.Error;
}

// The file a replace works on: where it really lives and what it was.
struct Target {
    std::string Path;  // symbolic links resolved
    bool Exists = false;
    struct stat Info {};
};

ReplaceResult Failed(int error) {
    return ReplaceResult{0, error, {}};
}

// Resolves a symbolic link and checks that path is a regular file or not there at all.
int FindTarget(const std::string& path, Target& target) {
    target.Path = path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) return errno;
        target.Path = resolved;
    }
    if (::stat(target.Path.c_str(), &target.Info) != 0) return errno == ENOENT ? 0 : errno;
    target.Exists = true;
    if (S_ISDIR(target.Info.st_mode)) return EISDIR;
    return S_ISREG(target.Info.st_mode) ? 0 : EINVAL;
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates dir/tmpXXXXXX exclusively, as mkstemp does, but with the given mode so that a new
// file takes the umask (and any default ACL) of its directory. Sets name; -1 and errno on failure.
int CreateTempFile(const std::string& dir, mode_t mode, std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    if (int error = InjectedError(ReplaceStep::Create)) {
        errno = error;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = dir + "/tmp";
        for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int WriteBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int WriteAll(int fd, std::string_view bytes) {
    if (int error = InjectedError(ReplaceStep::Write)) {
        (void)WriteBytes(fd, bytes.substr(0, bytes.size() / 2));  // as a disk that filled up
        return error;
    }
    return WriteBytes(fd, bytes);
}

// Gives the temporary file the owner and permission bits of the file it replaces. The owner
// goes first, since a change of owner clears the set-user-id bits. A refused change of owner
// is no failure: only a privileged process may give a file away.
int CopyOwnerAndMode(int fd, const Target& target) {
    if (int error = InjectedError(ReplaceStep::Permissions)) return error;
    if (!target.Exists) return 0;
    struct stat own {};
    if (::fstat(fd, &own) != 0) return errno;
    if (own.st_uid != target.Info.st_uid || own.st_gid != target.Info.st_gid)
        (void)::fchown(fd, target.Info.st_uid, target.Info.st_gid);
    return ::fchmod(fd, target.Info.st_mode & 07777) == 0 ? 0 : errno;
}

// Everything up to and including the rename; the temporary file is the caller's to remove.
// Sets written to the identity of the file put in place.
int WriteAndRename(int rawFd, const std::string& tempName, const Target& target,
                   std::string_view bytes, FileIdentity& written) {
    UniqueFd fd(rawFd);
    if (int error = WriteAll(fd.Get(), bytes)) return error;
    if (int error = InjectedError(ReplaceStep::Flush)) return error;
    if (::fsync(fd.Get()) != 0) return errno;
    if (int error = CopyOwnerAndMode(fd.Get(), target)) return error;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return errno;
    written = IdentityOf(info);  // a rename changes neither inode nor modification time
    if (!fd.Close()) return errno;
    if (int error = InjectedError(ReplaceStep::Rename)) return error;
    return ::rename(tempName.c_str(), target.Path.c_str()) == 0 ? 0 : errno;
}

// The rename is done once this runs, so a directory that cannot be flushed (some file systems
// refuse fsync on a directory) does not make the replace a failure.
void SyncDirectory(const std::string& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) (void)::fsync(fd.Get());
}

}  // namespace

ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return Failed(ENOENT);
    Target target;
    if (int error = FindTarget(path, target)) return Failed(error);
    std::string dir = DirectoryOf(target.Path);
    std::string tempName;
    // An existing file's content may be private: its copy stays owner-only until its own
    // bits are given to it.
    int fd = CreateTempFile(dir, target.Exists ? 0600 : 0644, tempName);
    if (fd < 0) return Failed(errno);
    ReplaceResult result{1, 0, {}};
    if (int error = WriteAndRename(fd, tempName, target, bytes, result.Written)) {
        ::unlink(tempName.c_str());
        return Failed(error);
    }
    SyncDirectory(dir);
    return result;
}

ReplaceFault::ReplaceFault(ReplaceStep step, int error, int skip, int times) {
    g_fault = FaultPlan{true, step, error, skip, times, 0};
}

ReplaceFault::~ReplaceFault() {
    g_fault = FaultPlan{};
}

int ReplaceFault::Failures() const {
    return g_fault.Failures;
}
