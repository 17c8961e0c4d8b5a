// Packing a last-write time into the 16-bit date and time of a found-file record, and its
// ISO 8601 form.
#include "platform/filetime.h"

#include <cstdio>
#include <cstdlib>

PackedDateTime PackFileTime(std::time_t lastWrite) {
    std::tm tm{};
    if (!localtime_r(&lastWrite, &tm)) return PackedDateTime{};
    int year = tm.tm_year + 1900;
    if (year < 1980) return PackedDateTime{static_cast<std::uint16_t>((1 << 5) | 1), 0};
    if (year > 2107) {
        // The last second the packed fields can hold.
        return PackedDateTime{static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
                              static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29)};
    }
    PackedDateTime packed;
    packed.Date =
        static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    packed.Time =
        static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return packed;
}

std::string LocalIsoTime(std::time_t when) {
    std::tm tm{};
    if (!localtime_r(&when, &tm)) return std::string();
    const long offset = tm.tm_gmtoff / 60;  // minutes east of UTC
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}
