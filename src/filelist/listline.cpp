// The File Info List line of a record, the shortening of its path, and filling the list.
#include "filelist/listline.h"

#include <cinttypes>
#include <cstdio>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/filetime.h"

namespace {

// The date numbers in the [intl] order.
void DateOrder(const IntlSettings& intl, int day, int month, int year, int out[3]) {
    out[0] = month, out[1] = day, out[2] = year;
    if (intl.iDate == 1) out[0] = day, out[1] = month, out[2] = year;
    if (intl.iDate == 2) out[0] = year, out[1] = month, out[2] = day;
}

}  // namespace

DateTimeText ListDateTime(const FoundFileRecord& record, const IntlSettings& intl) {
    int date[3];
    DateOrder(intl, PackedDay(record.Date), PackedMonth(record.Date), PackedYear(record.Date) % 100,
              date);
    int hours = PackedHours(record.Time);
    std::string suffix;
    if (intl.iTime != 1) {
        suffix = AsciiLower((hours < 12 ? intl.s1159 : intl.s2359).substr(0, 4));
        hours %= 12;
        if (hours == 0) hours = 12;
    }
    DateTimeText text;
    std::snprintf(text.Date, sizeof text.Date, "%02d%c%02d%c%02d", date[0], intl.sDate, date[1],
                  intl.sDate, date[2]);
    std::snprintf(text.Time, sizeof text.Time, "%02d%c%02d%c%02d%s", hours, intl.sTime,
                  PackedMinutes(record.Time), intl.sTime, PackedSeconds(record.Time),
                  suffix.c_str());
    return text;
}

bool EntryDisabled(std::string_view line) {
    return !line.empty() && line.front() == DisabledMark;
}

namespace {

// The display line with the path as the Path column shows it.
std::string LineWithPath(const FoundFileRecord& record, const IntlSettings& intl,
                         const std::string& path) {
    std::size_t dot = record.FileName.find('.');
    std::string base = record.FileName.substr(0, dot);
    std::string extension = dot == std::string::npos ? "." : record.FileName.substr(dot);
    const DateTimeText when = ListDateTime(record, intl);
    // A 24-hour time has a space where the AM or PM string would stand.
    char columns[128];
    std::snprintf(columns, sizeof columns, " \t%08" PRIu64 " \t%s \t%s%s \t", record.Size,
                  when.Date, when.Time, intl.iTime == 1 ? " " : "");
    return " " + base + extension + columns + path;
}

}  // namespace

std::string FormatListLine(const FoundFileRecord& record, const IntlSettings& intl,
                           const WidthMeasure* pathColumn) {
    return LineWithPath(record, intl,
                        pathColumn ? ShortenPath(record.Directory, *pathColumn) : record.Directory);
}

std::string ShortenPath(std::string path, const WidthMeasure& listMeasure) {
    // The room left beside the first four columns, which take about 45 characters.
    const int room = listMeasure.AvailableWidth() - listMeasure.TextWidth(std::string(45, 'H'));
    // Whole leading directory names give way to "...", the root "/" stays: "/.../x/y".
    while (listMeasure.TextWidth(path) > room) {
        std::size_t slash = path.find('/', 5);
        if (slash == std::string::npos || path.size() < 5) break;
        path = path.substr(0, 1) + "..." + path.substr(slash);
    }
    return path;
}

int FillFileInfoList(const FoundFileTable& table, std::size_t count, FileInfoList& list,
                     const IntlSettings& intl, ErrorReporter& errors,
                     const WidthMeasure* listMeasure, ListProgress* progress) {
    // As many lines as take a few milliseconds to add.
    constexpr std::size_t Batch = 16384;
    // The files of a directory share its shortened path: measured once for the directory, not
    // once for every line, which would make listing 1000 files take a noticeable while.
    std::unordered_map<std::string, std::string> shownPaths;
    for (std::size_t i = 0; i < count && i < table.Used(); ++i) {
        if (i > 0 && i % Batch == 0) {
            list.ShowLines();
            if (progress) progress->Step();
        }
        const FoundFileRecord* record = table.At(i);
        if (!record) continue;
        std::string line;
        if (list.WantsLineText()) {
            const std::string* path = &record->Directory;
            if (listMeasure) {
                auto [shown, added] = shownPaths.try_emplace(record->Directory);
                if (added) shown->second = ShortenPath(record->Directory, *listMeasure);
                path = &shown->second;
            }
            line = LineWithPath(*record, intl, *path);
        }
        if (!list.AddLine(line, *record, table.HandleAt(i))) {
            list.ShowLines();
            errors.ReportError("Out of memory! File list incomplete.");
            return 0;
        }
    }
    list.ShowLines();
    return 1;
}
