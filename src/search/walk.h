// The search run: the patterns of the list taken one by one, each walking its directory and
// sub-directories down to the depth limit, every file that passes the name, exclude, date and
// content tests recorded in the found-file table; then the sort and the File Info List.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filelist/listline.h"
#include "filelist/record.h"
#include "filelist/sort.h"
#include "platform/paths.h"
#include "search/criteria.h"
#include "search/dirtree.h"
#include "search/host.h"
#include "search/scanner.h"
#include "search/scanpool.h"

struct SearchCounters {
    int DirectoriesSearched = 0;
    int DirectoriesWithHits = 0;
    int CurrentDepth = 0;
    int DeepestLevel = 0;
    std::uint64_t TotalBytes = 0;
    int FoundTotal = 0;
};

struct RunState {
    bool SearchAborted = false;
    bool StoppedInScan = false;  // the user stopped a scan under way: nothing more is committed
    int LevelQuery = 0;          // 0 start, 1 ask before the next pattern, 2 never ask again
    bool DuplicateCheck = false;
    bool Failed = false;          // a record could not be made
    WalkDirectories Directories;  // the descriptors kept, the pseudo file systems never entered
    int RecordedInDirectory = 0;  // files recorded in the directory whose files are committed
    int Recorded = 0;             // files recorded by the current pattern's walk
    ScanPool* Pool = nullptr;     // the scanning threads, when the run has them
    std::vector<std::unique_ptr<ScanJob>> Batch;  // jobs not yet handed to the pool
};

// Everything one search works on. The host, the list and the measures belong to the caller.
struct SearchSession {
    // Where typed relative names start: the directory the program was started in until a
    // search directory or a chosen directory replaces it. The process's own working
    // directory is never changed.
    std::string CurrentDirectory = ::CurrentDirectory();
    SearchCriteria Criteria;
    PatternReader Patterns;
    SearchCounters Counters;
    RunState Run;
    FoundFileTable Table;
    SortOptions Sort;
    Scanner Scan;

    int Jobs = DefaultScanJobs();  // scanning threads; the results are the same for any number

    SearchHost* Host = nullptr;    // required
    FileInfoList* List = nullptr;  // nullptr: nothing is listed
    const WidthMeasure* ListMeasure = nullptr;
};

enum class RunOutcome { Listed, Abandoned, OutOfMemory };

// Runs the whole search from the first pattern that GatherCriteria took. Listed: the run ended
// (also when stopped by the user) and its results were listed and summed up; Abandoned: the
// user cancelled, nothing listed, the table emptied; OutOfMemory: a record could not be made.
RunOutcome RunSearch(SearchSession& session, const std::string& firstDirectory,
                     const std::string& firstPattern);

// Walks directory and its sub-directories down to depthLimit (0 the directory only, n levels,
// negative all). Returns the number of files recorded there and below, or -1 when a record
// could not be made. With scanning threads the content tests run ahead of the commits, which
// still happen in walk order; all are done when it returns.
int WalkDirectory(SearchSession& session, const std::string& directory, int depthLimit,
                  const std::string& filePattern);
