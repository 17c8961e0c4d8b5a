// What tells one version of a file from another without reading it: its device and inode,
// its size, its last-write time and its status-change time. Programs can set a file's
// last-write time back (cp -p, touch -r), never its status-change time, which every write,
// rename and change of owner or mode moves on.
#pragma once

#include <sys/stat.h>

#include <cstdint>

struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::int64_t ChangedSeconds = 0;
    std::int64_t ChangedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev),    static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),    static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec), static_cast<std::int64_t>(info.st_ctim.tv_sec),
            static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
}
