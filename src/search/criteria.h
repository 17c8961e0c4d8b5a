// The criteria of a search and the logic around them: file-name patterns, taking a pattern
// list apart, reading, checking and writing dates, and the exclude list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/intl.h"

enum TextOptionBits : int { TextCase = 1, TextWord = 2, TextRegular = 4 };
enum DepthModes : int { DepthNone = 0, DepthAll = 1, DepthLevels = 2 };
inline constexpr int DepthLimitAll = -2;

// A date compared year first; years are full years (1996, 2026).
struct SearchDate {
    int Day = 0;
    int Month = 0;
    int Year = 0;
};
int CompareDates(const SearchDate& a, const SearchDate& b);  // <0, 0, >0

std::vector<std::string> DefaultExcludeList();

struct SearchCriteria {
    std::string SearchDirectory;  // full path; empty until the first search
    std::string PatternList;
    std::string SearchText;
    int TextOptions = 0;
    SearchDate DateFrom;
    SearchDate DateTo;
    int DepthMode = DepthNone;
    unsigned DepthLevel = 0;
    int DepthLimit = 0;  // 0 no sub-directories, -2 all, n levels

    // Kept between searches.
    std::string DefaultFileType = "*.txt";
    std::vector<std::string> ExcludeList = DefaultExcludeList();  // lower case
    bool ExcludeEnabled = false;
    std::string FirstDirectory;
};

// Whether name matches the file-name pattern; letter case is ignored (ASCII).
bool MatchFileName(std::string_view pattern, std::string_view name);

// Whether the exclude list is on and one of its patterns matches name.
bool IsExcluded(const SearchCriteria& criteria, std::string_view name);

// The position of the pattern-list reader between calls of NextSearchPattern.
struct PatternReader {
    std::string List;
    std::size_t Position = 0;
    std::size_t LastStart = 0;  // where the pattern taken last begins in List
    std::size_t LastEnd = 0;
};

struct NextPattern {
    int Result = 0;           // 1 a pattern, 0 no further pattern, -1 a bad path
    std::string Directory;    // full path of the pattern's directory (also for -1, when known)
    std::string FilePattern;  // base name and extension, completed by the default type
};

// Starts over on list, or goes on after the pattern taken last when list is nullptr. Relative
// directories are resolved against currentDirectory.
NextPattern NextSearchPattern(PatternReader& reader, const std::string* list,
                              const std::string& defaultFileType,
                              const std::string& currentDirectory);

// Dates. CheckDate gives 0 (invalid or later than today), 1 (earlier than today), 2 (today).
int CheckDate(const SearchDate& date);
struct ParsedDate {
    bool Readable = false;  // false when the text holds no separator
    SearchDate Date;
    int Check = 0;  // CheckDate of Date
};
ParsedDate ParseDate(std::string_view text, const IntlSettings& intl);
// 1 both valid and in order; 0 a date refused or the range reversed; -1 From unreadable or
// refused; -2 To unreadable or refused. Sets from and to.
int ParseDateRange(std::string_view fromText, std::string_view toText, const IntlSettings& intl,
                   SearchDate& from, SearchDate& to);
bool FileDateInRange(std::uint16_t packedDate, const SearchDate& from, const SearchDate& to);
// The date (or today when date is nullptr) as the To box shows it: two-digit year, no leading
// zeros, in the [intl] order and with its separator.
std::string FormatDate(const SearchDate* date, const IntlSettings& intl);
SearchDate TodayAsSearchDate();
