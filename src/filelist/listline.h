// The File Info List line of a found file (name, size, date, time and path in the user's
// [intl] format), the shortening of long paths to the Path column, and filling the list.
#pragma once

#include <string>
#include <string_view>

#include "base/display.h"
#include "filelist/record.h"
#include "platform/intl.h"

// The File Info List as the engine sees it: lines added at the end, each naming its record.
class FileInfoList {
  public:
    virtual ~FileInfoList() = default;
    // Adds the line at the end with the record's handle attached; record is the one the handle
    // names, for the length of the call. Returns false when the list refused the line.
    virtual bool AddLine(const std::string& line, const FoundFileRecord& record,
                         RecordHandle handle) = 0;
    // The lines added so far may be shown: a fill adds them in batches.
    virtual void ShowLines() {}
    // Empties the list; called before the records its lines refer to are released.
    virtual void Clear() {}
    // False for a list that shows only its records, which then get an empty line text.
    virtual bool WantsLineText() const { return true; }
};

// The first character of a line is the entry's mark: a space while the entry is enabled, "-"
// once the user disabled it. The mark lives only in the line, where the user sees and copies it.
inline constexpr char EnabledMark = ' ';
inline constexpr char DisabledMark = '-';
// Whether the entry whose line this is is disabled.
bool EntryDisabled(std::string_view line);

// The Date and Time columns of a record as the list shows them ("01/05/26", "02:03:04pm").
struct DateTimeText {
    char Date[16] = {};
    char Time[24] = {};
};
DateTimeText ListDateTime(const FoundFileRecord& record, const IntlSettings& intl);

// The display line: " name.ext \tSIZE \tDATE \tTIME \tPATH". With a measure the path is
// shortened to the Path column; without one it is the whole directory.
std::string FormatListLine(const FoundFileRecord& record, const IntlSettings& intl,
                           const WidthMeasure* pathColumn = nullptr);

// Shortens path until it fits the room the measure leaves for the Path column, by replacing
// whole leading directory names with "...", never the first three characters nor the last
// directory. Returns the path, shortened as far as that goes.
std::string ShortenPath(std::string path, const WidthMeasure& listMeasure);

// Adds a line for every non-empty slot among the first count slots, in table order, telling
// the list to show them a batch at a time and progress of each batch. Returns 1, or 0 after
// "Out of memory! File list incomplete." when the list refused a line.
int FillFileInfoList(const FoundFileTable& table, std::size_t count, FileInfoList& list,
                     const IntlSettings& intl, ErrorReporter& errors,
                     const WidthMeasure* listMeasure = nullptr, ListProgress* progress = nullptr);
