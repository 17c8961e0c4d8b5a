// The file text scanner: reads a file in chunks of at most 61440 bytes, each ending at a line
// feed, and looks for the search text in them, in one of three modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/host.h"

enum class ScanMode { Closed = 0, Search = 1, Context = 2, LineList = 3 };

// The scanner's state that outlives one call, and the sinks its modes report to.
struct Scanner {
    ScanMode Mode = ScanMode::Search;
    ErrorReporter* Errors = nullptr;  // the scanner's messages; required
};

// The number of occurrences found (search mode stops at 1); 1 for an empty text without the
// file being opened; 0 when the path is empty, the file cannot be opened, or on failure.
std::int64_t ScanFile(Scanner& scanner, const std::string& path, std::string_view text,
                      int options);
