// Copying through a temporary file, and the same-file test, with POSIX calls only.
#include "platform/filecopy.h"

#include "platform/fd.h"
#include "platform/filefaults.h"
#include "platform/filesteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

int Transfer(int from, TempFile& to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got =
            RunStep(FileStep::Read, [&] { return ::read(from, buffer.data(), buffer.size()); });
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (int error = to.Write(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return error;
    }
}

}  // namespace

bool SameFileOnDisk(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int OpenCopySource(const std::string& path, mode_t& mode) {
    UniqueFd fd(RunStep(FileStep::OpenSource, [&] {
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
    // A link whose target cannot be resolved is replaced itself.
    std::string path = target;
    if (replace && FinalPath(target, path) != 0) path = target;
    TempFile temp;
    if (int error = temp.Create(DirectoryOf(path), mode & 0777))
        return {CopyFailure::Create, error};
    int error = Transfer(sourceFd, temp);
    if (!error) error = temp.Flush();
    if (!error) error = temp.Close();
    if (error) return {CopyFailure::Transfer, error};
    if ((error = temp.Place(path, replace))) return {CopyFailure::Place, error};
    return {};
}
