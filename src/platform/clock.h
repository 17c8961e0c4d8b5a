// Today's date in local time, from the system clock or, on a test's thread, from the test.
#pragma once

#include "platform/testseam.h"

struct LocalDate {
    int Day = 1;
    int Month = 1;
    int Year = 1980;  // full year
};

LocalDate Today();

// While it lives, Today() answers date on the thread that made it (tests only).
class TodayOverride : public ThreadSeam<TodayOverride> {
  public:
    explicit TodayOverride(LocalDate date) : ThreadSeam(SeamKey{}), Date(date) {}
    const LocalDate Date;
};
