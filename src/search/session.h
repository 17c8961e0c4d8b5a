// What lasts from one search to the next, in parts that each have one owner: the criteria
// (GatherCriteria fills them), the found files and the counts of the last run (RunSearch), the
// sort options, how many scanning threads a run may use, and whoever shows the search. What a
// run needs only while it runs (its flags, scanner and threads) is the run's own (search/walk.cpp).
#pragma once

#include <string>

#include "filelist/listline.h"
#include "filelist/record.h"
#include "filelist/sort.h"
#include "platform/paths.h"
#include "search/criteria.h"
#include "search/host.h"
#include "search/scanpool.h"

// Whoever shows the search: the main window or the command-line tool sets these for as long as
// it exists. The session does not own them.
struct SearchDisplay {
    SearchHost* Host = nullptr;                 // required for a run
    FileInfoList* List = nullptr;               // nullptr: nothing is listed
    const WidthMeasure* ListMeasure = nullptr;  // the Path column; nullptr: paths stay whole
};

struct SearchSession {
    // Where typed relative names start: the directory the program was started in until a
    // search directory or a chosen directory replaces it. The process's own working
    // directory is never changed.
    std::string CurrentDirectory = ::CurrentDirectory();
    SearchCriteria Criteria;
    PatternReader Patterns;  // how far the run has taken the pattern list
    FoundFileTable Table;
    SearchCounters Counters;
    SortOptions Sort;
    // Scanning threads, 0 for as many as each run's search and the machine call for (see
    // search/threads.h); the results are the same for any number.
    int Jobs = 0;
    SearchDisplay Display;
};
