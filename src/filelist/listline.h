// The File Info List line of a found file (name, size, date, time and path in the user's
// [intl] format), the shortening of long paths to the Path column, and filling the list.
#pragma once

#include <string>

#include "filelist/record.h"
#include "platform/intl.h"
#include "search/host.h"

// The File Info List as the engine sees it: lines added at the end, each with its record.
class FileInfoList {
  public:
    virtual ~FileInfoList() = default;
    // Adds the line at the end with the record attached. Returns false when the list refused it.
    virtual bool AddLine(const std::string& line, FoundFileRecord* record) = 0;
    // Empties the list; called before the records its lines refer to are released.
    virtual void Clear() {}
    // False for a list that shows only its records, which then get an empty line text.
    virtual bool WantsLineText() const { return true; }
};

// The display line: " name.ext \tSIZE \tDATE \tTIME \tPATH". With a measure the path is
// shortened to the Path column; without one it is the whole directory.
std::string FormatListLine(const FoundFileRecord& record, const IntlSettings& intl,
                           const WidthMeasure* pathColumn = nullptr);

// Shortens path until it fits the room the measure leaves for the Path column, by replacing
// whole leading directory names with "...", never the first three characters nor the last
// directory. Returns the path, shortened as far as that goes.
std::string ShortenPath(std::string path, const WidthMeasure& listMeasure);

// Adds a line for every non-empty slot among the first count slots, in table order. Returns 1,
// or 0 after "Out of memory! File list incomplete." when the list refused a line.
int FillFileInfoList(FoundFileTable& table, std::size_t count, FileInfoList& list,
                     const IntlSettings& intl, ErrorReporter& errors,
                     const WidthMeasure* listMeasure = nullptr);
