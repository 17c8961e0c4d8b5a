// The scanner's readers of a file's chunks, one per kind of file (bytes, UTF-16), and the
// context steps they share.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "search/scanner.h"

// The context steps for one chunk (a line feed, its lines, a line feed) that begins at
// chunkStart in the file: the window shown, or next set to where the following chunk is to be
// read. Returns true when the scan ends with it.
bool ContextChunk(Scanner& scanner, off_t& next, const std::string& path, std::string_view chunk,
                  off_t chunkStart, bool lastChunk);

// Reads and searches the chunks of a UTF-16 file (scanner.Mark says which) after its mark, as
// the byte reader does: chunks of whole units cut after their last line feed unit, each decoded
// to UTF-8 for the matcher, with the Line List's columns and lengths and the context window in
// the file's bytes. Returns the occurrences counted.
std::int64_t ScanUtf16Chunks(Scanner& scanner, char* buffer, const ChunkSource& source,
                             const std::string& path, std::size_t readSize, int options);
