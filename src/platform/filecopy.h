// Copying a user's file safely: the copy goes to a temporary file beside its target and is
// flushed before it is renamed into place (platform/filesteps.h); and the same-file test by
// device and inode.
#pragma once

#include <sys/types.h>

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
};
struct CopyResult {
    CopyFailure Failure = CopyFailure::None;
    int Error = 0;  // the errno of the step that failed
};

// Copies everything that can be read from sourceFd to target. The bytes go to a temporary file
// in the target's directory, created with mode less the umask (the copy's time is the current
// one), flushed to disk and renamed to target: over an existing target when replace is set,
// else only while nothing has that name (EEXIST otherwise). A symbolic link at target that
// points to a file is followed when replacing: the file is replaced and the link stays. After
// a failure target is as it was and no temporary file remains.
CopyResult CopyToFile(int sourceFd, mode_t mode, const std::string& target, bool replace);
