// Opening files and directories by paths of any length, and opening a file to read only when it
// is a regular file, without ever blocking on a FIFO or a device.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/fd.h"

// Opens path with open(2)'s flags (O_CLOEXEC is added), relative to dirFd when path is
// relative. A path longer than the system's limit is opened a piece at a time, each piece
// relative to the directory opened before it, so that no length of path is refused. On failure
// the result is not valid and errno says why.
UniqueFd OpenPath(const std::string& path, int flags, int dirFd = AT_FDCWD);

// stat(2) of path, whatever its length; false with errno set on failure.
bool StatPath(const std::string& path, struct stat& info);

// A file opened for reading, with its size and last-write time.
struct RegularFile {
    UniqueFd Fd;  // not valid when the file could not be opened or is not a regular file
    std::uint64_t Size = 0;
    std::time_t LastWrite = 0;
    bool NotRegular = false;  // it exists and opened, but is a directory, FIFO, device, ...
    int Error = 0;            // errno of a failed open
};

// The flags a file is opened with to be read: never blocking (a name that is a FIFO must not
// hang the reader), never becoming the controlling terminal.
int ReadOnlyNonBlocking();

// Keeps fd (just opened with ReadOnlyNonBlocking) only when it is a regular file.
RegularFile TakeRegularFile(UniqueFd fd);
// Opens path to read it, when it is a regular file; a link is followed.
RegularFile OpenRegularFile(const std::string& path);
