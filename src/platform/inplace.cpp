// Writing a file in place behind a durable copy of its old bytes, and finishing what a killed
// run left. The copy is one locked file of the state directory's "backup": a header line, the
// file's device, inode, old and new size and the new bytes' hash, its path, then the old bytes.
#include "platform/inplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sstream>

#include "platform/fd.h"
#include "platform/filefaults.h"
#include "platform/filesteps.h"
#include "platform/statedir.h"

namespace {

constexpr char kSub[] = "backup";
constexpr char kKeptSub[] = "kept";
constexpr char kMagic[] = "vaskor in-place 1\n";

std::uint64_t Hash(std::string_view bytes) {
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

int WriteAllAt(int fd, std::string_view bytes) {
    for (off_t offset = 0; !bytes.empty();) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

// Makes the open file hold exactly bytes: written from its start, cut to their length, flushed.
// Through the seam: step Write (or Restore) fails after half the bytes, as a disk that fills.
int Overwrite(int fd, std::string_view bytes, FileStep step) {
    if (const int error = InjectedFault(step)) {
        (void)WriteAllAt(fd, bytes.substr(0, bytes.size() / 2));
        return error;
    }
    if (int error = WriteAllAt(fd, bytes)) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    if (step == FileStep::Restore) return ::fsync(fd) == 0 ? 0 : errno;
    return RunStep(FileStep::Flush, [&] { return ::fsync(fd); }) == 0 ? 0 : errno;
}

struct Header {
    std::uint64_t Device = 0, Inode = 0, OldSize = 0, NewSize = 0, NewHash = 0;
    std::string Path;
    std::size_t OldStart = 0;  // where the old bytes begin in the backup
};

std::string HeaderText(const struct stat& info, std::string_view bytes, const std::string& path) {
    return kMagic + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
           std::to_string(info.st_size) + " " + std::to_string(bytes.size()) + " " +
           std::to_string(Hash(bytes)) + "\n" + std::to_string(path.size()) + ":" + path + "\n";
}

bool ParseHeader(const std::string& text, Header& header) {
    const std::size_t magic = sizeof kMagic - 1;
    if (text.compare(0, magic, kMagic) != 0) return false;
    const std::size_t lineEnd = text.find('\n', magic);
    if (lineEnd == std::string::npos) return false;
    std::istringstream numbers(text.substr(magic, lineEnd - magic));
    std::size_t length = 0;
    if (!(numbers >> header.Device >> header.Inode >> header.OldSize >> header.NewSize >>
          header.NewHash))
        return false;
    const std::size_t colon = text.find(':', lineEnd + 1);
    if (colon == std::string::npos) return false;
    std::istringstream(text.substr(lineEnd + 1, colon - lineEnd - 1)) >> length;
    if (length == 0 || colon + 1 + length + 1 > text.size()) return false;
    header.Path = text.substr(colon + 1, length);
    header.OldStart = colon + 1 + length + 1;
    // A copy cut short was never flushed whole, so the file was never touched.
    return text.size() - header.OldStart == header.OldSize;
}

// Moves a copy whose file is gone or was replaced out of the way of the next starts.
std::string SetAside(StateFile& backup) {
    std::string dir;
    if (MakeStateDirectory(kKeptSub, dir) != 0) return backup.Path();
    const std::string kept = dir + backup.Path().substr(backup.Path().rfind('/'));
    return RenameNoReplace(backup.Path(), kept) == 0 ? kept : backup.Path();
}

}  // namespace

int WriteInPlace(const std::string& path, std::string_view bytes, FileIdentity& written) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return errno;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    std::string old;
    if (int error = ReadAllAt(fd.Get(), old)) return error;
    StateFile backup;
    int error = backup.Create(kSub, ".old");
    if (!error) error = InjectedFault(FileStep::Backup);
    if (!error) error = backup.Append(HeaderText(info, bytes, path) + old);
    if (!error) error = backup.Sync();
    if (error) {
        backup.Remove();
        return error;
    }
    error = Overwrite(fd.Get(), bytes, FileStep::Write);
    if (error == 0) {
        if (::fstat(fd.Get(), &info) != 0) error = errno;
        written = IdentityOf(info);
        backup.Remove();
        return error;
    }
    // The old bytes go back; only when that fails too do they stay in the state directory,
    // where the next start finds them.
    if (Overwrite(fd.Get(), old, FileStep::Restore) == 0) backup.Remove();
    return error;
}

std::vector<InterruptedWrite> RecoverInterruptedWrites() {
    std::vector<InterruptedWrite> told;
    for (StateFile& backup : ClaimLeftStateFiles(kSub)) {
        std::string text;
        Header header;
        if (backup.ReadAll(text) != 0) continue;
        if (!ParseHeader(text, header)) {
            backup.Remove();
            continue;
        }
        const std::string_view old = std::string_view(text).substr(header.OldStart);
        UniqueFd fd(::open(header.Path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat info {};
        std::string now;
        if (!fd || ::fstat(fd.Get(), &info) != 0 || info.st_dev != header.Device ||
            info.st_ino != header.Inode || ReadAllAt(fd.Get(), now) != 0) {
            told.push_back({header.Path, SetAside(backup), false});
            continue;
        }
        const bool whole = (now.size() == header.NewSize && Hash(now) == header.NewHash) || now == old;
        if (!whole && Overwrite(fd.Get(), old, FileStep::Restore) != 0) {
            told.push_back({header.Path, SetAside(backup), false});
            continue;
        }
        backup.Remove();
        if (!whole) told.push_back({header.Path, "", true});
    }
    return told;
}
