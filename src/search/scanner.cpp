// The file text scanner: the chunked reads cut after their last line feed with the incomplete
// tail read again, the messages, and the context display's walk to its window. A file is
// opened once and read with positioned reads, or, for a large file searched on one thread, in
// place from its memory map: on the search's hot path every system call and every copy per
// file counts.
#include "search/scanner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/mappedfile.h"
#include "platform/openfile.h"
#include "platform/shownname.h"
#include "search/criteria.h"
#include "search/scanchunks.h"

namespace {

void Report(Scanner& scanner, const std::string& text) {
    if (scanner.Errors != nullptr) scanner.Errors->ReportError(text);
}

void ReportFault(Scanner& scanner, const std::string& text, ScanFault why) {
    if (scanner.Errors != nullptr) scanner.Errors->ReportScanFault(text, why);
}

// The file is no longer as it was mapped.
bool SizeChanged(int fd, std::uint64_t size) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != size;
}

// A search on one thread reads a large file from its map: the copy of every chunk out of the
// page cache costs more than the map's page faults.
constexpr std::uint64_t InPlaceFromChunks = 16;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void PrepareText(Scanner& scanner, std::string_view text, int options) {
    const int key = options & (TextCase | TextRegular);
    if (scanner.m_matcherOptions == key && scanner.m_matcherText == text) return;
    PrepareMatcher(scanner.m_matcher, text, key);
    std::string form;
    if (!IsAscii(text) && ConvertUtf8(text, TextEncoding::Windows1252, form))
        PrepareMatcher(scanner.m_alternate, form, key);
    else
        scanner.m_alternate = TextMatcher{};
    scanner.m_matcherText.assign(text);
    scanner.m_matcherOptions = key;
}

}  // namespace

bool ContextChunk(Scanner& scanner, off_t& next, const std::string& path, std::string_view chunk,
                  off_t chunkStart, bool lastChunk) {
    const ContextWindow& window = scanner.Context;
    const auto lines =
        static_cast<std::int64_t>(CountLineBreaks(chunk.data() + 1, chunk.size() - 1));
    if (scanner.LineNumber + lines < window.FirstLine) {  // the window lies further on
        scanner.LineNumber += lines;
        return lastChunk;
    }
    std::size_t start = 1;
    for (std::int64_t line = scanner.LineNumber + 1; line < window.FirstLine; ++line) {
        const std::size_t lf = chunk.find('\n', start);
        if (lf == std::string_view::npos) {
            Report(scanner, DisplayName(path) + ": Not a text file");
            return true;
        }
        start = lf + 1;
    }
    const std::int64_t lastLine = window.FirstLine + window.LineCount - 1;
    if (lastLine <= scanner.LineNumber + lines || lastChunk || start == 1) {
        ShowContextWindow(scanner, chunk, start, lastChunk);
        return true;
    }
    // Read on from the window's first line, so that the next chunk begins with it.
    const std::size_t inChunk =
        scanner.Decoded != nullptr ? scanner.Decoded->Text.Offsets[start] : start - 1;
    next = chunkStart + static_cast<off_t>(inChunk);
    scanner.LineNumber = window.FirstLine - 1;
    return false;
}

namespace {

// The first bytes could be a byte-order mark (a quick test before the exact one).
bool MayBeMarked(const char* data, std::size_t n) {
    return n >= 2 && static_cast<unsigned char>(data[0]) >= 0xEF;
}

// Reads and searches the chunks of the open file from offset from on. Returns the occurrences
// counted. A file that begins with a byte-order mark is searched after it, a UTF-16 one as its
// text.
std::int64_t ScanChunks(Scanner& scanner, char* buffer, const ChunkSource& source,
                        const std::string& path, std::size_t readSize, int options,
                        off_t from = 0) {
    buffer[0] = '\n';  // stands before the first line of every chunk
    std::int64_t count = 0;
    off_t next = from;
    bool warnedLongLines = false;
    for (;;) {
        const off_t chunkStart = next;
        const char* data = nullptr;
        bool lastChunk = false;
        const ssize_t got = TakeChunk(source, buffer, readSize,
                                      static_cast<std::uint64_t>(chunkStart), data, lastChunk);
        if (got == 0) break;
        if (got < 0) {
            ReportFault(scanner, "Unable to read file", ScanFault::Unreadable);
            break;
        }
        const auto n = static_cast<std::size_t>(got);
        if (chunkStart == 0 && MayBeMarked(data, n)) {
            const ByteOrderMark mark = DetectByteOrderMark({data, n});
            if (mark.Length != 0) {
                scanner.Mark = mark;
                if (IsUtf16(mark.Encoding))
                    return ScanUtf16Chunks(scanner, buffer, source, path, readSize, options);
                return ScanChunks(scanner, buffer, source, path, readSize, options,
                                  static_cast<off_t>(mark.Length));
            }
        }
        if (scanner.Interrupt && scanner.Interrupt->After(n)) {
            scanner.Interrupted = true;
            break;
        }
        scanner.LineMark = 0;
        next = chunkStart + static_cast<off_t>(n);
        std::size_t length = n + 2;
        if (lastChunk) {
            buffer[n + 1] = '\n';  // so that the last line ends with a line feed
            buffer[n + 2] = 0;
        } else {
            const void* lf = memrchr(data, '\n', n);
            if (lf == nullptr) {
                // Zeros where a mapped file lost its pages: the scan is done again by reads.
                if (source.Map != nullptr && source.Map->Faulted()) break;
                ReportFault(scanner, NotTextMessage(path), ScanFault::NotText);
                break;
            }
            length = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 2;
            const std::size_t tail = n + 1 - length;
            // The warning is about the Line List's entries, which are cut at 250 characters:
            // it is given only where a Line List is built, once for the file.
            if (tail > limits::LineLengthLimit && scanner.Mode == ScanMode::LineList &&
                !warnedLongLines) {
                Report(scanner,
                       DisplayName(path) + ": Lines longer than 253!\nLines will be truncated!");
                warnedLongLines = true;
            }
            // The incomplete line is read again at the start of the next chunk.
            next -= static_cast<off_t>(tail);
        }
        const std::string_view chunk(data - 1, length);
        if (scanner.Mode == ScanMode::Context && scanner.EditView != nullptr) {
            if (ContextChunk(scanner, next, path, chunk, chunkStart, lastChunk)) break;
            continue;
        }
        // Without a mark the file may be windows-1252, where the text has its other form.
        count += FindMatches(scanner, scanner.m_matcher, chunk, options,
                             scanner.Mark.Length == 0 ? &scanner.m_alternate : nullptr);
        // Lines counted up to the chunk's final line feed, which the next chunk counts as its
        // leading one.
        if (!scanner.Stop && scanner.FileViewExists && scanner.Mode != ScanMode::Search)
            AdvanceLineCount(chunk, scanner.LineMark, length - 2, scanner.LineNumber);
        if (lastChunk || scanner.Stop) break;
    }
    return count;
}

void StartScan(Scanner& scanner) {
    scanner.LineNumber = 0;
    scanner.LineListCount = 0;
    scanner.Stop = false;
    scanner.Interrupted = false;
    scanner.LineMark = 0;
    scanner.Mark = {};
    scanner.Decoded = nullptr;
}

}  // namespace

ssize_t ReadAt(int fd, char* buffer, std::size_t n, std::uint64_t offset) {
    for (;;) {
        const ssize_t r = ::pread(fd, buffer, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

ssize_t TakeChunk(const ChunkSource& source, char* buffer, std::size_t n, std::uint64_t offset,
                  const char*& data, bool& last) {
    data = buffer + 1;
    if (source.Bytes == nullptr) {
        const ssize_t got = offset == 0 && source.Prefilled >= n
                                ? static_cast<ssize_t>(n)
                                : ReadAt(source.Fd, buffer + 1, n, offset);
        last = got >= 0 && (static_cast<std::size_t>(got) < n ||
                            offset + static_cast<std::uint64_t>(got) >= source.Size);
        return got;
    }
    const auto size = static_cast<std::size_t>(source.Size);
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t got = at < size ? std::min(n, size - at) : 0;
    const char* from = source.Bytes + at;
    last = got < n || at + got >= size;
    // Read in place where the scan's line feeds need not be written around the chunk: where
    // the chunk already lies in the buffer, or follows a line feed and is not the last. The
    // bytes may lie in the buffer itself, further on.
    if (from != buffer + 1 && (at == 0 || last || from[-1] != '\n'))
        std::memmove(buffer + 1, from, got);
    else
        data = from;
    return static_cast<ssize_t>(got);
}

std::int64_t ScanFile(Scanner& scanner, const std::string& path, std::string_view text,
                      int options) {
    text = ScannedText(text);
    if (text.empty()) return 1;
    if (path.empty()) return 0;
    // One open serves both for the size and for reading: a file that cannot be opened gives 0
    // without a message.
    RegularFile file = OpenRegularFile(path);
    if (!file.Fd) return 0;
    return ScanOpenFile(scanner, file.Fd.Get(), file.Size, path, text, options);
}

char* ChunkBuffer(Scanner& scanner, std::size_t size) {
    // A copy whose destination lies a few bytes past its source's offset in the page stalls
    // on loads that seem to alias the stores just made (4K aliasing): reads into a buffer from
    // the allocator's alignment took twice the time of reads into a page-aligned one.
    constexpr std::size_t Page = 4096;
    if (scanner.m_buffer.size() < size + Page) {
        try {
            scanner.m_buffer.resize(size + Page);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    char* base = scanner.m_buffer.data();
    const auto skip = (Page - 1 - reinterpret_cast<std::uintptr_t>(base) % Page) % Page;
    return base + skip;
}

std::int64_t ScanOpenFile(Scanner& scanner, int fd, std::uint64_t size, const std::string& path,
                          std::string_view text, int options, std::size_t prefilled) {
    text = ScannedText(text);
    if (text.empty()) return 1;
    const std::size_t chunkSize = std::max<std::size_t>(scanner.ChunkSize, 1);
    const std::size_t readSize = size <= chunkSize ? static_cast<std::size_t>(size) + 2 : chunkSize;
    char* buffer = ChunkBuffer(scanner, readSize + 3);
    if (buffer == nullptr) {
        ReportFault(scanner, "Out of memory!", ScanFault::NoMemory);
        return 0;
    }
    PrepareText(scanner, text, options);
    if (scanner.MapLargeFiles && scanner.Mode == ScanMode::Search &&
        size >= InPlaceFromChunks * chunkSize) {
        const MappedFile map(fd, size);
        if (map.Valid()) {
            StartScan(scanner);
            const ChunkSource source{fd, map.Size(), map.Data(), &map};
            const std::int64_t count = ScanChunks(scanner, buffer, source, path, readSize, options);
            // A file that lost pages or changed its size while mapped is read as it is now.
            if (!map.Faulted() && !SizeChanged(fd, size)) return count;
            prefilled = 0;  // the map's first chunk took the buffer
        }
    }
    if (size <= chunkSize) prefilled = 0;  // read again: the file has changed since
    StartScan(scanner);
    const ChunkSource source{fd, size, nullptr, nullptr, prefilled};
    return ScanChunks(scanner, buffer, source, path, readSize, options);
}

ssize_t ReadFirstChunk(Scanner& scanner, int fd, bool& whole) {
    // The largest read ScanOpenFile asks for a file of a chunk or less: a file of that size is
    // whole in it, and a longer one gives the first chunk of its scan.
    const std::size_t n = std::max<std::size_t>(scanner.ChunkSize, 1) + 2;
    char* buffer = ChunkBuffer(scanner, n + 3);
    whole = false;
    if (buffer == nullptr) return -1;
    const ssize_t got = ReadAt(fd, buffer + 1, n, 0);
    whole = got >= 0 && static_cast<std::size_t>(got) < n;
    return got;
}

std::int64_t ScanFirstChunk(Scanner& scanner, std::size_t size, const std::string& path,
                            std::string_view text, int options) {
    const std::size_t chunkSize = std::max<std::size_t>(scanner.ChunkSize, 1);
    return ScanFileBytes(scanner, ChunkBuffer(scanner, chunkSize + 5) + 1, size, path, text,
                         options);
}

std::int64_t ScanFileBytes(Scanner& scanner, char* data, std::size_t size, const std::string& path,
                           std::string_view text, int options) {
    text = ScannedText(text);
    if (text.empty()) return 1;
    const std::size_t chunkSize = std::max<std::size_t>(scanner.ChunkSize, 1);
    const std::size_t readSize = size <= chunkSize ? size + 2 : chunkSize;
    PrepareText(scanner, text, options);
    StartScan(scanner);
    return ScanChunks(scanner, data - 1, ChunkSource{-1, size, data}, path, readSize, options);
}

std::string_view ScannedText(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), limits::SearchTextLimit));
}

std::string NotTextMessage(const std::string& path) {
    return DisplayName(path) + ": Not a text file.\n Search not possible!";
}
