// Today's date in local time, from a clock that tests can set.
#pragma once

#include <optional>

struct LocalDate {
    int Day = 1;
    int Month = 1;
    int Year = 1980;  // full year
};

LocalDate Today();
// Makes Today() answer date until called with nullopt.
void SetTodayOverride(std::optional<LocalDate> date);
