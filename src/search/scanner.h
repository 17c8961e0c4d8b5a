// The file text scanner: reads a file in chunks of at most 61440 bytes, each ending at a line
// feed, and looks for the search text in them, in one of three modes: search (is it there at
// all), line list (one Line List entry per occurrence) and context (a window of lines).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "platform/textfile.h"
#include "search/host.h"
#include "search/linelist.h"
#include "search/matcher.h"

enum class ScanMode { Closed = 0, Search = 1, Context = 2, LineList = 3 };

// The lines a context scan shows: FirstLine (at least 1) and LineCount lines from it, and
// the selected entry's line, column and length, which end up selected in EditView.
struct ContextWindow {
    std::int64_t FirstLine = 1;
    std::int64_t LineCount = 1;
    std::int64_t SelectedLine = 1;
    std::int64_t Column = 0;
    std::int64_t Length = 0;
};

// A chunk of a UTF-16 file as the matcher reads it: Text holds a line feed, the chunk's text in
// UTF-8 and, after the last chunk, the scanner's own line feed; its offsets are bytes of Raw,
// the chunk's own bytes in the file (from its first unit).
struct DecodedChunk {
    SearchedText Text;
    std::string_view Raw;
};

// The scanner's state that outlives one call, and the sinks its modes report to.
struct Scanner {
    ScanMode Mode = ScanMode::Search;
    ErrorReporter* Errors = nullptr;   // the scanner's messages; required
    StopCheck* Interrupt = nullptr;    // asked during long scans whether to give up; optional
    bool FileViewExists = false;       // line numbers are counted across chunks only then
    LineListSink* LineList = nullptr;  // line-list mode: where the entries go
    EditViewSink* EditView = nullptr;  // context mode: the text pane, nullptr when none
    ContextWindow Context;             // context mode: set before the scan
    std::size_t ChunkSize = limits::TextBufferSize;  // the largest read; tests lower it
    bool MapLargeFiles = true;  // search mode reads a large file from its map; tests turn it off

    // Reset at the start of every scan. After a line-list scan with a FileView, LineNumber
    // is the number of lines of the file.
    std::int64_t LineNumber = 0;
    std::int64_t LineListCount = 0;
    bool Stop = false;
    bool Interrupted = false;  // the scan was given up on Interrupt's word
    std::size_t LineMark = 0;  // start of the line of the last position counted, in the chunk
    ByteOrderMark Mark;        // the file's byte-order mark (Length 0 when it has none)
    // While a UTF-16 file is scanned, the chunk being searched; nullptr otherwise.
    const DecodedChunk* Decoded = nullptr;

    // Kept between calls so that a search allocates nothing per file; ChunkBuffer places the
    // chunks in it.
    std::vector<char> m_buffer;
    TextMatcher m_matcher;
    // The search text in windows-1252, also looked for in a file without a byte-order mark;
    // not Usable when the text is ASCII or windows-1252 cannot hold it.
    TextMatcher m_alternate;
    DecodedChunk m_decoded;
    std::string m_matcherText;
    int m_matcherOptions = -1;
};

// The scanner's chunk buffer of at least size bytes, with byte 1 (where a chunk's text is read
// to) on a page boundary, as the page-cache pages it is copied from are; nullptr when there is
// not the memory for it.
char* ChunkBuffer(Scanner& scanner, std::size_t size);

// The number of occurrences found (search mode stops at 1); 1 for an empty text without the
// file being opened; 0 when the path is empty, the file cannot be opened or is not a regular
// file (it is opened without blocking, so a FIFO never hangs the scan), or on failure. A scan
// that Interrupt gave up gives what it counted so far.
std::int64_t ScanFile(Scanner& scanner, const std::string& path, std::string_view text,
                      int options);
// ScanFile on a file the caller has opened for reading and whose size it knows; path names it
// in messages. The descriptor stays open. A large file in search mode is read from its memory
// map; should it lose pages or change its size meanwhile, it is read again by reads, so that
// the result is what reading it as it now is gives.
// With prefilled, the file's first prefilled bytes (at least a chunk's) are already where
// ReadFirstChunk put them, and are not read again.
std::int64_t ScanOpenFile(Scanner& scanner, int fd, std::uint64_t size, const std::string& path,
                          std::string_view text, int options, std::size_t prefilled = 0);

// The first read of a file whose size is not yet known: up to a chunk and two bytes more, into
// the scanner's buffer. Returns the count read, -1 on a read error or for want of memory; whole
// says whether that was the whole file (fewer bytes than asked for). A whole file is then
// scanned by ScanFirstChunk, any other by ScanOpenFile with prefilled set to the count.
ssize_t ReadFirstChunk(Scanner& scanner, int fd, bool& whole);
std::int64_t ScanFirstChunk(Scanner& scanner, std::size_t size, const std::string& path,
                            std::string_view text, int options);
// ScanOpenFile on a file whose size bytes are at data, with data[-1], data[size] and
// data[size + 1] free for the scan to write line feeds to.
std::int64_t ScanFileBytes(Scanner& scanner, char* data, std::size_t size, const std::string& path,
                           std::string_view text, int options);

class MappedFile;

// Where a scan's chunks come from: positioned reads of an open file of Size bytes (the first
// Prefilled of them already read into the chunk buffer), or its Size bytes in memory, read in
// place: a memory map (Map, which says whether its bytes can be trusted), or bytes read before.
struct ChunkSource {
    int Fd = -1;
    std::uint64_t Size = 0;
    const char* Bytes = nullptr;
    const MappedFile* Map = nullptr;
    std::size_t Prefilled = 0;
};
// Reads up to n bytes at offset with one positioned read: a regular file gives fewer only at its
// end, so asking for more than is left tells the end without a second read. Returns the count,
// or -1 on a read error.
ssize_t ReadAt(int fd, char* buffer, std::size_t n, std::uint64_t offset);

// Takes up to n bytes of the file from offset on, where the byte before them is a line feed
// (the scanner's own before the first chunk, the file's before the others): data gets their
// first byte, last whether the file ends with them. The first and the last chunk, and any
// chunk read, are put into buffer (of n + 3 bytes) from byte 1 on, with buffer[0] a line feed,
// so that the scanner can add its line feeds around them. Returns the count (0 at the end), or
// -1 on a read error.
ssize_t TakeChunk(const ChunkSource& source, char* buffer, std::size_t n, std::uint64_t offset,
                  const char*& data, bool& last);

// The search text as the scanner takes it: up to its first 0 byte, at most 127 characters.
std::string_view ScannedText(std::string_view text);
// "%s: Not a text file.\n Search not possible!": a chunk of a full read without a line feed.
std::string NotTextMessage(const std::string& path);
