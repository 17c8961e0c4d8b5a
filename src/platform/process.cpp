// Raising the open-file limit and making room for the descriptors a search keeps open.
#include "platform/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Descriptors the walk and its scanning threads may hold at once, with room to spare.
constexpr rlim_t DescriptorsToReserve = 4096;

}  // namespace

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The kernel grows a process's descriptor table by doubling it, and while threads share
    // the table every growth waits for an RCU grace period, which stalls each thread that
    // opens a file meanwhile (tens of milliseconds on a virtual machine). Growing it once here,
    // while the process has a single thread, costs no such wait: the table never shrinks.
    const rlim_t reserve = std::min(limit.rlim_cur, DescriptorsToReserve);
    if (reserve < 2) return;
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) return;
    const int highest = ::fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(reserve - 1));
    if (highest >= 0) ::close(highest);
    ::close(probe);
}
