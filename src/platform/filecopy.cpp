// Copying through a temporary file, and the same-file test, with POSIX and Linux calls only:
// FICLONE, copy_file_range and lseek's SEEK_DATA and SEEK_HOLE, with plain reads and writes
// where a file system offers none of them.
#include "platform/filecopy.h"

#include "platform/fd.h"
#include "platform/filefaults.h"
#include "platform/filesteps.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// A piece of the copy between two words to the progress: small enough that a stop comes soon.
constexpr std::uint64_t kPiece = 8 << 20;

// Copies [from, to) of the source to the same place of the copy, with plain reads and writes.
int CopyByHand(int source, int copy, off_t from, off_t to) {
    std::vector<char> buffer(1 << 16);
    while (from < to) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<off_t>(to - from, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::pread(source, buffer.data(), want, from);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;  // the source was cut short meanwhile
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(copy, buffer.data() + done,
                                         static_cast<std::size_t>(got - done), from + done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
        from += got;
    }
    return 0;
}

// Copies [from, to) by the kernel's copy, else by hand.
int CopyPiece(int source, int copy, off_t from, off_t to, bool& kernelCopies) {
    if (const int error = InjectedFault(FileStep::Read)) return error;
    if (const int error = InjectedFault(FileStep::Write)) return error;
    while (kernelCopies && from < to) {
        loff_t in = from, out = from;
        const ssize_t done =
            ::copy_file_range(source, &in, copy, &out, static_cast<std::size_t>(to - from), 0);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                         errno == EOPNOTSUPP || errno == EBADF)) {
            kernelCopies = false;
            break;
        }
        if (done < 0) return errno;
        if (done == 0) return 0;
        from += done;
    }
    return from < to ? CopyByHand(source, copy, from, to) : 0;
}

// The source's data, piece by piece, holes skipped; the copy's length set at the end, so that
// a hole at the end stays one.
int Transfer(int source, const struct stat& info, TempFile& copy, CopyProgress* progress,
             bool& stopped) {
    const off_t size = info.st_size;
    if (const int error = InjectedFault(FileStep::Read)) return error;
    // Where the file system shares blocks between files, the copy shares them all at once.
    if (::ioctl(copy.Fd(), FICLONE, source) == 0) return 0;
    bool kernelCopies = true;
    for (off_t at = 0; at < size;) {
        off_t data = ::lseek(source, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end
        off_t hole = data < 0 ? size : ::lseek(source, data, SEEK_HOLE);
        if (data < 0) data = at;  // a file system that does not tell
        if (hole < 0) hole = size;
        hole = std::min(hole, size);
        for (off_t piece = data; piece < hole; piece += static_cast<off_t>(kPiece)) {
            const off_t end = std::min(hole, piece + static_cast<off_t>(kPiece));
            if (int error = CopyPiece(source, copy.Fd(), piece, end, kernelCopies)) return error;
            if (progress && !progress->Copied(static_cast<std::uint64_t>(end),
                                              static_cast<std::uint64_t>(size))) {
                stopped = true;
                return ECANCELED;
            }
        }
        at = hole;
    }
    return ::ftruncate(copy.Fd(), size) == 0 ? 0 : errno;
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

CopyResult CopyToFile(int sourceFd, mode_t mode, const std::string& target, bool replace,
                      CopyProgress* progress) {
    struct stat info {};
    if (::fstat(sourceFd, &info) != 0) return {CopyFailure::Transfer, errno};
    TempFile temp;
    if (int error = temp.Create(DirectoryOf(target), mode & 0777))
        return {CopyFailure::Create, error};
    bool stopped = false;
    int error = Transfer(sourceFd, info, temp, progress, stopped);
    if (stopped) return {CopyFailure::Stopped, 0};
    // The copy keeps the source's modification time, as a copy on the desktop does.
    const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    if (!error && ::futimens(temp.Fd(), times) != 0) error = errno;
    if (!error) error = temp.Flush();
    if (!error) error = temp.Close();
    if (error) return {CopyFailure::Transfer, error};
    if ((error = temp.Place(target, replace))) return {CopyFailure::Place, error};
    return {};
}

int CopyLink(const std::string& source, const std::string& target, bool replace) {
    std::string text(4096, '\0');
    for (;;) {
        const ssize_t got = ::readlink(source.c_str(), text.data(), text.size());
        if (got < 0) return errno;
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            break;
        }
        text.resize(text.size() * 2);
    }
    if (!replace)
        return RunStep(FileStep::RenameNoReplace,
                       [&] { return ::symlink(text.c_str(), target.c_str()); }) == 0
                   ? 0
                   : errno;
    // A link of a temporary name, renamed over the target in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = DirectoryOf(target) + "/tmp" + RandomSuffix();
        if (::symlink(text.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const int error = RenameOver(temp, target);
        if (error) ::unlink(temp.c_str());
        return error;
    }
    return EEXIST;
}

bool LinkLeadsNowhere(const std::string& path) {
    char first = 0;
    if (::readlink(path.c_str(), &first, 1) != 1 || first == '/') return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}
