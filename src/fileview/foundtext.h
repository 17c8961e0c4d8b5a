// Where the Line List's occurrences lie in the text EditView shows: the scanner counts lines
// after line feeds and gives columns and lengths in bytes of the file; EditView counts UTF-16
// units of its decoded text. This maps the one to the other in a single walk over the bytes.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/textfile.h"
#include "search/linelist.h"

struct ShownOccurrence {
    bool Found = false;  // false: the item's line is not in the text
    TextRange Range;     // UTF-16 offsets into the shown text
};

// For each item, the shown range of its occurrence in bytes (a text in format whose first line
// is file line firstLine): the line's start plus the column, for the length, a character cut by
// the range taken whole. Items are walked in the order given; the walk is one pass over the
// bytes when they come in file order, as the Line List has them.
std::vector<ShownOccurrence> ShownOccurrences(std::string_view bytes, TextFormat format,
                                              std::int64_t firstLine,
                                              std::span<const LineListItem> items);
