// The one-pass walk from Line List items to shown ranges.
#include "fileview/foundtext.h"

#include <algorithm>
#include <cstring>

namespace {

// A position in the text known both as a byte offset and as a shown offset, always at the
// start of a character; it only moves forward.
struct Cursor {
    std::string_view Bytes;
    TextFormat Format;
    std::size_t Byte = 0;
    std::size_t Shown = 0;

    // Moves to the start of the character that holds byte offset target (target >= Byte).
    void MoveTo(std::size_t target) {
        // The rest of the text has no mark: the cursor stands past it already.
        const TextFormat rest{Format.Encoding, Format.LineEnd, Format.Bom && Byte == 0};
        const std::string_view bytes = Bytes.substr(Byte);
        const std::size_t units = ShownOffsetOf(bytes, rest, target - Byte, Round::Down);
        Byte += ByteOffsetOf(bytes, rest, units, Round::Down);
        Shown += units;
    }
};

}  // namespace

std::vector<ShownOccurrence> ShownOccurrences(std::string_view bytes, TextFormat format,
                                              std::int64_t firstLine,
                                              std::span<const LineListItem> items) {
    std::vector<ShownOccurrence> out;
    out.reserve(items.size());
    const std::size_t textStart = ByteOffsetOfLine(bytes, format, 1);  // after the mark
    Cursor cursor{bytes, format};
    std::int64_t line = firstLine;  // the line that begins at lineStart
    std::size_t lineStart = textStart;
    for (const LineListItem& item : items) {
        if (item.Line < line) {  // out of file order: walk again from the top
            cursor = Cursor{bytes, format};
            line = firstLine;
            lineStart = textStart;
        }
        bool inText = item.Line >= line;
        while (inText && line < item.Line) {
            const std::size_t next = NextLineStart(bytes, format, lineStart);
            if (next == std::string_view::npos) {
                inText = false;
                break;
            }
            lineStart = next;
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
        if (cursor.Byte > start) cursor = Cursor{bytes, format};
        cursor.MoveTo(start);
        const TextFormat rest{format.Encoding, format.LineEnd, format.Bom && cursor.Byte == 0};
        const TextRange local =
            ShownRangeOf(bytes.substr(cursor.Byte), rest, {start - cursor.Byte, end - cursor.Byte});
        out.push_back({true, {cursor.Shown + local.Start, cursor.Shown + local.End}});
    }
    return out;
}
