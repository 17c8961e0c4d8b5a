// Directory enumeration with the visibility rules of the walk: hidden entries (names that
// begin with ".") and system entries (anything that is neither a regular file nor a directory,
// and directories that are mount points of pseudo file systems) are never seen; a symbolic
// link to a regular file is that file; a link to a directory is never seen.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

enum class EntryKind { File, Directory };

struct DirEntry {
    std::string Name;
    EntryKind Kind = EntryKind::File;
};

// Reads the entries of one directory in the order the file system gives them.
class DirReader {
  public:
    explicit DirReader(const std::string& dir);
    // Opens name inside the open directory parentFd (or dir itself when parentFd is -1), which
    // spares the system the lookup of the whole path.
    DirReader(int parentFd, const std::string& name, const std::string& dir);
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

// All visible entries of one directory, read at once, with the directory kept open so that its
// files can be examined and opened relative to it.
struct DirListing {
    DirListing() = default;
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    // Size and last-write time of a file entry (a link's target). False when the file vanished
    // or cannot be examined.
    bool FileInfo(const std::string& name, std::uint64_t& size, std::time_t& lastWrite) const;

    std::string Path;
    int Fd = -1;  // the open directory, -1 when it could not be read
    std::vector<DirEntry> Entries;
};

// Reads the entries of dir in the order the file system gives them. A directory that cannot be
// read gives no entries. With a parent listing, dir is opened relative to it by its name.
void ReadDirListing(const std::string& dir, DirListing& listing, const DirListing* parent = nullptr,
                    const std::string& name = std::string());

// Whether dir lies on a pseudo file system (proc, sysfs, cgroup, ...), where reading can block
// or never end.
bool IsPseudoFileSystem(const std::string& dir);
