// The temporary file, the renames and the directory flush of writing files, with POSIX calls
// only, each through the fault seam.
#include "platform/filesteps.h"

#include "platform/attributes.h"
#include "platform/filefaults.h"
#include "platform/temprecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

// An unnamed file gets its name through its descriptor's entry in /proc, which an
// unprivileged process may link; where /proc is missing, files are named from the start.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string RandomTempName(const std::string& dir) {
    return dir + "/tmp" + RandomSuffix();
}

// Links the unnamed file open as fd to path, only while nothing has that name.
int LinkUnnamed(int fd, const std::string& path, FileStep step) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return RunStep(step, [&] {
               return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
           }) == 0
               ? 0
               : errno;
}

}  // namespace

TempFile::~TempFile() {
    if (!m_name.empty() && !m_placed) {
        ::unlink(m_name.c_str());
        ForgetTemporaryFile(m_name);
    }
}

int TempFile::Create(const std::string& dir, mode_t mode, bool named) {
    m_dir = dir;
    if (!named && CanNameUnnamedFiles()) {
        const int fd = RunStep(FileStep::CreateTemp, [&] {
            return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        });
        if (fd >= 0) {
            m_fd.Reset(fd);
            return 0;
        }
        // Only a file system without unnamed files falls back to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = RandomTempName(dir);
        const int fd = RunStep(FileStep::CreateTemp, [&] {
            return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        });
        if (fd >= 0) {
            m_fd.Reset(fd);
            m_name = std::move(name);
            (void)RecordTemporaryFile(m_name, fd);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TempFile::Write(std::string_view bytes) {
    if (const int error = InjectedFault(FileStep::Write)) {
        (void)WriteAll(m_fd.Get(), bytes.substr(0, bytes.size() / 2));
        return error;
    }
    return WriteAll(m_fd.Get(), bytes);
}

int TempFile::Flush() {
    return RunStep(FileStep::Flush, [&] { return ::fsync(m_fd.Get()); }) == 0 ? 0 : errno;
}

int TempFile::TakeIdentity(const std::string& likePath, const struct stat& like, Kept& kept) {
    kept = Kept{};
    if (const int error = InjectedFault(FileStep::Permissions)) return error;
    struct stat own {};
    if (::fstat(m_fd.Get(), &own) != 0) return errno;
    // Only a privileged process may give a file away; a member of the file's group may still
    // give it that group.
    if ((own.st_uid != like.st_uid || own.st_gid != like.st_gid) &&
        ::fchown(m_fd.Get(), like.st_uid, like.st_gid) != 0) {
        kept.Owner = own.st_uid == like.st_uid;
        kept.Group = own.st_gid == like.st_gid || ::fchown(m_fd.Get(), -1, like.st_gid) == 0;
    }
    kept.Attributes = CopyExtendedAttributes(likePath, m_fd.Get());
    // The bits last: a change of owner clears the set-user-id bits, and with an ACL the group
    // bits are its mask, which the ACL just set gave already.
    return ::fchmod(m_fd.Get(), like.st_mode & 07777) == 0 ? 0 : errno;
}

int TempFile::Close() {
    if (m_closed) return 0;
    if (const int error = InjectedFault(FileStep::Close)) return error;
    // A copy of the descriptor stays open: an unnamed file lives by it, and the status after
    // the rename is read through it.
    UniqueFd kept(::fcntl(m_fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!kept) return errno;
    if (!m_fd.Close()) return errno;
    m_fd = std::move(kept);
    m_closed = true;
    return 0;
}

int TempFile::GiveName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = RandomTempName(m_dir);
        (void)RecordTemporaryFile(name, m_fd.Get());
        const int error = LinkUnnamed(m_fd.Get(), name, FileStep::Link);
        if (error == 0) {
            m_name = std::move(name);
            return 0;
        }
        ForgetTemporaryFile(name);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

int TempFile::Place(const std::string& path, bool replace) {
    if (const int error = Close()) return error;
    int error = 0;
    if (m_name.empty() && !replace) {
        error = LinkUnnamed(m_fd.Get(), path, FileStep::RenameNoReplace);
    } else {
        // An unnamed file cannot be linked over a name: it takes a name of its own first.
        if (m_name.empty())
            if ((error = GiveName())) return error;
        error = replace ? RenameOver(m_name, path) : RenameNoReplace(m_name, path);
        if (error == 0) ForgetTemporaryFile(m_name);
    }
    if (error != 0) return error;
    m_placed = true;
    (void)::fstat(m_fd.Get(), &m_status);
    m_fd.Reset();
    SyncDirectory(DirectoryOf(path));
    return 0;
}

int TempFile::Keep() {
    if (const int error = Close()) return error;
    if (m_name.empty())
        if (const int error = GiveName()) return error;
    m_placed = true;
    (void)::fstat(m_fd.Get(), &m_status);
    m_fd.Reset();
    return 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    const int result = RunStep(FileStep::RenameNoReplace, [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    });
    if (result == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A hard link is refused when the name is taken, so it claims the name atomically too.
    if (RunStep(FileStep::Link, [&] { return ::link(from.c_str(), to.c_str()); }) != 0)
        return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

int RenameOver(const std::string& from, const std::string& to) {
    return RunStep(FileStep::Rename, [&] { return ::rename(from.c_str(), to.c_str()); }) == 0
               ? 0
               : errno;
}

int RemoveFile(const std::string& path) {
    return RunStep(FileStep::Unlink, [&] { return ::unlink(path.c_str()); }) == 0 ? 0 : errno;
}

// The name is in the record before it exists, so that a process killed right after the link
// leaves nothing the next start would not remove.
std::string KeepSecondName(const std::string& path) {
    UniqueFd file(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file.Valid()) return {};
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string name = RandomTempName(DirectoryOf(path));
        (void)RecordTemporaryFile(name, file.Get());
        if (RunStep(FileStep::Link, [&] { return ::link(path.c_str(), name.c_str()); }) == 0)
            return name;
        const int error = errno;
        ForgetTemporaryFile(name);
        if (error != EEXIST) break;
    }
    return {};
}

void DropSecondName(const std::string& name) {
    if (name.empty()) return;
    ::unlink(name.c_str());
    ForgetTemporaryFile(name);
}

void SyncDirectory(const std::string& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) (void)::fsync(fd.Get());
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int MakeDirectories(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    if (path != "/")
        if (int error = MakeDirectories(DirectoryOf(path))) return error;
    if (int error = InjectedFault(FileStep::MakeDirectory)) return error;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

int FinalPath(const std::string& path, std::string& resolved) {
    resolved = path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) return errno;
    resolved = real;
    return 0;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string RandomSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded again in a forked child, whose names would otherwise be its parent's and its
    // siblings' own.
    static thread_local std::mt19937 random{std::random_device{}()};
    static thread_local pid_t seededIn = ::getpid();
    if (seededIn != ::getpid()) {
        random.seed(std::random_device{}());
        seededIn = ::getpid();
    }
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kChars[pick(random)];
    return suffix;
}

int ReadAllAt(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[1 << 16];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}
