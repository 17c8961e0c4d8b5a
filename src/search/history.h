// The histories of the combo boxes (search texts, directories, patterns, find and replace
// texts): newest first, without duplicates, up to a limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Puts text at the top of history unless an entry equal to it, ASCII letter case aside, is
// already there (that entry then keeps its place). A history of exactly limit entries loses
// its last one first; a longer one (filled from elsewhere) is not trimmed.
void AddToHistory(std::vector<std::string>& history, std::size_t limit, std::string_view text);
