// Opening by paths of any length, and opening regular files only.
#include "platform/openfile.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Where the first piece of path[start, ...) that the system accepts ends: just after the last
// "/" that keeps the piece below the limit. 0 when no such "/" exists (one name is too long).
std::size_t PieceEnd(const std::string& path, std::size_t start) {
    const std::size_t slash = path.rfind('/', start + PATH_MAX - 2);
    return slash == std::string::npos || slash < start ? 0 : slash + 1;
}

}  // namespace

UniqueFd OpenPath(const std::string& path, int flags, int dirFd) {
    flags |= O_CLOEXEC;
    if (path.size() < PATH_MAX) return UniqueFd(::openat(dirFd, path.c_str(), flags));
    // The directories on the way are opened for searching only, which needs no right to read
    // them, just as the system's own resolution of a path does.
    UniqueFd at;
    std::size_t start = 0;
    while (path.size() - start >= PATH_MAX) {
        const std::size_t end = PieceEnd(path, start);
        if (end == 0) {
            errno = ENAMETOOLONG;
            return {};
        }
        const std::string piece = path.substr(start, end - start);
        const int fd =
            ::openat(at ? at.Get() : dirFd, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            at.Reset();
            errno = error;
            return {};
        }
        at.Reset(fd);
        start = path.find_first_not_of('/', end);
        if (start == std::string::npos) start = path.size();
    }
    const char* last = start < path.size() ? path.c_str() + start : ".";
    const int fd = ::openat(at.Get(), last, flags);
    const int error = errno;
    at.Reset();
    errno = error;
    return UniqueFd(fd);
}

bool StatPath(const std::string& path, struct stat& info) {
    if (path.size() < PATH_MAX) return ::stat(path.c_str(), &info) == 0;
    UniqueFd fd = OpenPath(path, O_PATH);
    return fd && ::fstat(fd.Get(), &info) == 0;
}

int ReadOnlyNonBlocking() {
    return O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
}

RegularFile TakeRegularFile(UniqueFd fd) {
    RegularFile file;
    struct stat st {};
    if (!fd) {
        file.Error = errno;
        return file;
    }
    if (::fstat(fd.Get(), &st) != 0) {
        file.Error = errno;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.NotRegular = true;
        return file;
    }
    file.Fd = std::move(fd);
    file.Size = static_cast<std::uint64_t>(st.st_size);
    file.LastWrite = st.st_mtime;
    return file;
}

RegularFile OpenRegularFile(const std::string& path) {
    return TakeRegularFile(OpenPath(path, ReadOnlyNonBlocking()));
}
