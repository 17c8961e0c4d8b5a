// The pool of scanning threads: each worker has a scanner of its own, whose messages are
// collected into the job instead of being shown.
#include "search/scanpool.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/paths.h"
#include "search/candidate.h"
#include "search/splitscan.h"

namespace {

// Far enough ahead to keep the workers busy while one of them reads a large file that the walk
// must wait for. Directories listed ahead keep their descriptors while the cache has room, so
// no more are listed ahead than it can keep: beyond that they would be opened again by path.
DirectoryBudget DirectoriesAllowed(const DirectoryCache& cache) {
    constexpr std::size_t MostAhead = 1024;
    constexpr std::size_t MostInFlight = 16384;
    return {std::clamp<std::size_t>(cache.Capacity() / 2, 1, MostAhead), MostInFlight};
}
// How many waiting scans a worker takes at once.
constexpr std::size_t JobsPerTake = 8;

class CollectedErrors : public ErrorReporter {
  public:
    void ReportError(const std::string& text) override { Messages.push_back({text, {}}); }
    void ReportScanFault(const std::string& text, ScanFault why) override {
        Messages.push_back({text, why});
    }
    std::vector<ScanJobMessage> Messages;
};

}  // namespace

class ScanPool::AbortCheck : public StopCheck {
  public:
    explicit AbortCheck(const std::atomic<bool>& abort) : m_abort(abort) {}
    bool StopNow() override { return m_abort.load(std::memory_order_relaxed); }

  private:
    const std::atomic<bool>& m_abort;
};

int DefaultScanJobs() {
    // The cores this process may run on (taskset, cgroups' cpusets), not all the machine has.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    int count = sched_getaffinity(0, sizeof cores, &cores) == 0
                    ? CPU_COUNT(&cores)
                    : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, 16);
}

ScanPool::ScanPool(int workers, const SearchCriteria& criteria, WalkDirectories directories)
    : m_text(criteria.SearchText),
      m_options(criteria.TextOptions),
      m_from(criteria.DateFrom),
      m_to(criteria.DateTo),
      m_directories(directories.Cache ? std::move(directories) : StartWalkDirectories()),
      m_budget(DirectoriesAllowed(*m_directories.Cache)) {
    // A process at its limit of threads or address space (ulimit -u, ulimit -v) runs with the
    // workers that could be started, maybe none: the walk then scans alone, with the same
    // results.
    try {
        m_workers.reserve(static_cast<std::size_t>(std::max(1, workers)));
        for (int i = 0; i < std::max(1, workers); ++i) m_workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

ScanPool::~ScanPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void ScanPool::Submit(std::vector<std::unique_ptr<ScanJob>>& jobs) {
    std::size_t scans = 0;
    std::size_t idle = 0;
    {
        std::lock_guard lock(m_mutex);
        idle = static_cast<std::size_t>(m_idle);
        for (std::unique_ptr<ScanJob>& job : jobs) {
            if (job->DirectoryEnd) {
                job->Done = true;
            } else {
                m_waiting.push_back(job.get());
                ++scans;
            }
            m_ordered.push_back(std::move(job));
        }
    }
    jobs.clear();
    // Wake only as many sleeping workers as there is new work for; the busy ones take the
    // rest when they finish.
    const std::size_t wanted = (scans + JobsPerTake - 1) / JobsPerTake;
    for (std::size_t i = 0; i < std::min(wanted, idle); ++i) m_workReady.notify_one();
}

std::size_t ScanPool::TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait) {
    std::unique_lock lock(m_mutex);
    if (wait && !m_ordered.empty()) {
        m_callerWaits = true;
        m_jobDone.wait_for(lock, WaitSlice, [this] { return m_ordered.front()->Done; });
        m_callerWaits = false;
    }
    while (!m_ordered.empty() && m_ordered.front()->Done) {
        done.push_back(std::move(m_ordered.front()));
        m_ordered.pop_front();
    }
    return m_ordered.size();
}

bool ScanPool::CanListAhead() const {
    return !m_toList.empty() && m_listedAhead < m_budget.ListedAhead;
}

void ScanPool::QueueChildren(DirNode& node) {
    for (auto child = node.Children.rbegin(); child != node.Children.rend(); ++child)
        m_toList.push_back(child->get());
}

void ScanPool::ListAhead(DirNode& root) {
    {
        std::lock_guard lock(m_mutex);
        m_toList.push_back(&root);
    }
    m_workReady.notify_one();
}

void ScanPool::AwaitListing(DirNode& node) {
    if (node.Progress.load(std::memory_order_acquire) == DirNode::State::Listed) {
        if (node.ListedAhead && m_listedAhead.fetch_sub(1) == m_budget.ListedAhead) {
            // A worker may be waiting for room to list further ahead.
            std::lock_guard lock(m_mutex);
            m_workReady.notify_one();
        }
        return;
    }
    std::unique_lock lock(m_mutex);
    if (node.Progress == DirNode::State::Waiting) {
        // No worker has taken it yet: the walk lists it itself rather than wait.
        node.Progress = DirNode::State::Reading;
        auto queued = std::find(m_toList.rbegin(), m_toList.rend(), &node);
        if (queued != m_toList.rend()) m_toList.erase(std::next(queued).base());
        lock.unlock();
        ListNode(node, m_directories);
        lock.lock();
        node.Progress = DirNode::State::Listed;
        QueueChildren(node);
        lock.unlock();
        m_workReady.notify_all();
        return;
    }
    m_callerWaits = true;
    m_jobDone.wait(lock, [&] { return node.Progress == DirNode::State::Listed; });
    m_callerWaits = false;
    if (node.ListedAhead && m_listedAhead.fetch_sub(1) == m_budget.ListedAhead)
        m_workReady.notify_one();
}

void ScanPool::ForgetListings() {
    std::unique_lock lock(m_mutex);
    m_toList.clear();
    m_callerWaits = true;
    m_jobDone.wait(lock, [this] { return m_listing == 0; });
    m_callerWaits = false;
    // The listings that ended meanwhile queued their children: forget those too, before the
    // walk frees them.
    m_toList.clear();
    m_listedAhead = 0;
}

void ScanPool::Abort() {
    m_abort.store(true, std::memory_order_relaxed);
}

void ScanPool::Scan(Scanner& scanner, ScanJob& job, std::vector<ScanJobMessage>& messages) {
    if (m_abort.load(std::memory_order_relaxed)) return;
    if (m_text.empty()) {
        // Without a text the file is listed unopened, so that unreadable files are listed too.
        std::time_t lastWrite = 0;
        if (!job.Dir->FileInfo(job.Info.Name, job.Info.Size, lastWrite)) return;
        job.PassedDate = PassesDate(lastWrite, m_from, m_to, job.Info);
        job.Count = job.PassedDate ? 1 : 0;
        return;
    }
    CandidateFile file(*job.Dir, job.Info.Name);
    if (!file.Ok()) return;
    job.Info.Size = file.Size();
    if (!PassesDate(file.LastWrite(), m_from, m_to, job.Info)) return;
    job.PassedDate = true;
    std::string path = JoinPath(job.Dir->Path, job.Info.Name);
    if (m_workers.size() > 1 &&
        SplitScan::Splits(file.Size(), m_text, m_options, scanner.ChunkSize))
        job.Count = ScanSplit(scanner, file, path);
    else
        job.Count = ScanOpenFile(scanner, file.Fd(), file.Size(), path, m_text, m_options);
    job.Messages = std::move(messages);
}

std::int64_t ScanPool::ScanSplit(Scanner& scanner, const CandidateFile& file,
                                 const std::string& path) {
    auto split =
        std::make_shared<SplitScan>(file.Fd(), file.Size(), m_text, m_options, scanner.ChunkSize);
    {
        std::lock_guard lock(m_mutex);
        m_splits.push_back(split);
    }
    m_workReady.notify_all();
    while (split->SearchNextRange(scanner)) {
    }
    Withdraw(split);
    // The file stays open until the helpers are done with it.
    split->AwaitRanges();
    return FinishSplitScan(scanner, *split, file.Fd(), file.Size(), path, m_text, m_options);
}

void ScanPool::Withdraw(const std::shared_ptr<SplitScan>& split) {
    std::lock_guard lock(m_mutex);
    auto at = std::find(m_splits.begin(), m_splits.end(), split);
    if (at != m_splits.end()) m_splits.erase(at);
}

void ScanPool::Work() {
    CollectedErrors errors;
    AbortCheck abort(m_abort);
    Scanner scanner;
    scanner.Mode = ScanMode::Search;
    scanner.Errors = &errors;
    scanner.Interrupt = &abort;
    for (;;) {
        std::vector<ScanJob*> jobs;
        DirNode* node = nullptr;
        std::shared_ptr<SplitScan> split;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_workReady.wait(lock, [this] {
                return m_stopping || !m_waiting.empty() || !m_splits.empty() || CanListAhead();
            });
            --m_idle;
            if (m_stopping) return;
            // Listings first: the walk waits for them, and they bring the next scans. Then the
            // ranges of a large file, whose scan holds up every commit after it.
            if (CanListAhead()) {
                node = m_toList.back();
                m_toList.pop_back();
                node->Progress = DirNode::State::Reading;
                ++m_listing;
            } else if (!m_splits.empty()) {
                split = m_splits.front();
            } else {
                // A few jobs at a time: the lock is taken once for them, not once for each.
                const std::size_t share = m_waiting.size() / m_workers.size() + 1;
                const std::size_t take = std::min({share, m_waiting.size(), JobsPerTake});
                jobs.assign(m_waiting.begin(), m_waiting.begin() + static_cast<long>(take));
                m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<long>(take));
            }
        }
        if (node) {
            ListNode(*node, m_directories);
            bool wake = false;
            bool more = false;
            {
                std::lock_guard lock(m_mutex);
                node->ListedAhead = true;
                ++m_listedAhead;
                --m_listing;
                QueueChildren(*node);
                more = !node->Children.empty();
                wake = m_callerWaits;
                // Last: from here on the walk may take the node and free it, without the lock.
                node->Progress.store(DirNode::State::Listed, std::memory_order_release);
            }
            // The node may be gone from here on: the walk owns it.
            if (wake) m_jobDone.notify_one();
            if (more) m_workReady.notify_one();
            continue;
        }
        if (split) {
            if (!split->SearchNextRange(scanner)) Withdraw(split);
            continue;
        }
        for (ScanJob* job : jobs) {
            errors.Messages.clear();
            Scan(scanner, *job, errors.Messages);
        }
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            for (ScanJob* job : jobs) job->Done = true;
            wake = m_callerWaits && m_ordered.front()->Done;
        }
        if (wake) m_jobDone.notify_one();
    }
}
