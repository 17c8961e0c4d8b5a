// A file's extended attributes (user.*, security.*, trusted.*, and the POSIX ACLs stored as
// system.posix_acl_access and system.posix_acl_default) carried over to another file, as far
// as the system lets this process set them.
#pragma once

#include <string>

// Gives the file open as toFd every extended attribute of the file at fromPath, with the same
// value, and takes away an access ACL that fromPath lacks (one inherited from a directory's
// default ACL). Returns true when toFd has them all afterwards; false when one could not be
// read, set or taken away (the others are carried over all the same). A file system without
// extended attributes on both sides has nothing to carry.
bool CopyExtendedAttributes(const std::string& fromPath, int toFd);
