// Packed file dates and times: a last-write time turned into the 16-bit date and time fields
// of a found-file record, in local time, clamped to 1980 to 2107; and the same time as ISO 8601.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct PackedDateTime {
    std::uint16_t Date = 0;  // day bits 0-4, month 5-8, years since 1980 9-15
    std::uint16_t Time = 0;  // seconds/2 bits 0-4, minutes 5-10, hours 11-15
};

PackedDateTime PackFileTime(std::time_t lastWrite);
// when in local time as ISO 8601 with its offset from UTC: "2026-01-05T14:03:22+01:00".
std::string LocalIsoTime(std::time_t when);
inline int PackedDay(std::uint16_t date) {
    return date & 0x1F;
}
inline int PackedMonth(std::uint16_t date) {
    return (date >> 5) & 0x0F;
}
inline int PackedYear(std::uint16_t date) {
    return 1980 + (date >> 9);
}
inline int PackedHours(std::uint16_t time) {
    return time >> 11;
}
inline int PackedMinutes(std::uint16_t time) {
    return (time >> 5) & 0x3F;
}
inline int PackedSeconds(std::uint16_t time) {
    return (time & 0x1F) * 2;
}
