// The default number of scanning threads: the plan for each kind of search on each share of
// the machine, and the share as the system's files give it (CPU quotas of control groups of
// both versions, the load).
#include "search/threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>

#include "support/temp_tree.h"

namespace {

TEST(PlanScanners, FollowsTheSearchAndTheShare) {
    struct Case {
        SearchWork Work;
        int Cores;
        double Busy;
        int Scanners;
    } cases[] = {
        // One core: the walk alone, whatever the search.
        {SearchWork::Contents, 1, 0, 0},
        {SearchWork::Stats, 1, 0, 0},
        // A text: a thread for every core of a quiet machine but the walk's, at most 15; two a
        // core on two to four cores.
        {SearchWork::Contents, 2, 0, 4},
        {SearchWork::Contents, 4, 0, 4},
        {SearchWork::Contents, 6, 0, 5},
        {SearchWork::Contents, 15, 0, 14},
        {SearchWork::Contents, 64, 0, 15},
        // Busy cores: the run's share of them.
        {SearchWork::Contents, 15, 15, 8},
        {SearchWork::Contents, 15, 40, 4},
        {SearchWork::Contents, 8, 40, 4},
        {SearchWork::Contents, 2, 6, 4},
        // Sizes and dates only: three to eight threads.
        {SearchWork::Stats, 2, 0, 3},
        {SearchWork::Stats, 3, 0, 3},
        {SearchWork::Stats, 6, 0, 5},
        {SearchWork::Stats, 15, 0, 8},
        {SearchWork::Stats, 15, 40, 4},
        {SearchWork::Stats, 4, 40, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanScanners(c.Work, MachineShare{c.Cores, c.Busy}), c.Scanners)
            << (c.Work == SearchWork::Stats ? "stats " : "contents ") << c.Cores << " cores, "
            << c.Busy << " busy";
}

int AffinityCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

// A system's files in a temporary tree: the process's control groups, their CPU quotas, the
// load. The share takes the tightest quota on the way from the process's group to the top, in
// either version of control groups, and the load that both the average and the threads
// running now show.
TEST(MachineShare, ReadsQuotasAndLoad) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Files;  // path, content
        int MostCores;  // the quota's cores, rounded up; 0: none
        double Busy;    // before the part on this process's cores is taken
    } cases[] = {
        {"no quota",
         {{"proc/self/cgroup", "0::/user/app\n"}, {"proc/loadavg", "0.50 1 1 1/80 7\n"}},
         0,
         0.0},
        {"version 2, the group's own",
         {{"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/cpu.max", "150000 100000\n"},
          {"sys/fs/cgroup/user/cpu.max", "max 100000\n"},
          {"proc/loadavg", "9.00 1 1 4/80 7\n"}},
         2,
         3.0},
        {"version 2, a parent's",
         {{"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/cpu.max", "max 100000\n"},
          {"sys/fs/cgroup/user/cpu.max", "300000 100000\n"},
          {"proc/loadavg", "2.00 1 1 12/80 7\n"}},
         3,
         2.0},
        {"version 1, cpu and cpuacct mounted together",
         {{"proc/self/cgroup", "4:memory:/x\n3:cpu,cpuacct:/box\n1:name=systemd:/box\n"},
          {"sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "400000\n"},
          {"sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"},
          {"proc/loadavg", "0.00 1 1 1/80 7\n"}},
         4,
         0.0},
        {"version 1, no quota (-1)",
         {{"proc/self/cgroup", "2:cpu:/\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"},
          {"proc/loadavg", "garbage\n"}},
         0,
         0.0},
    };
    const int affinity = AffinityCores();
    const double part =
        std::min(1.0, static_cast<double>(affinity) / sysconf(_SC_NPROCESSORS_ONLN));
    for (const Case& c : cases) {
        TempTree tree;
        for (const auto& [path, content] : c.Files) tree.Write(path, content);
        const MachineShare share = MachineShareNow(tree.Root() + "/");
        EXPECT_EQ(share.Cores, c.MostCores > 0 ? std::min(affinity, c.MostCores) : affinity)
            << c.Name;
        EXPECT_DOUBLE_EQ(share.Busy, c.Busy * part) << c.Name;
    }
}

}  // namespace
