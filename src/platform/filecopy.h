// Writing a user's files safely: a copy that goes to a temporary file beside its target and is
// flushed before it is renamed into place, a rename that never replaces, the same-file test by
// device and inode, and the seam through which tests make each of these steps fail.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

// The steps of writing files that can fail; tests name them to fail one on purpose.
enum class FileStep {
    OpenSource,
    CreateTemp,
    Read,
    Write,
    SyncFile,
    CloseFile,
    Rename,           // a rename that may replace its target
    RenameNoReplace,  // the system's rename-without-replacing
    Link,             // the hard link that stands in for it where the system lacks it
    Unlink,
    MakeDirectory,
};

// Called before each step with its name: 0 lets the step run, an errno makes it fail with that
// error as if the system had refused it. Cleaning up after a failure is never refused.
using FileFaultHook = std::function<int(FileStep)>;
// Installs hook for every following step; an empty function removes it.
void SetFileFaultHook(FileFaultHook hook);
// The error the hook asks step to fail with, or 0 (always 0 without a hook).
int InjectedFault(FileStep step);

// Renames from to to only when to does not exist. Returns 0, EEXIST when something is there,
// or the errno of the refusal (EXDEV across file systems). Where the file system has no
// rename-without-replacing, a hard link and an unlink do the same.
int RenameNoReplace(const std::string& from, const std::string& to);

// Renames from to to, replacing whatever file has that name in one step. Returns 0 or the errno.
int RenameOver(const std::string& from, const std::string& to);
// Removes the directory entry at path. Returns 0 or the errno.
int RemoveFile(const std::string& path);

// Whether a and b are one file (same device and inode, links followed), whatever the paths.
bool SameFileOnDisk(const std::string& a, const std::string& b);

// Creates dir/tmpXXXXXX (six random letters and digits) exclusively with the given mode, less
// the umask. Sets name; returns the descriptor, or -1 with errno set.
int CreateTempFile(const std::string& dir, mode_t mode, std::string& name);
// Writes all of bytes. Returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes);
// Flushes a directory's entries to disk, as far as its file system allows; a rename is only
// durable after this. Failures are not reported: the rename itself has been done.
void SyncDirectory(const std::string& dir);

// The directory part of path ("." for a bare name, "/" for a name in the root).
std::string DirectoryOf(const std::string& path);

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
