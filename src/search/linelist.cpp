// The Line List builder: counting and recording the occurrences of one chunk, line numbers,
// the entry texts " %5.5u: ..." and "*%5.5u: ...", and the context window for EditView.
#include "search/linelist.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/limits.h"
#include "search/criteria.h"
#include "search/matcher.h"
#include "search/scanner.h"

namespace {

bool IsLetterOrDigit(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || static_cast<unsigned char>((u | 0x20) - 'a') < 26;
}

void Report(Scanner& scanner, const std::string& text) {
    if (scanner.Errors != nullptr) scanner.Errors->ReportError(text);
}

// The end of the line text that holds pos: its line feed, less a carriage return just before
// it; a 0 byte ends it too, as it ends the text of the chunk.
std::size_t LineTextEnd(std::string_view chunk, std::size_t lineStart, std::size_t pos) {
    std::size_t end = chunk.find('\n', pos);
    if (end == std::string_view::npos) end = chunk.size();
    if (end > lineStart && chunk[end - 1] == '\r') --end;
    const void* nul = std::memchr(chunk.data() + pos, 0, end > pos ? end - pos : 0);
    if (nul != nullptr)
        end = static_cast<std::size_t>(static_cast<const char*>(nul) - chunk.data());
    return std::max(end, pos);
}

// The next occurrence of one matcher's text from an offset on. A plain text's occurrence is
// kept while the offset has not passed it (the first one from any offset before it is the same);
// a pattern is looked for afresh from each offset, as its matches depend on where it starts.
struct NextHit {
    explicit NextHit(const TextMatcher& matcher) : Matcher(matcher) {}
    const TextMatcher& Matcher;
    std::size_t Pos = 0;
    int Length = 0;
    bool Found = false;
    bool None = false;  // nothing from the last offset on: none from any later one either
    bool Stopped = false;

    const NextHit* From(std::string_view chunk, std::size_t offset, StopCheck* stop) {
        if (!Matcher.Usable || None) return nullptr;
        if (Found && Pos >= offset && !Matcher.Regular) return this;
        const std::ptrdiff_t found = FindNext(Matcher, chunk.substr(offset), Length, stop);
        Stopped = found == matcher::Stopped;
        Found = found >= 0;
        None = !Found && !Matcher.Regular;
        Pos = offset + static_cast<std::size_t>(std::max<std::ptrdiff_t>(found, 0));
        return Found ? this : nullptr;
    }
};

// The one of two occurrences that begins first; the first one's when they begin together.
const NextHit* Earlier(const NextHit* a, const NextHit* b) {
    if (a == nullptr) return b;
    if (b == nullptr) return a;
    return b->Pos < a->Pos ? b : a;
}

}  // namespace

bool IsWholeWord(std::string_view chunk, std::size_t pos, std::size_t length) {
    if (pos > 0 && IsLetterOrDigit(chunk[pos - 1])) return false;
    const std::size_t after = pos + length;
    return after >= chunk.size() || !IsLetterOrDigit(chunk[after]);
}

bool LineListCollector::Append(const std::string& entry, const LineListItem& item) {
    if (Entries.size() >= RefuseFrom) return false;
    Entries.push_back({entry, item});
    return true;
}

std::int64_t FindMatches(Scanner& scanner, const TextMatcher& matcher, std::string_view chunk,
                         int options, const TextMatcher* alternate) {
    if (alternate != nullptr && !alternate->Usable) alternate = nullptr;
    if ((!matcher.Usable && alternate == nullptr) || chunk.empty()) return 0;
    // The line feed that ends a chunk begins no occurrence: the next chunk meets it again as
    // its leading line feed, and after the file's end it is the scanner's own.
    const std::size_t limit = chunk.back() == '\n' ? chunk.size() - 1 : chunk.size();
    std::int64_t count = 0;
    std::size_t offset = 0;
    NextHit first{matcher};
    std::optional<NextHit> second;
    if (alternate != nullptr) second.emplace(*alternate);
    while (offset < chunk.size()) {
        const NextHit* next = first.From(chunk, offset, scanner.Interrupt);
        if (second) next = Earlier(next, second->From(chunk, offset, scanner.Interrupt));
        if (first.Stopped || (second && second->Stopped)) {
            scanner.Stop = true;
            scanner.Interrupted = true;
            break;
        }
        if (next == nullptr) break;
        const std::size_t pos = next->Pos;
        const int length = next->Length;
        if (pos >= limit) break;
        const std::size_t matched = static_cast<std::size_t>(std::max(length, 1));
        if ((options & TextWord) == 0 || IsWholeWord(chunk, pos, matched)) {
            ++count;
            if (scanner.Mode == ScanMode::Search) {
                scanner.Stop = true;
                break;
            }
            if (scanner.Mode == ScanMode::LineList &&
                AddLineListEntry(scanner, chunk, pos, length) == 0) {
                scanner.Stop = true;
                break;
            }
        }
        offset = pos + matched;
    }
    return count;
}

int AddLineListEntry(Scanner& scanner, std::string_view chunk, std::size_t offset,
                     std::int64_t length) {
    if (scanner.LineListCount >= static_cast<std::int64_t>(limits::MaxLineListEntries)) {
        Report(scanner, "Line List full!");
        return 0;
    }
    // An occurrence that begins with the line feed ending the line before belongs to the
    // line after it: it is entered as if it began one byte later. Counting through that line
    // feed gives its line, and its line start is the byte after it.
    std::size_t pos = offset;
    if (chunk[pos] == '\n' && pos + 1 < chunk.size()) {
        ++pos;
        length = std::max<std::int64_t>(length - 1, 0);
    }
    const std::size_t lineStart =
        AdvanceLineCount(chunk, scanner.LineMark, offset, scanner.LineNumber);
    scanner.LineMark = lineStart;
    const auto column = static_cast<std::int64_t>(pos - lineStart);
    const std::size_t limit = limits::LineLengthLimit;
    char prefix[48];
    std::string entry;
    entry.reserve(limit);
    if (static_cast<std::int64_t>(limit) - length > 8 + column) {
        std::snprintf(prefix, sizeof prefix, " %5.5" PRId64 ": ", scanner.LineNumber);
        entry = prefix;
        entry.append(chunk.substr(lineStart, pos - lineStart));
    } else {
        std::snprintf(prefix, sizeof prefix, "*%5.5" PRId64 ": ...", scanner.LineNumber);
        entry = prefix;
    }
    const std::size_t end = LineTextEnd(chunk, lineStart, pos);
    if (entry.size() < limit)
        entry.append(chunk.substr(pos, std::min(end - pos, limit - entry.size())));
    if (entry.size() > limit) entry.resize(limit);
    if (const DecodedChunk* decoded = scanner.Decoded) {
        const SearchedText& text = decoded->Text;
        const auto at = [&](std::size_t i) {
            return static_cast<std::int64_t>(text.TextOffset(i));
        };
        const std::size_t end = std::min(pos + static_cast<std::size_t>(length), chunk.size());
        return AppendLineListItem(scanner, entry, at(pos) - at(lineStart),
                                  static_cast<std::int64_t>(text.EndOffset(end)) - at(pos));
    }
    return AppendLineListItem(scanner, entry, column, length);
}

int AppendLineListItem(Scanner& scanner, const std::string& entry, std::int64_t column,
                       std::int64_t length) {
    if (scanner.LineList != nullptr) {
        if (scanner.LineListCount == 0) scanner.LineList->BeginEntries();
        const LineListItem item{scanner.LineNumber, column, length};
        if (!scanner.LineList->Append(entry, item)) {
            Report(scanner, "Out of memory! Line List incomplete.");
            return 0;
        }
    }
    ++scanner.LineListCount;
    return 1;
}

std::size_t AdvanceLineCount(std::string_view text, std::size_t mark, std::size_t position,
                             std::int64_t& lineNumber) {
    if (position < mark || mark >= text.size()) return mark;
    position = std::min(position, text.size() - 1);
    const std::size_t n = position - mark + 1;
    const std::size_t breaks = CountLineBreaks(text.data() + mark, n);
    if (breaks == 0) return mark;
    lineNumber += static_cast<std::int64_t>(breaks);
    const void* last = memrchr(text.data() + mark, '\n', n);
    return static_cast<std::size_t>(static_cast<const char*>(last) - text.data()) + 1;
}

std::size_t CountLineBreaks(const char* start, std::size_t n) {
    return static_cast<std::size_t>(std::count(start, start + n, '\n'));
}

int ShowContextWindow(Scanner& scanner, std::string_view chunk, std::size_t start, bool lastChunk) {
    if (scanner.EditView == nullptr) return 0;
    const ContextWindow& window = scanner.Context;
    start = std::min(start, chunk.size());
    std::size_t p = start;
    std::size_t selectedStart = start;
    for (std::int64_t i = 0; i < window.LineCount && p < chunk.size(); ++i) {
        if (window.FirstLine + i == window.SelectedLine) selectedStart = p;
        const std::size_t lf = chunk.find('\n', p);
        p = lf == std::string_view::npos ? chunk.size() : lf + 1;
    }
    std::size_t end = p;
    if (lastChunk && end == chunk.size() && end > start) --end;  // the scanner's own line feed
    std::string_view text = chunk.substr(start, end - start);
    std::size_t lineOffset = selectedStart - start;
    if (const DecodedChunk* decoded = scanner.Decoded) {
        // The file's own bytes of the window's lines, which the entry's column counts.
        const auto at = [&](std::size_t i) { return std::size_t{decoded->Text.Offsets[i]}; };
        text = decoded->Raw.substr(at(start), at(end) - at(start));
        lineOffset = at(selectedStart) - at(start);
    }
    const std::size_t selection =
        std::min(text.size(),
                 lineOffset + static_cast<std::size_t>(std::max<std::int64_t>(window.Column, 0)));
    const std::size_t length =
        std::min(text.size() - selection,
                 static_cast<std::size_t>(std::max<std::int64_t>(window.Length, 0)));
    const std::optional<TextEncoding> encoding =
        scanner.Mark.Length != 0 ? std::optional(scanner.Mark.Encoding) : std::nullopt;
    scanner.EditView->ShowText(text, encoding, selection, length);
    return 1;
}
