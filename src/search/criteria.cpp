// File-name patterns, the pattern list reader, dates and the exclude list.
#include "search/criteria.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

std::size_t CountDots(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '.'));
}

// Where "*" moves the name: just after the dot that leaves as many dots in the rest of the
// name as the rest of the pattern holds, so that '*.gz' reaches the last part of 'a.tar.gz';
// just after the next dot when the name has too few; to its end when it has none.
std::size_t SkipNamePart(std::string_view name, std::size_t at, std::size_t dotsWanted) {
    std::size_t dots = CountDots(name.substr(at));
    if (dots == 0) return name.size();
    std::size_t skip = dots > dotsWanted ? dots - dotsWanted : 1;
    std::size_t pos = at;
    for (std::size_t k = 0; k < skip; ++k) pos = name.find('.', pos) + 1;
    return pos;
}

}  // namespace

int CompareDates(const SearchDate& a, const SearchDate& b) {
    if (a.Year != b.Year) return a.Year < b.Year ? -1 : 1;
    if (a.Month != b.Month) return a.Month < b.Month ? -1 : 1;
    if (a.Day != b.Day) return a.Day < b.Day ? -1 : 1;
    return 0;
}

std::vector<std::string> DefaultExcludeList() {
    return {"*.exe", "*.com", "*.dll", "*.ovr", "*.ovl", "*.bin", "*.sys", "*.bat"};
}

bool MatchFileName(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    for (;;) {
        if (p == pattern.size()) return n == name.size();
        char c = pattern[p];
        if (c == '?') {
            if (n == name.size()) return false;
            ++p;
            ++n;
        } else if (c == '*') {
            std::size_t dot = pattern.find('.', p);
            p = dot == std::string_view::npos ? pattern.size() : dot + 1;
            n = SkipNamePart(name, n, CountDots(pattern.substr(p)));
        } else {
            if (n == name.size() || AsciiLower(c) != AsciiLower(name[n])) return false;
            ++p;
            ++n;
        }
    }
}

bool IsExcluded(const SearchCriteria& criteria, std::string_view name) {
    if (!criteria.ExcludeEnabled) return false;
    return std::any_of(criteria.ExcludeList.begin(), criteria.ExcludeList.end(),
                       [&](const std::string& pattern) { return MatchFileName(pattern, name); });
}

NextPattern NextSearchPattern(PatternReader& reader, const std::string* list,
                              const std::string& defaultFileType,
                              const std::string& currentDirectory) {
    if (list) {
        reader.List = *list;
        reader.Position = 0;
    }
    NextPattern next;
    const std::string& text = reader.List;
    std::size_t start = text.find_first_not_of(", ", reader.Position);
    if (start == std::string::npos) {
        reader.Position = text.size();
        return next;
    }
    std::size_t end = text.find_first_of(", ", start);
    if (end == std::string::npos) end = text.size();
    reader.Position = end;
    reader.LastStart = start;
    reader.LastEnd = end;
    std::string pattern = text.substr(start, end - start);

    std::size_t slash = pattern.find_last_of("/\\");
    std::string dirPart = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::string fileName = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // A bare "~" names the home directory, as in the desktop's file dialogs.
    if (dirPart.empty() && fileName == "~") {
        dirPart.assign(1, '~');
        fileName.clear();
    }
    if (fileName.find('.') == std::string::npos) {
        if (fileName.empty()) {
            fileName = defaultFileType;
        } else {
            std::size_t dot = defaultFileType.rfind('.');
            if (dot != std::string::npos) fileName.append(defaultFileType, dot);
        }
    }
    next.FilePattern = fileName;

    std::optional<std::string> directory = dirPart.empty()
                                               ? std::optional<std::string>(currentDirectory)
                                               : ResolveFullPath(dirPart, currentDirectory);
    if (!directory) {
        next.Result = -1;
        next.Directory = dirPart;
        return next;
    }
    next.Directory = *directory;
    next.Result = CanEnterDirectory(next.Directory) ? 1 : -1;
    return next;
}

SearchDate TodayAsSearchDate() {
    LocalDate today = Today();
    return SearchDate{today.Day, today.Month, today.Year};
}

int CheckDate(const SearchDate& date) {
    if (date.Day == 0 || date.Month == 0 || date.Year == 0) return 0;
    if (date.Day > 31 || date.Month > 12 || date.Day < 0 || date.Month < 0 || date.Year < 0)
        return 0;
    int order = CompareDates(date, TodayAsSearchDate());
    return order > 0 ? 0 : (order == 0 ? 2 : 1);
}

ParsedDate ParseDate(std::string_view text, const IntlSettings& intl) {
    ParsedDate parsed;
    char separator = 0;
    if (text.find('/') != std::string_view::npos)
        separator = '/';
    else if (text.find('-') != std::string_view::npos)
        separator = '-';
    else if (intl.sDate != ' ' && text.find(intl.sDate) != std::string_view::npos)
        separator = intl.sDate;
    if (!separator) return parsed;
    parsed.Readable = true;

    // Up to three numbers, cut at the separator and at spaces; a year typed with one or two
    // digits is put into 1980..2079.
    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (count < 3 && i < text.size()) {
        while (i < text.size() && (text[i] == separator || text[i] == ' ')) ++i;
        if (i >= text.size()) break;
        std::size_t j = i;
        long value = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            if (value < 100000) value = value * 10 + (text[j] - '0');
            ++j;
        }
        numbers[count] = static_cast<int>(value);
        digits[count] = static_cast<int>(j - i);
        ++count;
        while (j < text.size() && text[j] != separator && text[j] != ' ') ++j;
        i = j;
    }
    int dayAt = 1, monthAt = 0, yearAt = 2;
    if (intl.iDate == 1) dayAt = 0, monthAt = 1, yearAt = 2;
    if (intl.iDate == 2) yearAt = 0, monthAt = 1, dayAt = 2;
    parsed.Date.Day = numbers[dayAt];
    parsed.Date.Month = numbers[monthAt];
    int year = numbers[yearAt];
    if (digits[yearAt] >= 1 && digits[yearAt] <= 2) year += year >= 80 ? 1900 : 2000;
    parsed.Date.Year = digits[yearAt] == 0 ? 0 : year;
    parsed.Check = CheckDate(parsed.Date);
    return parsed;
}

int ParseDateRange(std::string_view fromText, std::string_view toText, const IntlSettings& intl,
                   SearchDate& from, SearchDate& to) {
    if (fromText.empty()) {
        from = SearchDate{1, 1, 1};
    } else {
        ParsedDate parsed = ParseDate(fromText, intl);
        if (!parsed.Readable || parsed.Check == 0) return -1;
        from = parsed.Date;
    }
    if (toText.empty()) {
        to = TodayAsSearchDate();
    } else {
        ParsedDate parsed = ParseDate(toText, intl);
        if (!parsed.Readable || parsed.Check == 0) return -2;
        to = parsed.Date;
    }
    if (CheckDate(from) == 0 || CheckDate(to) == 0) return 0;
    return CompareDates(to, from) < 0 ? 0 : 1;
}

bool FileDateInRange(std::uint16_t packedDate, const SearchDate& from, const SearchDate& to) {
    SearchDate date{packedDate & 0x1F, (packedDate >> 5) & 0x0F, 1980 + (packedDate >> 9)};
    return CompareDates(date, from) >= 0 && CompareDates(date, to) <= 0;
}

std::string FormatDate(const SearchDate* date, const IntlSettings& intl) {
    SearchDate d = date ? *date : TodayAsSearchDate();
    int year = d.Year % 100;
    int first = d.Month, second = d.Day, third = year;
    if (intl.iDate == 1) first = d.Day, second = d.Month, third = year;
    if (intl.iDate == 2) first = year, second = d.Month, third = d.Day;
    std::string sep(1, intl.sDate);
    return std::to_string(first) + sep + std::to_string(second) + sep + std::to_string(third);
}
