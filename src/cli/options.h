// vaskor-find's command line: the options of CLI.md read into the main window's fields and the
// tool's own switches, with the main window's field limits applied.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "search/gather.h"

struct CliOptions {
    CriteriaFields Fields;
    bool NamesGiven = false;  // NAME... was there, even if empty: only none means the default
    bool DirectoryGiven = false;
    bool ToGiven = false;
    std::optional<std::vector<std::string>> ExcludeList;  // lower case
    std::optional<std::string> DefaultType;
    bool ExcludeOn = false;
    std::optional<int> SortMode;
    std::optional<int> SortOrder;
    std::optional<int> SortDir;
    std::size_t MaxFiles = limits::MaxFoundFiles;
    bool Paths = false;
    bool Results = false;
    bool Progress = false;
    int Jobs = 0;  // 0: as many as the search and the machine call for
    std::optional<std::string> LinesFile;
    bool Positions = false;
    bool Null = false;  // records end with NUL
    std::optional<std::string> ReplaceWith;  // --replace: Replace All Files of -s TEXT by it
    bool Yes = false;                        // with --replace: write, journalled
    bool Undo = false;                       // take the newest run back
    bool Json = false;  // JSON Lines: one object per found file, or per Line List entry
    bool Help = false;
    bool Version = false;
};

// Reads the command line into options. Returns -1 when the search (or the Line List) is to
// run, 0 when only Help or Version is asked for, or 2 (a usage error) after writing the
// message and the usage line on standard error. argv is not changed.
int ParseCommandLine(int argc, const char* const* argv, CliOptions& options);

// The text of --help.
extern const char* const UsageText;
