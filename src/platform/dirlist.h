// Directory enumeration with the visibility rules of the walk: hidden entries (names that
// begin with ".") and system entries (anything that is neither a regular file nor a directory,
// and directories that are mount points of pseudo file systems) are never seen; a symbolic
// link to a regular file is that file; a link to a directory is never seen.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <ctime>
#include <string>

enum class EntryKind { File, Directory };

struct DirEntry {
    std::string Name;
    EntryKind Kind = EntryKind::File;
};

// Reads the entries of one directory in the order the file system gives them.
class DirReader {
  public:
    explicit DirReader(const std::string& dir);
    ~DirReader();
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;

    bool IsOpen() const { return m_dir != nullptr; }
    // The next visible entry. Returns false at the end (or when the directory could not be
    // read at all).
    bool Next(DirEntry& entry);
    // Size and last-write time of a file entry just returned (a link's target). Returns false
    // when the file vanished or cannot be examined.
    bool FileInfo(const std::string& name, std::uint64_t& size, std::time_t& lastWrite) const;
    int Fd() const;

  private:
    DIR* m_dir = nullptr;
    std::string m_path;
};

// Whether dir lies on a pseudo file system (proc, sysfs, cgroup, ...), where reading can block
// or never end.
bool IsPseudoFileSystem(const std::string& dir);
