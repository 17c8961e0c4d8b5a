// Combo-box histories.
#include "search/history.h"

#include <algorithm>

#include "platform/ascii.h"

void AddToHistory(std::vector<std::string>& history, std::size_t limit, std::string_view text) {
    const auto same = [&](const std::string& entry) { return EqualNoCase(entry, text); };
    if (std::any_of(history.begin(), history.end(), same)) return;
    if (history.size() == limit && !history.empty()) history.pop_back();
    history.insert(history.begin(), std::string(text));
}
