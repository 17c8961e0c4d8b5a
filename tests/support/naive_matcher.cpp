// The naive Regular matcher: an attempt from each start in turn, every element tested anew.
#include "support/naive_matcher.h"

#include <algorithm>
#include <string>

namespace {

bool IsSeparatorByte(unsigned char c) {
    return (c >= 9 && c <= 13) || c == ' ' || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

std::string_view UpToNul(std::string_view s) {
    return s.substr(0, std::min(s.find('\0'), s.size()));
}

}  // namespace

std::ptrdiff_t NaiveMatchPattern(std::string_view text, std::string_view compiled, int& length) {
    length = 0;
    const std::string_view t = UpToNul(text);
    const std::string_view p = UpToNul(compiled);
    if (t.empty() || p.empty()) return -1;
    const std::size_t n = t.size();
    std::size_t pos = 0;
    std::size_t pc = 0;
    std::ptrdiff_t start = -1;
    bool escape = false;
    std::string recorded;  // the characters of the element before, for a repeat
    bool negated = false;  // the element before was a negated set
    for (;;) {
        if (pc >= p.size()) {  // the end of the pattern
            if (start < 0) return -1;
            length = static_cast<int>(std::min<std::size_t>(pos - start, 128));
            return start;
        }
        const char c = p[pc];
        bool restart = false;
        if (!escape && c == '\\') {
            escape = true;
            ++pc;
            continue;
        }
        if (!escape && (c == '*' || c == '@')) {
            if (start < 0) return -1;
            std::size_t k = 0;
            while (pos + k < n && (recorded.find(t[pos + k]) != std::string::npos) != negated) ++k;
            if (c == '@' && k == 0) {
                restart = true;
            } else {
                pos += k;
                ++pc;
                recorded.assign(1, c);
                negated = false;
            }
        } else if (!escape && c == ']') {
            return -1;
        } else {
            std::string members;
            bool negate = false;
            bool separator = false;
            std::size_t after = pc + 1;
            if (!escape && c == '[') {  // a set that is not well formed fails wherever it is
                const std::size_t close = p.find(']', pc + 1);
                if (close == std::string_view::npos || close == pc + 1) {
                    length = -1;
                    return -1;
                }
                negate = p[pc + 1] == '!';
                members = p.substr(pc + 1 + (negate ? 1 : 0), close - pc - 1 - (negate ? 1 : 0));
                if (members.empty()) return -1;
                if (negate) members += "\r\n";
                after = close + 1;
            } else if (!escape && (c == '<' || c == '>')) {
                separator = true;
            }
            // An element that needs a text character.
            if (pos >= n) return -1;
            const bool any = !escape && c == '?';
            if (escape || (!any && !separator && c != '[')) members.assign(1, c);
            const auto matches = [&](char x) {
                if (any) return true;
                if (separator) return IsSeparatorByte(static_cast<unsigned char>(x));
                return (members.find(x) != std::string::npos) != negate;
            };
            if (start < 0) {
                std::size_t q = pos;
                if (separator) {
                    while (q < n && !IsSeparatorByte(static_cast<unsigned char>(t[q]))) ++q;
                    if (q >= n) return -1;
                    while (q < n && IsSeparatorByte(static_cast<unsigned char>(t[q]))) ++q;
                    if (q >= n) return -1;
                    --q;
                } else {
                    while (q < n && !matches(t[q])) ++q;
                    if (q >= n) return -1;
                }
                start = static_cast<std::ptrdiff_t>(q);
                pos = q + 1;
            } else if (matches(t[pos])) {
                ++pos;
            } else {
                restart = true;
            }
            if (!restart) {
                pc = after;
                recorded = any || separator ? std::string(1, c) : members;
                negated = negate;
                if (escape) recorded.assign(1, c);
            }
        }
        escape = false;
        if (restart) {
            pos = static_cast<std::size_t>(start) + 1;
            start = -1;
            pc = 0;
        }
    }
}
