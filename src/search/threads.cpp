// The default number of scanning threads: the plan for what a run does on the cores the machine
// gives, and reading those cores from the system.
#include "search/threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// No more threads than this, whatever the machine: beyond it the walk's own thread, which
// hands out the files and takes back their results in order, cannot keep more busy.
constexpr int MostThreads = 16;
constexpr int MostStatThreads = 8;

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The cores a CPU quota allows ("max" or quota and period), 0 when it sets none.
double QuotaCores(double quota, double period) {
    return quota > 0 && period > 0 ? quota / period : 0;
}

double CgroupV2Quota(const std::string& dir) {
    std::istringstream in(ReadLine(dir + "/cpu.max"));
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max") return 0;
    return QuotaCores(std::atof(quota.c_str()), period);
}

double CgroupV1Quota(const std::string& dir) {
    const std::string quota = ReadLine(dir + "/cpu.cfs_quota_us");
    const std::string period = ReadLine(dir + "/cpu.cfs_period_us");
    return QuotaCores(std::atof(quota.c_str()), std::atof(period.c_str()));
}

// The tightest quota of the group at path and of the groups above it, below top.
template <typename Quota>
double TightestQuota(const std::string& top, std::string path, Quota quota) {
    double tightest = 0;
    for (;;) {
        const double q = quota(top + path);
        if (q > 0 && (tightest == 0 || q < tightest)) tightest = q;
        if (path.empty() || path == "/") return tightest;
        const std::size_t slash = path.rfind('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
}

// The cores the quota of the process's control group allows, 0 when it sets none. Each line of
// proc/self/cgroup names a hierarchy: "0::PATH" the unified one, "N:CONTROLLERS:PATH" a
// version 1 hierarchy, mounted under sys/fs/cgroup by the names of its controllers.
double CgroupQuotaCores(const std::string& root) {
    std::ifstream groups(root + "proc/self/cgroup");
    const std::string cgroup = root + "sys/fs/cgroup";
    double tightest = 0;
    std::string line;
    while (std::getline(groups, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        double q = 0;
        if (controllers.empty()) {
            q = TightestQuota(cgroup, path, CgroupV2Quota);
        } else {
            std::vector<std::string> names;
            std::istringstream list(controllers);
            for (std::string name; std::getline(list, name, ',');) names.push_back(name);
            if (std::find(names.begin(), names.end(), "cpu") == names.end()) continue;
            for (const std::string& mount : {controllers, std::string("cpu")}) {
                q = TightestQuota(cgroup + "/" + mount, path, CgroupV1Quota);
                if (q > 0) break;
            }
        }
        if (q > 0 && (tightest == 0 || q < tightest)) tightest = q;
    }
    return tightest;
}

// The work of others running now: the threads the system has running besides this one, as
// the 1-minute load average also says. A burst just begun (many running, a low average) or
// just over (the reverse) counts for little.
double OtherLoad(const std::string& root) {
    std::istringstream in(ReadLine(root + "proc/loadavg"));
    double average = 0, five = 0, fifteen = 0;
    int running = 0;
    char slash = 0;
    if (!(in >> average >> five >> fifteen >> running >> slash) || slash != '/') return 0;
    return std::max(0.0, std::min(average, static_cast<double>(running - 1)));
}

int AffinityCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int PlanScanners(SearchWork work, const MachineShare& share) {
    const int cores = std::clamp(share.Cores, 1, MostThreads);
    if (cores == 1) return 0;  // the walk alone: a second thread would only take turns with it
    // The cores' share of this run were it one among the threads that want them: all of them on
    // a quiet machine, a half when as many other threads want them.
    const double shared = cores * cores / (cores + std::max(0.0, share.Busy));
    // One core stays the walk's: a thread more than the cores takes turns with the one that
    // holds the lock they share, or with the walk that feeds them all.
    const int threads = std::min(cores - 1, static_cast<int>(std::lround(shared)));
    // Without a text each file costs about what handing it out and taking its answer back
    // costs the walk: the threads list the directories ahead of it and ask for the sizes, and
    // up to eight keep up with it (the sizes of 200,000 files in 10,000 directories took 248 ms
    // with eight, 294 with four), more only wait for it, and fewer than three leave the
    // listings and the sizes to one.
    if (work == SearchWork::Stats) return std::clamp(threads, 3, MostStatThreads);
    // Reading and searching a file takes many times what handing it out does: a thread for
    // each core but the walk's, and on two to four cores two for each (while one waits for the
    // walk, for a file not yet in memory or for the machine's other work, the other reads).
    return std::max(std::min(4, 2 * cores), threads);
}

MachineShare MachineShareNow(const std::string& root) {
    MachineShare share;
    const int allowed = AffinityCores();
    share.Cores = allowed;
    if (const double quota = CgroupQuotaCores(root); quota > 0)
        share.Cores = std::min(share.Cores, std::max(1, static_cast<int>(std::ceil(quota))));
    // The system's load is spread over all its cores: the part on the ones this process has.
    const long online = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    share.Busy = OtherLoad(root) * std::min(1.0, static_cast<double>(allowed) / online);
    return share;
}
