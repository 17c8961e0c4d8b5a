// Today's date from the system clock in local time, or the date a test has set on its thread.
#include "platform/clock.h"

#include <ctime>

LocalDate Today() {
    if (const TodayOverride* date = TodayOverride::Installed()) return date->Date;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}
