// Copying a user's file safely: the copy goes to a temporary file beside its target and is
// flushed before it is renamed into place (platform/filesteps.h), by the kernel's own copy
// where it can (a reflink, copy_file_range) with the holes of a sparse file kept; symbolic
// links copied as links; and the same-file test by device and inode.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// Whether a and b are one file (same device and inode, links followed), whatever the paths.
bool SameFileOnDisk(const std::string& a, const std::string& b);

// Opens path for reading a copy: a regular file only (links followed), never blocking on a
// FIFO or a device. Returns the descriptor, or -1 with errno set (EINVAL for what is not a
// regular file); mode receives the file's permission bits.
int OpenCopySource(const std::string& path, mode_t& mode);

// How a copy ended.
enum class CopyFailure {
    None,      // the target holds the copy
    Create,    // the temporary file beside the target could not be made
    Transfer,  // reading the source, writing or flushing the copy failed
    Place,     // the copy could not be renamed to the target's name
    Stopped,   // the progress said stop: the target is as it was
};
struct CopyResult {
    CopyFailure Failure = CopyFailure::None;
    int Error = 0;  // the errno of the step that failed
};

// Told how far a copy has come, between the pieces it copies; returns false to stop it.
class CopyProgress {
  public:
    virtual ~CopyProgress() = default;
    virtual bool Copied(std::uint64_t done, std::uint64_t total) = 0;
};

// Copies the file open as sourceFd to target. The bytes go to a temporary file in the target's
// directory, created with mode less the umask and given the source's modification time, flushed
// to disk and renamed to target: over an existing target when replace is set, else only while
// nothing has that name (EEXIST otherwise). A symbolic link at target is replaced itself, never
// the file it points to. The data is cloned where the file system shares blocks, else copied
// by the kernel piece by piece, holes left holes. After a failure or a stop target is as it was
// and no temporary file remains.
CopyResult CopyToFile(int sourceFd, mode_t mode, const std::string& target, bool replace,
                      CopyProgress* progress = nullptr);

// Makes a symbolic link at target with the text of the link at source (as the system's move
// does across file systems): over an existing target when replace is set, else only while
// nothing has that name. Returns 0 or the errno.
int CopyLink(const std::string& source, const std::string& target, bool replace);

// Whether the symbolic link at path is relative and leads nowhere.
bool LinkLeadsNowhere(const std::string& path);
