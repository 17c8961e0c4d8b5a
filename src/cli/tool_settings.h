// The few settings vaskor-find takes from vaskor.ini; it never writes the file.
#pragma once

#include <string>

#include "filelist/sort.h"

struct ToolSettings {
    std::string FilePattern = "*.txt";
    bool ExcludeEnabled = false;
    SortOptions Sort;
};

ToolSettings ReadToolSettings();
