// Today's date from the system clock in local time, or the date a test has set.
#include "platform/clock.h"

#include <ctime>

namespace {
std::optional<LocalDate>& Override() {
    static std::optional<LocalDate> value;
    return value;
}
}  // namespace

LocalDate Today() {
    if (Override()) return *Override();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

void SetTodayOverride(std::optional<LocalDate> date) {
    Override() = date;
}
