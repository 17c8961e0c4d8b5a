// The user's date and time conventions as the [intl] values (iDate, sDate, iTime, sTime, s1159,
// s2359), taken from the locale's LC_TIME. Tests put values of their own in place.
#pragma once

#include <string>
#include <utility>

#include "platform/testseam.h"

struct IntlSettings {
    int iDate = 0;     // 0 month-day-year, 1 day-month-year, 2 year-month-day
    char sDate = '/';  // date separator
    int iTime = 0;     // 1: 24-hour clock
    char sTime = ':';  // time separator
    std::string s1159 = "AM";
    std::string s2359 = "PM";
};

// The values of the user's locale (LC_TIME), or on a test's thread the test's.
const IntlSettings& CurrentIntl();

// While it lives, CurrentIntl() answers intl on the thread that made it (tests only).
class IntlOverride : public ThreadSeam<IntlOverride> {
  public:
    explicit IntlOverride(IntlSettings intl) : ThreadSeam(SeamKey{}), Intl(std::move(intl)) {}
    const IntlSettings Intl;
};
// The values for a date format such as "%m/%d/%y", a time format such as "%I:%M:%S %p" and
// the AM and PM strings; exposed so that the derivation can be tested for any locale.
IntlSettings IntlFromFormats(const std::string& dateFormat, const std::string& timeFormat,
                             const std::string& am, const std::string& pm);
