// The one-pass walk from Line List items to shown ranges.
#include "fileview/foundtext.h"

#include <algorithm>
#include <cstring>

namespace {

// A position in the text known both as a byte offset and as a shown offset, always at the
// start of a character; it only moves forward.
struct Cursor {
    std::string_view Bytes;
    TextEncoding Encoding;
    std::size_t Byte = 0;
    std::size_t Shown = 0;

    // Moves to the start of the character that holds byte offset target (target >= Byte).
    void MoveTo(std::size_t target) {
        const std::string_view rest = Bytes.substr(Byte);
        const std::size_t units = ShownOffsetOf(rest, Encoding, target - Byte, Round::Down);
        Byte += ByteOffsetOf(rest, Encoding, units, Round::Down);
        Shown += units;
    }
};

}  // namespace

std::vector<ShownOccurrence> ShownOccurrences(std::string_view bytes, TextEncoding encoding,
                                              std::int64_t firstLine,
                                              std::span<const LineListItem> items) {
    std::vector<ShownOccurrence> out;
    out.reserve(items.size());
    Cursor cursor{bytes, encoding};
    std::int64_t line = firstLine;  // the line that begins at lineStart
    std::size_t lineStart = 0;
    for (const LineListItem& item : items) {
        if (item.Line < line) {  // out of file order: walk again from the top
            cursor = Cursor{bytes, encoding};
            line = firstLine;
            lineStart = 0;
        }
        bool inText = item.Line >= line;
        while (inText && line < item.Line) {
            const void* lf = std::memchr(bytes.data() + lineStart, '\n', bytes.size() - lineStart);
            if (lf == nullptr) {
                inText = false;
                break;
            }
            lineStart = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
            ++line;
        }
        if (!inText) {
            out.push_back({});
            continue;
        }
        const std::size_t start =
            std::min(bytes.size(),
                     lineStart + static_cast<std::size_t>(std::max<std::int64_t>(item.Column, 0)));
        const std::size_t end = std::min(
            bytes.size(), start + static_cast<std::size_t>(std::max<std::int64_t>(item.Length, 0)));
        if (cursor.Byte > start) cursor = Cursor{bytes, encoding};
        cursor.MoveTo(start);
        const TextRange local = ShownRangeOf(bytes.substr(cursor.Byte), encoding,
                                             {start - cursor.Byte, end - cursor.Byte});
        out.push_back({true, {cursor.Shown + local.Start, cursor.Shown + local.End}});
    }
    return out;
}
