// Directory enumeration with the visibility rules of the walk: hidden entries (names that
// begin with ".") and system entries (anything that is neither a regular file nor a directory,
// and directories that are mount points of pseudo file systems) are never seen; a symbolic
// link to a regular file is that file; a link to a directory is never seen.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/fd.h"

enum class EntryKind { File, Directory };

struct DirEntry {
    std::string Name;
    EntryKind Kind = EntryKind::File;
};

// All visible entries of one directory, read at once, with the directory kept open so that its
// files can be examined and opened relative to it.
struct DirListing {
    // Size and last-write time of a file entry (a link's target). False when the file vanished
    // or cannot be examined.
    bool FileInfo(const std::string& name, std::uint64_t& size, std::time_t& lastWrite) const;

    std::string Path;
    UniqueFd Fd;  // the open directory; not valid when it could not be read
    std::vector<DirEntry> Entries;
};

// Reads the entries of dir in the order the file system gives them. A directory that cannot be
// read gives no entries. With a parent listing, dir is opened relative to it by its name.
void ReadDirListing(const std::string& dir, DirListing& listing, const DirListing* parent = nullptr,
                    const std::string& name = std::string());

// Whether dir lies on a pseudo file system (proc, sysfs, cgroup, ...), where reading can block
// or never end.
bool IsPseudoFileSystem(const std::string& dir);
