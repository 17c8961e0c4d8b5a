// The file halves of the editor's load and save: a file read whole within the editor's limit,
// the identity of the version read, the test whether another program has changed it since,
// and the save through the atomic replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/limits.h"
#include "platform/atomicfile.h"
#include "platform/fileidentity.h"

// Why a load failed.
enum LoadFailure : int {
    LoadCannotOpen = -1,  // Error tells why
    LoadNotAFile = -2,    // a directory, FIFO, device or socket
    LoadTooLarge = -3,    // more than the size asked for, or asked for more than EditorLimit
    LoadCannotRead = -4,  // Error tells why
};

struct LoadedFile {
    std::string Bytes;
    FileIdentity Identity;  // of the version read, taken before the read
    int Error = 0;          // errno of a failed open or read
};

// Reads the whole regular file at path, which may hold at most maxSize bytes; maxSize itself
// may be at most EditorLimit. The open never blocks (a FIFO or device is refused, not waited
// for). A file found to hold more than maxSize bytes is refused, never cut short, so that a
// save can never shorten it. Returns 1, or a LoadFailure with loaded.Bytes empty.
int LoadEditFile(const std::string& path, std::uint64_t maxSize, LoadedFile& loaded);

// 0 when the file at path is still the version identity describes (same device, inode, size,
// modification and status-change time), 1 when it was changed, replaced or removed since: also
// by a program that set the size and modification time back as they were.
int DiskFileChanged(const std::string& path, const FileIdentity& identity);

// Makes bytes the whole content of path with ReplaceFileAtomically (platform/atomicfile.h):
// the old content stays until the new one is flushed and in its place, an existing file keeps
// its owner, group, names, extended attributes and permission bits, and a failure leaves no
// temporary file. An existing file
// that this process may not write is refused (EACCES, or EROFS on a read-only file system),
// as the editor asks of a target before it replaces it. Gives what the replace gives.
ReplaceResult SaveEditFile(const std::string& path, std::string_view bytes);
