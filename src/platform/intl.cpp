// The [intl] values from the locale's LC_TIME formats: the order and separator of the date
// format, whether the time format counts 24 hours, and the AM and PM strings.
#include "platform/intl.h"

#include <langinfo.h>

#include <locale.h>

namespace {

// Expands the composite conversions that date and time formats may use.
std::string Expand(const std::string& format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char c = format[i + 1];
            const char* with = nullptr;
            if (c == 'D') with = "%m/%d/%y";
            if (c == 'F') with = "%Y-%m-%d";
            if (c == 'T') with = "%H:%M:%S";
            if (c == 'R') with = "%H:%M";
            if (c == 'r') with = "%I:%M:%S %p";
            if (with) {
                out += with;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

IntlSettings FromLocale() {
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!locale) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!locale) return IntlSettings{};
    IntlSettings intl =
        IntlFromFormats(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale),
                        nl_langinfo_l(AM_STR, locale), nl_langinfo_l(PM_STR, locale));
    freelocale(locale);
    return intl;
}

}  // namespace

IntlSettings IntlFromFormats(const std::string& dateFormat, const std::string& timeFormat,
                             const std::string& am, const std::string& pm) {
    IntlSettings intl;
    std::string date = Expand(dateFormat);
    std::string order;
    bool separatorSeen = false;
    for (std::size_t i = 0; i < date.size(); ++i) {
        if (date[i] == '%' && i + 1 < date.size()) {
            std::size_t j = i + 1;
            while (j < date.size() && (date[j] == 'E' || date[j] == 'O' || date[j] == '-' ||
                                       date[j] == '_' || date[j] == '0'))
                ++j;
            if (j >= date.size()) break;
            char c = date[j];
            if (c == 'd' || c == 'e') order += 'd';
            if (c == 'm' || c == 'b' || c == 'B' || c == 'h') order += 'm';
            if (c == 'y' || c == 'Y' || c == 'C') order += 'y';
            i = j;
        } else if (!separatorSeen && !order.empty() && date[i] != ' ') {
            intl.sDate = date[i];
            separatorSeen = true;
        }
    }
    if (order.rfind("dm", 0) == 0)
        intl.iDate = 1;
    else if (order.rfind("y", 0) == 0)
        intl.iDate = 2;
    else
        intl.iDate = 0;

    std::string time = Expand(timeFormat);
    bool twelve = time.find("%I") != std::string::npos || time.find("%l") != std::string::npos ||
                  time.find("%p") != std::string::npos;
    intl.iTime = twelve ? 0 : 1;
    for (std::size_t i = 0; i + 1 < time.size(); ++i) {
        if (time[i] == '%') {
            ++i;
            continue;
        }
        if (time[i] != ' ') {
            intl.sTime = time[i];
            break;
        }
    }
    if (!am.empty()) intl.s1159 = am;
    if (!pm.empty()) intl.s2359 = pm;
    return intl;
}

const IntlSettings& CurrentIntl() {
    if (const IntlOverride* intl = IntlOverride::Installed()) return intl->Intl;
    static const IntlSettings fromLocale = FromLocale();
    return fromLocale;
}
