// Replacing a file through a temporary file and a rename (platform/filesteps.h).
#include "platform/atomicfile.h"

#include "platform/filesteps.h"

#include <sys/stat.h>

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

// Everything from the first write to the rename. Sets written to the identity of the file put
// in place.
int WriteAndPlace(TempFile& temp, const Target& target, std::string_view bytes,
                  FileIdentity& written) {
    if (int error = temp.Write(bytes)) return error;
    if (int error = temp.Flush()) return error;
    if (target.Exists)
        if (int error = temp.TakeOwnerAndMode(target.Info)) return error;
    struct stat info {};
    if (::fstat(temp.Fd(), &info) != 0) return errno;
    written = IdentityOf(info);  // a rename changes neither inode nor modification time
    return temp.Place(target.Path, true);
}

}  // namespace

ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return Failed(ENOENT);
    Target target;
    if (int error = FindTarget(path, target)) return Failed(error);
    TempFile temp;
    // An existing file's content may be private: its copy stays owner-only until its own
    // bits are given to it.
    if (int error = temp.Create(DirectoryOf(target.Path), target.Exists ? 0600 : 0644))
        return Failed(error);
    ReplaceResult result{1, 0, {}};
    if (int error = WriteAndPlace(temp, target, bytes, result.Written)) return Failed(error);
    return result;
}
