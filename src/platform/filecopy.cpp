// Copying through a temporary file, renaming without replacing, and the fault seam, with POSIX
// calls only.
#include "platform/filecopy.h"

#include "platform/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

FileFaultHook& Hook() {
    static FileFaultHook hook;
    return hook;
}

// Runs a system call unless the seam fails its step first; either way -1 and errno on failure.
template <typename Call>
auto Step(FileStep step, Call call) -> decltype(call()) {
    if (int error = InjectedFault(step)) {
        errno = error;
        return -1;
    }
    return call();
}

// The file a replacing copy writes: where a link at the target's name really points.
std::string ResolvedTarget(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char resolved[PATH_MAX];
    if (::stat(target.c_str(), &info) != 0 || !::realpath(target.c_str(), resolved)) return target;
    return resolved;
}

int Transfer(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got =
            Step(FileStep::Read, [&] { return ::read(from, buffer.data(), buffer.size()); });
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        if (int error = InjectedFault(FileStep::Write)) return error;
        if (int error = WriteAll(to, bytes)) return error;
    }
}

// Everything from writing the temporary file to closing it.
CopyResult WriteTemp(int sourceFd, UniqueFd temp) {
    if (int error = Transfer(sourceFd, temp.Get())) return {CopyFailure::Transfer, error};
    if (Step(FileStep::SyncFile, [&] { return ::fsync(temp.Get()); }) != 0)
        return {CopyFailure::Transfer, errno};
    if (int error = InjectedFault(FileStep::CloseFile)) return {CopyFailure::Transfer, error};
    if (!temp.Close()) return {CopyFailure::Transfer, errno};
    return {};
}

int PutInPlace(const std::string& temp, const std::string& path, bool replace) {
    return replace ? RenameOver(temp, path) : RenameNoReplace(temp, path);
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
    Hook() = std::move(hook);
}

int InjectedFault(FileStep step) {
    return Hook() ? Hook()(step) : 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    int result = Step(FileStep::RenameNoReplace, [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    });
    if (result == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A hard link is refused when the name is taken, so it claims the name atomically too.
    if (Step(FileStep::Link, [&] { return ::link(from.c_str(), to.c_str()); }) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

int RenameOver(const std::string& from, const std::string& to) {
    return Step(FileStep::Rename, [&] { return ::rename(from.c_str(), to.c_str()); }) == 0 ? 0
                                                                                           : errno;
}

int RemoveFile(const std::string& path) {
    return Step(FileStep::Unlink, [&] { return ::unlink(path.c_str()); }) == 0 ? 0 : errno;
}

bool SameFileOnDisk(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int CreateTempFile(const std::string& dir, mode_t mode, std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = dir + "/tmp";
        for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
        int fd = Step(FileStep::CreateTemp, [&] {
            return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        });
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void SyncDirectory(const std::string& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) (void)::fsync(fd.Get());
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenCopySource(const std::string& path, mode_t& mode) {
    UniqueFd fd(Step(FileStep::OpenSource, [&] {
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }));
    if (!fd.Valid()) return -1;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    mode = info.st_mode & 0777;
    return fd.Release();
}

CopyResult CopyToFile(int sourceFd, mode_t mode, const std::string& target, bool replace) {
    const std::string path = replace ? ResolvedTarget(target) : target;
    const std::string dir = DirectoryOf(path);
    std::string tempName;
    UniqueFd temp(CreateTempFile(dir, mode & 0777, tempName));
    if (!temp.Valid()) return {CopyFailure::Create, errno};
    CopyResult result = WriteTemp(sourceFd, std::move(temp));
    if (result.Failure == CopyFailure::None) {
        if (int error = PutInPlace(tempName, path, replace)) {
            result = {CopyFailure::Place, error};
        } else {
            SyncDirectory(dir);
            return result;
        }
    }
    ::unlink(tempName.c_str());
    return result;
}
