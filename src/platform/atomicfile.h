// Replacing a file's whole content in one step: the new bytes go to a temporary file beside
// the target, which is flushed to disk and then renamed over it, so that a crash or a failure
// never leaves half a file and the old content stays until the new one is in place.
#pragma once

#include <string>
#include <string_view>

#include "platform/fileidentity.h"

// What a replace did. Result is 1 when path now holds the new bytes, 0 when path was left as
// it was (and no temporary file remains); Error is then the errno of the step that failed.
// Written is the identity of the file written, when Result is 1.
struct ReplaceResult {
    int Result = 0;
    int Error = 0;
    FileIdentity Written;
};

// Makes path hold exactly bytes. The temporary file ("tmp" and six random characters) is
// made in the directory of the file replaced, written in full, fsync'ed, given the permission
// bits (and, where the system allows, the owner) of the file it replaces, renamed over it, and
// the directory is fsync'ed. A new file gets 0644 less the umask. A symbolic link is followed:
// the file it points to is replaced and the link stays. Only regular files are replaced: a
// directory fails with EISDIR, any other kind of entry with EINVAL. The directory must exist.
ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes);
