// Replacing a file through a temporary file and a rename (platform/filesteps.h), or in place
// where a new file could not keep what the old one is (platform/inplace.h).
#include "platform/atomicfile.h"

#include "platform/inplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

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
    if (int error = FinalPath(path, target.Path)) return error;
    if (::stat(target.Path.c_str(), &target.Info) != 0) return errno == ENOENT ? 0 : errno;
    target.Exists = true;
    if (S_ISDIR(target.Info.st_mode)) return EISDIR;
    return S_ISREG(target.Info.st_mode) ? 0 : EINVAL;
}

ReplaceResult InPlace(const Target& target, std::string_view bytes) {
    ReplaceResult result{1, 0, {}};
    if (int error = WriteInPlace(target.Path, bytes, result.Written)) return Failed(error);
    return result;
}

}  // namespace

ReplaceWay ChooseReplaceWay(const struct stat& info, const TempFile::Kept& kept) {
    // A second name would keep the old inode, and with it the old content.
    if (info.st_nlink > 1) return ReplaceWay::InPlace;
    return kept.All() ? ReplaceWay::Rename : ReplaceWay::InPlace;
}

int CheckWriteAccess(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    // A file its owner made read-only stays so, also for an owner whom the system would let
    // write all the same (root).
    return info.st_uid == ::geteuid() && (info.st_mode & S_IWUSR) == 0 ? EACCES : 0;
}

ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return Failed(ENOENT);
    Target target;
    if (int error = FindTarget(path, target)) return Failed(error);
    if (target.Exists && ChooseReplaceWay(target.Info, {}) == ReplaceWay::InPlace)
        return InPlace(target, bytes);
    TempFile temp;
    // An existing file's content may be private: its copy stays owner-only until its own
    // bits are given to it.
    if (int error = temp.Create(DirectoryOf(target.Path), target.Exists ? 0600 : 0644))
        return Failed(error);
    // The identity first, so that no bytes are written for a file that must be written in place.
    if (target.Exists) {
        TempFile::Kept kept;
        if (int error = temp.TakeIdentity(target.Path, target.Info, kept)) return Failed(error);
        if (ChooseReplaceWay(target.Info, kept) == ReplaceWay::InPlace)
            return InPlace(target, bytes);
    }
    int error = temp.Write(bytes);
    if (!error) error = temp.Flush();
    if (!error) error = temp.Place(target.Path, true);
    if (error) return Failed(error);
    return ReplaceResult{1, 0, IdentityOf(temp.Status())};
}
