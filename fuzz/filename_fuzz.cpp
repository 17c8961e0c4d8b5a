// Fuzzes the pattern-list reader and the file-name matcher: any list taken apart with any
// default type, each pattern matched against any name. Checks that the reader always ends,
// that its patterns are whole and their directories full paths, and that matching ignores
// letter case, treats a pattern without wild cards as the name itself, and lets "?" stand for
// any one character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "search/criteria.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

void CheckMatching(const std::string& pattern, const std::string& name) {
    const bool match = MatchFileName(pattern, name);
    Check(match == MatchFileName(AsciiLower(pattern), Upper(name)));
    if (pattern.find_first_of("*?") == std::string::npos)
        Check(match == EqualNoCase(pattern, name));
    if (name.find_first_of("*?") == std::string::npos && !name.empty()) {
        // The name with one of its characters made "?" is a pattern that matches it.
        std::string wild = name;
        wild[pattern.size() % name.size()] = '?';
        Check(MatchFileName(wild, name));
        Check(MatchFileName(name, name));
    }
    Check(MatchFileName("*.*", name));
    // "*" takes the name to just after its last dot: only a name without one, or ending in one.
    Check(MatchFileName("*", name) == (name.find('.') == std::string::npos || name.back() == '.'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // list NUL default-type NUL name
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t first = input.find('\0');
    const std::size_t second =
        first == std::string_view::npos ? first : input.find('\0', first + 1);
    if (second == std::string_view::npos) return 0;
    const std::string list(input.substr(0, first));
    const std::string defaultType(input.substr(first + 1, second - first - 1));
    const std::string name(input.substr(second + 1));

    PatternReader reader;
    NextPattern next = NextSearchPattern(reader, &list, defaultType, "/tmp");
    std::size_t taken = 0;
    while (next.Result != 0) {
        Check(++taken <= list.size());
        if (next.Result == 1) {
            Check(!next.FilePattern.empty() || defaultType.empty());
            Check(!next.Directory.empty() && next.Directory[0] == '/');
            CheckMatching(next.FilePattern, name);
        }
        next = NextSearchPattern(reader, nullptr, defaultType, "/tmp");
    }
    CheckMatching(list, name);
    return 0;
}
