// The record of named temporary files: while a temporary file has a name beside a user's file
// (a copy waiting for "Save all files?", a copy that has no unnamed form on its file system),
// it stands in this process's list in the state directory, so that the next start removes
// what a killed run left. The list is written without a flush: it is there for a process that
// was killed or logged out, and a system that lost its page cache has lost the unflushed
// temporary file's name too.
#pragma once

#include <string>

// Adds path, the file open as fd, to the record. Returns 0, or the errno when it could not be
// recorded (no state directory): the file itself is good all the same.
int RecordTemporaryFile(const std::string& path, int fd);
// Takes path out of the record once it was renamed into place or removed.
void ForgetTemporaryFile(const std::string& path);

// Removes every file recorded by a process that has ended and is still the file recorded (same
// device and inode, a name beginning with "tmp"), and the lists. Returns how many it removed.
int RemoveLeftTemporaryFiles();
