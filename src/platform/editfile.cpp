// Loading a file whole for the editor and saving it back, with POSIX calls.
#include "platform/editfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomicfile.h"
#include "platform/fd.h"

namespace {

int Fail(LoadedFile& loaded, int failure, int error = 0) {
    loaded.Bytes.clear();
    loaded.Error = error;
    return failure;
}

}  // namespace

int LoadEditFile(const std::string& path, std::uint64_t maxSize, LoadedFile& loaded) {
    loaded = LoadedFile{};
    if (maxSize > limits::EditorLimit) return LoadTooLarge;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return Fail(loaded, LoadCannotOpen, errno);
    // The identity comes before the read: a change made while reading then shows as a change,
    // where one taken after could hide it.
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Fail(loaded, LoadCannotRead, errno);
    if (!S_ISREG(info.st_mode)) return Fail(loaded, LoadNotAFile);
    loaded.Identity = IdentityOf(info);
    // One byte more than allowed is asked for, to see a file that grew past the limit.
    loaded.Bytes.resize(static_cast<std::size_t>(maxSize) + 1);
    std::size_t got = 0;
    while (got < loaded.Bytes.size()) {
        const ssize_t n = ::read(fd.Get(), loaded.Bytes.data() + got, loaded.Bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(loaded, LoadCannotRead, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxSize) return Fail(loaded, LoadTooLarge);
    loaded.Bytes.resize(got);
    return 1;
}

int DiskFileChanged(const std::string& path, const FileIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 1;
    return IdentityOf(info) == identity ? 0 : 1;
}

ReplaceResult SaveEditFile(const std::string& path, std::string_view bytes) {
    if (int error = CheckWriteAccess(path)) return ReplaceResult{0, error, {}};
    return ReplaceFileAtomically(path, bytes);
}
