// Fuzzes the reading of dates: any text in any [intl] order and separator. Checks that the
// verdict is CheckDate's, that a date written by FormatDate reads back as the same date, and
// that a range accepted is in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "search/criteria.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameDate(const SearchDate& a, const SearchDate& b) {
    return CompareDates(a, b) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    IntlSettings intl;
    intl.iDate = data[0] % 4;
    intl.sDate = static_cast<char>(data[1]);
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t cut = rest.find('\0');
    const std::string_view fromText = rest.substr(0, cut);
    const std::string_view toText = cut == std::string_view::npos ? "" : rest.substr(cut + 1);

    const ParsedDate parsed = ParseDate(fromText, intl);
    Check(parsed.Check >= 0 && parsed.Check <= 2);
    Check(parsed.Check == CheckDate(parsed.Date));
    const bool plainSeparator =
        intl.sDate != ' ' && intl.sDate != 0 && (intl.sDate < '0' || intl.sDate > '9');
    if (parsed.Readable && parsed.Check != 0 && plainSeparator && parsed.Date.Year >= 1980 &&
        parsed.Date.Year <= 2079) {
        const ParsedDate again = ParseDate(FormatDate(&parsed.Date, intl), intl);
        Check(again.Readable && SameDate(again.Date, parsed.Date));
    }

    SearchDate from, to;
    const int range = ParseDateRange(fromText, toText, intl, from, to);
    Check(range >= -2 && range <= 1);
    if (range == 1) {
        Check(CompareDates(from, to) <= 0);
        Check(CheckDate(to) != 0);
    }
    return 0;
}
