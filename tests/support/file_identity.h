// What the tests of a file's identity share: a POSIX ACL written as the bytes the system keeps
// in system.posix_acl_access (so that the tests do not read ACLs the way the code under test
// copies them), an extended attribute's value, and a file given everything a replace must keep.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <string>

constexpr char kAccessAcl[] = "system.posix_acl_access";

// One entry of an ACL: ACL_USER_OBJ 0x01, ACL_USER 0x02, ACL_GROUP_OBJ 0x04, ACL_GROUP 0x08,
// ACL_MASK 0x10, ACL_OTHER 0x20; the permission bits r 4, w 2, x 1.
struct AclEntry {
    std::uint16_t Tag;
    std::uint16_t Perm;
    std::uint32_t Id = 0xFFFFFFFF;  // the user or group of ACL_USER and ACL_GROUP
};

// The ACL as the kernel stores it: version 2, then each entry, little-endian, in tag order.
inline std::string AclBytes(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.Tag, 2);
        put(e.Perm, 2);
        put(e.Id, 4);
    }
    return bytes;
}

// The team's ACL of the tests: the owner rw, the owning group r only, group 4242 rw, others r;
// the mask rw is what the mode's group bits show.
inline std::string TeamAcl() {
    return AclBytes({{0x01, 6}, {0x04, 4}, {0x08, 6, 4242}, {0x10, 6}, {0x20, 4}});
}

// The value of attribute name of path, or "(none)".
inline std::string AttributeOf(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

inline bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

inline struct stat StatusOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}
