// How many scanning threads a run starts when the user names no number: what the search does
// (sizes and dates only, or file contents, where a large file is split across threads) against
// what the machine gives (the cores the process may run on, its CPU quota, the work already
// running there).
#pragma once

#include <string>

// What a run asks of its threads.
enum class SearchWork {
    Stats,     // no text: a size and a date per file, about as cheap as the walk's own work
    Contents,  // a text: every file opened and read, a large one split across threads
};

// What the machine gives this process now.
struct MachineShare {
    int Cores = 1;      // that the process may run on: the affinity mask, the CPU quota
    double Busy = 0.0;  // threads of other work that want those cores, on average
};

// The number of scanning threads for work on the share: they list directories and test files
// beside the walk, which takes their results back in its order; 0 when the walk had better do
// everything on its own thread (a single core). A run starts them as its work needs them, up
// to this number. On a busy machine the threads get their share of the cores, and the walk's
// thread, which feeds them all, its share of one: fewer threads then keep it fed as well.
int PlanScanners(SearchWork work, const MachineShare& share);

// The share of the machine as the system says now. root is where the system's files are read
// from ("/" but in tests): proc/self/status and proc/loadavg, and the CPU quota of the
// process's control group under sys/fs/cgroup (version 2, or the cpu controller of version 1).
MachineShare MachineShareNow(const std::string& root = "/");
