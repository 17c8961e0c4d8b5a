// The Regular pattern matcher written straight from its description, character by character
// over the compiled pattern, with no program of elements and no skipped restarts: slow, and
// plainly right, to check the matcher against (tests and fuzzers).
#pragma once

#include <cstddef>
#include <string_view>

// As MatchPattern: the start of the first match of compiled in text, or -1; length gets its
// length capped at 128, or -1 when the match failed on a malformed set.
std::ptrdiff_t NaiveMatchPattern(std::string_view text, std::string_view compiled, int& length);
