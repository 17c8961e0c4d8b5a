// Fuzzes the matcher with patterns and texts of any bytes: plain and Regular FindInText, the
// prepared matcher with Case off, and the compiler. Checks that results stay inside the text,
// that folding equals lower-casing, that plain search agrees with a naive search, and that
// Regular search agrees with a naive matcher that tries every start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "search/bytescan.h"
#include "search/criteria.h"
#include "search/matcher.h"
#include "support/naive_matcher.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(FoldByte(static_cast<std::uint8_t>(c)));
    return out;
}

void CheckFound(std::string_view text, std::ptrdiff_t pos, int length, bool regular) {
    if (pos < 0) return;
    const std::size_t end = text.find('\0');
    Check(static_cast<std::size_t>(pos) < std::min(end, text.size()));
    Check(length >= 1 && length <= (regular ? matcher::LengthCap : 1 << 20));
    Check(static_cast<std::size_t>(pos) + static_cast<std::size_t>(length) <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    UseScanLevel(static_cast<ScanLevel>(data[0] % 3));
    const std::size_t patternLength = std::min<std::size_t>(data[1] % 140, size - 2);
    const std::string_view pattern(reinterpret_cast<const char*>(data + 2), patternLength);
    const std::string_view text(reinterpret_cast<const char*>(data + 2 + patternLength),
                                size - 2 - patternLength);
    for (int regular : {0, int{TextRegular}}) {
        int length = 0;
        const std::ptrdiff_t pos = FindInText(text, pattern, regular, length);
        CheckFound(text, pos, length, regular != 0);
        if (regular == 0) {
            const std::string_view hay = text.substr(0, text.find('\0'));
            const std::string_view needle = pattern.substr(0, pattern.find('\0'));
            const std::size_t want = needle.empty() ? std::string_view::npos : hay.find(needle);
            Check(pos == (want == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(want)));
        } else if (std::string compiled; CompilePattern(pattern, compiled) > 0) {
            int naiveLength = 0;
            Check(pos == NaiveMatchPattern(text, compiled, naiveLength));
            Check(length == naiveLength);
        }
        TextMatcher folded;
        PrepareMatcher(folded, pattern, regular);
        int foldedLength = 0;
        const std::ptrdiff_t foldedPos = FindNext(folded, text, foldedLength);
        int loweredLength = 0;
        const std::ptrdiff_t loweredPos =
            FindInText(Lower(text), Lower(pattern), regular, loweredLength);
        Check(foldedPos == loweredPos);
        Check(foldedPos < 0 || foldedLength == loweredLength);
    }
    std::string compiled;
    const int result = CompilePattern(pattern, compiled);
    Check(result >= -1 && result <= static_cast<int>(matcher::CompiledLimit));
    Check(compiled.size() <= matcher::CompiledLimit);
    if (result > 0) {
        int length = 0;
        CheckFound(text, MatchPattern(text, compiled, length), length, true);
    }
    return 0;
}
