// Moving files to the freedesktop.org trash with POSIX calls only.
#include "platform/trash.h"

#include "platform/filesteps.h"
#include "platform/mounts.h"
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// A trash directory and whether it is the home trash.
struct TrashDirectory {
    std::string Dir;
    bool Home = false;
};

// info/NAME.trashinfo must fit in a directory entry.
constexpr std::size_t kMaxTrashName = NAME_MAX - sizeof(".trashinfo") + 1;

bool DeviceOf(std::string path, dev_t& device) {
    for (;;) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            device = info.st_dev;
            return true;
        }
        if (errno != ENOENT || path == "/" || path.empty()) return false;
        path = DirectoryOf(path);
    }
}

// A trash directory at a top directory may be used when it is a real directory (no link) of
// this user's, made now when missing.
int OwnTrashDirectory(const std::string& dir) {
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        if (errno != ENOENT) return errno;
        if (int error = MakeDirectories(dir)) return error;
        if (::lstat(dir.c_str(), &info) != 0) return errno;
    }
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    return info.st_uid == ::getuid() ? 0 : EPERM;
}

// The mount point of the mount dir lies on, from the mount table: for a bind mount that is where
// it is mounted, which the device number cannot tell (the mount and its source share one).
// The last mount listed at a path is the one that covers the others.
std::string MountTop(const std::string& dir) {
    std::string top;
    for (const MountPoint& mount : ListMounts()) {
        const std::string& path = mount.Path;
        const bool inside = path == "/" || dir == path ||
                            (dir.size() > path.size() && dir.compare(0, path.size(), path) == 0 &&
                             dir[path.size()] == '/');
        if (inside && path.size() >= top.size()) top = path;
    }
    return top;
}

// The highest directory above dir on the same file system.
std::string TopDirectory(std::string dir, dev_t device) {
    while (dir != "/") {
        const std::string parent = DirectoryOf(dir);
        struct stat info {};
        if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device) break;
        dir = parent;
    }
    return dir;
}

// The trashes that may take a file in directory realDir on device, in the order to try them:
// the home trash when it lies on the same file system, then those of the top directory, for
// when the home trash cannot be made or a rename into it is refused all the same (across two
// mounts of one file system).
std::vector<TrashDirectory> Candidates(const std::string& realDir, dev_t device) {
    const std::string home = HomeTrashDirectory();
    dev_t homeDevice = 0;
    std::vector<TrashDirectory> trashes;
    if (!home.empty() && DeviceOf(home, homeDevice) && homeDevice == device)
        trashes.push_back({home, true});
    std::string top = MountTop(realDir);
    if (top.empty()) top = TopDirectory(realDir, device);
    const std::string uid = std::to_string(::getuid());
    // An administrator's shared .Trash counts only when no one can have planted it as a link
    // and the sticky bit keeps users out of each other's directories.
    const std::string shared = JoinPath(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX))
        trashes.push_back({shared + "/" + uid, false});
    trashes.push_back({JoinPath(top, ".Trash-" + uid), false});
    return trashes;
}

// The name a file takes in the trash on the n-th try: the name itself, then "stem.n.ext", cut
// where needed (at a character's start) so that its record's name fits.
std::string TrashName(const std::string& name, int n) {
    std::string stem = name, extension;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    const std::string suffix = (n > 1 ? "." + std::to_string(n) : std::string()) + extension;
    const std::size_t room = kMaxTrashName - suffix.size();
    if (stem.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem.resize(cut);
    }
    return stem + suffix;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = {};
    if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Writes the record in full to a temporary file, flushes it and gives it its name, so that
// no one ever reads half a record. Returns 0, EEXIST when the name is taken, or the errno.
int WriteRecord(const std::string& infoDir, const std::string& infoName, const std::string& text) {
    TempFile temp;
    int error = temp.Create(infoDir, 0600);
    if (!error) error = temp.Write(text);
    if (!error) error = temp.Flush();
    if (!error) error = temp.Place(infoDir + "/" + infoName, false);
    return error;
}

// Result 0 when this trash cannot be used (it could not be made, or lies on another file
// system after all), -1 when the file could not be moved, 1 when it lies in the trash.
TrashResult TrashInto(const TrashDirectory& trash, const std::string& path,
                      const std::string& realPath) {
    const std::string files = trash.Dir + "/files", info = trash.Dir + "/info";
    if (int error = trash.Home ? MakeDirectories(trash.Dir) : OwnTrashDirectory(trash.Dir))
        return {0, error, {}};
    for (const std::string& dir : {files, info})
        if (int error = MakeDirectories(dir)) return {0, error, {}};
    const std::string record = "[Trash Info]\nPath=" + EscapeTrashPath(realPath) +
                               "\nDeletionDate=" + DeletionDate() + "\n";
    const std::string name = realPath.substr(realPath.rfind('/') + 1);
    for (int n = 1; n < 10000; ++n) {
        const std::string trashName = TrashName(name, n);
        const std::string trashed = files + "/" + trashName;
        struct stat taken {};
        if (::lstat(trashed.c_str(), &taken) == 0) continue;  // a file whose record was lost
        const std::string infoPath = info + "/" + trashName + ".trashinfo";
        int error = WriteRecord(info, trashName + ".trashinfo", record);
        if (error == EEXIST) continue;
        if (error) return {-1, error, {}};
        error = RenameNoReplace(path, trashed);
        if (error == 0) {
            SyncDirectory(files);
            SyncDirectory(DirectoryOf(path));
            return {1, 0, trashed};
        }
        ::unlink(infoPath.c_str());
        if (error == EEXIST) continue;
        return {error == EXDEV ? 0 : -1, error, {}};
    }
    return {-1, EEXIST, {}};
}

}  // namespace

std::string HomeTrashDirectory() {
    // Relative values of the variables are to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return JoinPath(home, ".local/share/Trash");
    return std::string();
}

std::string EscapeTrashPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' ||
                           c == '~' || c == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

TrashResult MoveToTrash(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {-1, errno, {}};
    char realDir[PATH_MAX];
    if (!::realpath(DirectoryOf(path).c_str(), realDir)) return {-1, errno, {}};
    const std::string realPath = JoinPath(realDir, path.substr(path.rfind('/') + 1));
    TrashResult result{0, 0, {}};
    for (const TrashDirectory& trash : Candidates(realDir, info.st_dev)) {
        // A trash that cannot take the file (Result 0) hands it to the next one.
        result = TrashInto(trash, path, realPath);
        if (result.Result != 0) return result;
    }
    return result;
}
