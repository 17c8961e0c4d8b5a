// Writing a file in place, for a file whose identity a new inode could not keep (an owner or
// group the writer may not give, a second name, an attribute it may not set): its old bytes are
// first kept durably in the state directory, then the file is written, flushed and cut to its
// new length, so that its inode, owner, names and ACLs stay. A failure puts the old bytes back;
// a kill leaves them in the state directory, and the next start puts them back or says where
// they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fileidentity.h"

// Makes the regular file at path hold exactly bytes, writing into the file itself. Returns 0
// with written set to the identity of the file written, or the errno of the step that failed:
// the file then holds its old bytes (the state directory's refusal, ENOENT when there is none,
// comes before anything was written).
int WriteInPlace(const std::string& path, std::string_view bytes, FileIdentity& written);

// A write in place that a killed run left unfinished.
struct InterruptedWrite {
    std::string Path;    // the file that was being written
    std::string KeptIn;  // where its old bytes still are; "" when the file is whole again
    bool PutBack = false;  // its old bytes were put back (a half-written file)
};

// Finishes the writes in place of processes that have ended: a file that holds its new or its
// old bytes whole is left so; a half-written one gets its old bytes back. A file that is gone
// or was replaced since keeps its old bytes in the state directory, named in KeptIn. Returns
// each write that needs a word to the user (put back, or kept).
std::vector<InterruptedWrite> RecoverInterruptedWrites();
