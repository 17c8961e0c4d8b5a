// Copying extended attributes with the system's own calls (listxattr, getxattr, fsetxattr):
// the raw value of system.posix_acl_access is the ACL itself, which the kernel checks, and
// setting it sets the group bits of the file's mode from the ACL's mask.
#include "platform/attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

bool Unsupported(int error) {
    return error == ENOTSUP || error == ENOSYS;
}

// The names, or false when they cannot be listed (a file system without them gives none).
template <typename List>
bool Names(List list, std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return Unsupported(errno);
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
        if (got < 0) return Unsupported(errno);
        for (std::size_t pos = 0; pos < static_cast<std::size_t>(got);) {
            const std::size_t end = buffer.find('\0', pos);
            names.push_back(buffer.substr(pos, end - pos));
            pos = end + 1;
        }
        return true;
    }
}

template <typename Get>
bool Value(Get get, std::string& value) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return false;
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

}  // namespace

bool CopyExtendedAttributes(const std::string& fromPath, int toFd) {
    std::vector<std::string> from, to;
    const char* path = fromPath.c_str();
    if (!Names([&](char* b, std::size_t n) { return ::listxattr(path, b, n); }, from)) return false;
    if (!Names([&](char* b, std::size_t n) { return ::flistxattr(toFd, b, n); }, to)) return false;
    bool all = true;
    for (const std::string& name : from) {
        std::string value, present;
        if (!Value([&](void* b, std::size_t n) { return ::getxattr(path, name.c_str(), b, n); },
                   value)) {
            all = false;
            continue;
        }
        // A label the system gave the new file already (security.selinux) need not be set.
        if (Value([&](void* b, std::size_t n) { return ::fgetxattr(toFd, name.c_str(), b, n); },
                  present) &&
            present == value)
            continue;
        if (::fsetxattr(toFd, name.c_str(), value.data(), value.size(), 0) != 0) all = false;
    }
    const bool inherited = std::find(to.begin(), to.end(), kAccessAcl) != to.end() &&
                           std::find(from.begin(), from.end(), kAccessAcl) == from.end();
    if (inherited && ::fremovexattr(toFd, kAccessAcl) != 0) all = false;
    return all;
}
