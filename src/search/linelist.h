// The Line List builder: the loop over the occurrences in one scanner chunk, the whole-word
// test, the building of a Line List entry, line counting, and the context window put into
// EditView. The Line List and EditView are interfaces here, so the engine needs no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textcodec.h"

struct Scanner;
struct TextMatcher;

// The item data of a Line List entry, at full width: the occurrence's line (1 for the first),
// its byte offset from the start of that line and its length in bytes.
struct LineListItem {
    std::int64_t Line = 0;
    std::int64_t Column = 0;
    std::int64_t Length = 0;
};

// Where line-list mode puts its entries (LineView, or a collector).
class LineListSink {
  public:
    virtual ~LineListSink() = default;
    // Before the first entry of a scan; the list starts measuring its horizontal extent afresh.
    virtual void BeginEntries() {}
    // Adds entry at the end of the list. Returns false when the list refused it (no memory);
    // the scan then stops.
    virtual bool Append(const std::string& entry, const LineListItem& item) = 0;
};

// A Line List kept in memory, for the command-line tool and tests.
class LineListCollector : public LineListSink {
  public:
    struct Entry {
        std::string Text;
        LineListItem Item;
    };
    std::vector<Entry> Entries;
    std::size_t RefuseFrom = SIZE_MAX;  // entries from this index on are refused

    void BeginEntries() override { Entries.clear(); }
    bool Append(const std::string& entry, const LineListItem& item) override;
};

// FileView's text pane, as the context display uses it.
class EditViewSink {
  public:
    virtual ~EditViewSink() = default;
    // Replaces the pane's text with text, bytes of the file without its byte-order mark, and
    // selects selectionLength bytes from selectionStart (byte offsets into text, within it).
    // encoding is the one the file's mark declares; nullopt for a file without a mark, whose
    // text is UTF-8 when it is valid UTF-8, else windows-1252.
    virtual void ShowText(std::string_view text, std::optional<TextEncoding> encoding,
                          std::size_t selectionStart, std::size_t selectionLength) = 0;
};

// The Word test of the occurrence of length bytes at pos in chunk: neither the byte before it
// nor the one after it is a letter or digit (there is nothing before the chunk's first byte or
// after its last).
bool IsWholeWord(std::string_view chunk, std::size_t pos, std::size_t length);

// The number of occurrences counted in chunk, which begins with the line feed before its
// first line and ends with the line feed ending its last line (that one begins no
// occurrence). In search mode it stops at the first and sets the scanner's stop flag; in
// line-list mode every occurrence becomes an entry and a refused entry sets the stop flag; a
// search that the scanner's Interrupt gave up sets the stop flag and Interrupted. With an
// alternate (the search text in another encoding), an occurrence of either counts, in the
// order they stand in the chunk.
std::int64_t FindMatches(Scanner& scanner, const TextMatcher& matcher, std::string_view chunk,
                         int options, const TextMatcher* alternate = nullptr);

// Builds and adds the entry for the occurrence at offset in chunk. Returns 1, or 0 when the
// entry was refused ("Line List full!" after 1000 entries, or the list's own refusal). For a
// chunk decoded from UTF-16 (the scanner's Decoded), the entry's column and length are bytes of
// the file's chunk.
int AddLineListEntry(Scanner& scanner, std::string_view chunk, std::size_t offset,
                     std::int64_t length);

// Adds entry with its item data (the scanner's LineNumber, column and length) to the sink.
// Returns 1, or 0 after "Out of memory! Line List incomplete." when the list refused it.
int AppendLineListItem(Scanner& scanner, const std::string& entry, std::int64_t column,
                       std::int64_t length);

// Adds to lineNumber the line feeds of text[mark, position] and returns the start of the line
// that holds position (the byte after the last line feed at or before it, or mark when there
// is none in between). A position before mark changes nothing and returns mark.
std::size_t AdvanceLineCount(std::string_view text, std::size_t mark, std::size_t position,
                             std::int64_t& lineNumber);

// The number of line feed bytes among the n bytes from start.
std::size_t CountLineBreaks(const char* start, std::size_t n);

// Puts the context window that begins at chunk[start] into the scanner's EditView, with the
// selected entry's occurrence selected: for a chunk decoded from UTF-16, the file's own bytes
// of those lines. lastChunk says that chunk's final line feed is the scanner's own, not the
// file's. Returns 1 when a text was shown, 0 without an EditView.
int ShowContextWindow(Scanner& scanner, std::string_view chunk, std::size_t start, bool lastChunk);
