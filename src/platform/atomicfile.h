// Replacing a file's whole content in one step: the new bytes go to a temporary file beside
// the target, which is flushed to disk and then renamed over it, so that a crash or a failure
// never leaves half a file and the old content stays until the new one is in place.
#pragma once

#include <string>
#include <string_view>

#include "platform/fileidentity.h"
#include "platform/filesteps.h"

// What a replace did. Result is 1 when path now holds the new bytes, 0 when path was left as
// it was (and no temporary file remains); Error is then the errno of the step that failed.
// Written is the identity of the file written, when Result is 1.
struct ReplaceResult {
    int Result = 0;
    int Error = 0;
    FileIdentity Written;
};

// How a replace writes an existing file. A new file (a rename over the old one) unless it could
// not keep the old one's identity: then the file itself, in place (platform/inplace.h).
enum class ReplaceWay { Rename, InPlace };

// Makes path hold exactly bytes. The temporary file (unnamed, or "tmp" and six random
// characters) is made in the directory of the file replaced, written in full, fsync'ed, given
// the identity of the file it replaces (TempFile::TakeIdentity), renamed over it, and the
// directory is fsync'ed. A file with more than one name, or whose owner, group or extended
// attributes the new file could not take, is written in place instead, so that its inode stays
// with all of them. A new file gets 0644 less the umask. A symbolic link is followed: the file
// it points to is replaced and the link stays. Only regular files are replaced: a directory
// fails with EISDIR, any other kind of entry with EINVAL. The directory must exist.
ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Which way ReplaceFileAtomically takes for the existing regular file at path (links
// followed) whose status is info, and, with a temporary file already made beside it, after
// giving it the file's identity. Rename when the temporary file kept all of it.
ReplaceWay ChooseReplaceWay(const struct stat& info, const TempFile::Kept& kept);

// EACCES (or EROFS) when the existing file at path may not be written by this process, or when
// it is this process's own file and its owner's write bit is off, as an editor asks of a file
// before it replaces it; else 0. A file that is not there may be made.
int CheckWriteAccess(const std::string& path);
