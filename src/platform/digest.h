// SHA-256 digests of file contents, as lower-case hex: what tells whether a file still holds
// the bytes a run wrote into it. OpenSSL's implementation, which uses the CPU's SHA
// instructions where there are any.
#pragma once

#include <string>
#include <string_view>

// The digest of bytes: 64 hex digits.
std::string DigestOf(std::string_view bytes);

// The digest of the whole content of the regular file at path, read through one descriptor.
// Returns 0, or the errno of the open or a read (ENOENT when the file is gone).
int DigestOfFile(const std::string& path, std::string& digest);
