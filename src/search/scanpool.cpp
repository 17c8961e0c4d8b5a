// The pool of scanning threads: each worker has a scanner of its own, whose messages are
// collected into the job instead of being shown.
#include "search/scanpool.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>

#include "platform/filebatch.h"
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
// How many waiting scans a worker takes at once: as many files as it reads in one batch, or,
// without a text, as many sizes and dates as make its wake-up worth it.
constexpr std::size_t JobsPerTake = FileBatch::MostFiles;
constexpr std::size_t StatsPerTake = 64;
// A batch reads files of up to about this size whole, longer ones are read one at a time. The
// batches' memory stays small beside the program's: larger ones were no faster.
constexpr std::size_t BatchBytes = 96 * 1024;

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

// What each worker keeps: its scanner, the messages of the scan under way, and its batch
// reader, made on the first batch it reads (a run that reads no text needs none).
class ScanPool::Worker {
  public:
    // Its scans give up once the pool aborts, or on interrupt's word when it has one.
    Worker(const std::atomic<bool>& abort, StopCheck* interrupt, bool fewCores)
        : m_abort(abort), m_fewCores(fewCores) {
        Scan.Mode = ScanMode::Search;
        Scan.Errors = &Errors;
        Scan.Interrupt = interrupt != nullptr ? interrupt : &m_abort;
    }
    // The batch reader for the next jobs, or nullptr for plain reads. On many cores a batch
    // always pays: it keeps the threads off the descriptor table's lock. On a few (fewCores)
    // the threads seldom meet there, and a batch pays only where its files fit their first
    // read, a longer file taking a round trip of its own: after a batch of mostly longer files
    // the worker reads the next PlainStretch files one at a time, then tries a batch again.
    FileBatch* BatchIfItPays() {
        if (m_plainLeft > 0) return nullptr;
        if (!m_batch) m_batch = std::make_unique<FileBatch>(BatchBytes);
        return m_batch->Valid() ? m_batch.get() : nullptr;
    }
    void ReadPlain(std::size_t files) { m_plainLeft -= std::min(files, m_plainLeft); }
    void ReadInBatch(std::size_t files, std::size_t longer) {
        if (m_fewCores && 2 * longer > files) m_plainLeft = PlainStretch;
    }
    CollectedErrors Errors;
    Scanner Scan;

  private:
    static constexpr std::size_t PlainStretch = 32 * FileBatch::MostFiles;
    AbortCheck m_abort;
    const bool m_fewCores;
    std::unique_ptr<FileBatch> m_batch;
    std::size_t m_plainLeft = 0;
};

// The split of a large file across the workers, when there are several.
class ScanPool::SplitLarge : public ExamineHooks {
  public:
    SplitLarge(ScanPool& pool, std::size_t chunkSize) : m_pool(pool), m_chunkSize(chunkSize) {}
    bool TakesLarge(std::uint64_t size) const override {
        return m_pool.m_planned > 1 &&
               SplitScan::Splits(size, m_pool.m_text, m_pool.m_options, m_chunkSize);
    }
    std::int64_t ScanLarge(Scanner& scanner, const CandidateFile& file,
                           const std::string& path) override {
        return m_pool.ScanSplit(scanner, file, path);
    }

  private:
    ScanPool& m_pool;
    const std::size_t m_chunkSize;
};

ScanPool::ScanPool(int workers, const SearchCriteria& criteria, WalkDirectories directories,
                   int cores)
    : m_fewCores(cores > 0 && cores <= FewCores),
      m_text(criteria.SearchText),
      m_options(criteria.TextOptions),
      m_from(criteria.DateFrom),
      m_to(criteria.DateTo),
      m_test(MakeContentTest(criteria)),
      m_directories(directories.Cache ? std::move(directories) : StartWalkDirectories()),
      m_budget(DirectoriesAllowed(*m_directories.Cache)),
      m_planned(std::max(1, workers)),
      m_takeMost(m_text.empty() ? StatsPerTake : JobsPerTake) {
    m_test.Text = ScannedText(m_text);
    m_workers.reserve(static_cast<std::size_t>(m_planned));
}

bool ScanPool::Spawn() {
    {
        std::lock_guard lock(m_mutex);
        ++m_started;  // before it runs: it shares the work out by the threads started
    }
    try {
        std::thread worker([this] { Work(); });
        std::lock_guard lock(m_mutex);
        m_workers.push_back(std::move(worker));
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    // A process at its limit of threads or address space (ulimit -u, ulimit -v) goes on with
    // the threads that started, maybe none: the caller then runs the jobs itself, with the
    // same results.
    std::lock_guard lock(m_mutex);
    --m_started;
    m_refused = true;
    return false;
}

void ScanPool::Grow() {
    int spawn = 0;
    {
        std::lock_guard lock(m_mutex);
        m_wantThreads = false;
        const auto spawned = m_workers.size();
        if (spawned >= static_cast<std::size_t>(m_planned) || m_stopping || m_refused) return;
        if (!m_splits.empty())
            spawn = m_planned - static_cast<int>(spawned);  // a large file: every thread planned
        else if (m_waiting.size() > m_takeMost * spawned && m_waiting.size() >= BatchSize() &&
                 (spawned < SmallDirectoryThreads || !SmallDirectories()))
            spawn = 1;  // more waiting than the threads there are take at once
    }
    while (spawn-- > 0 && Spawn()) {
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
    std::size_t wake = 0;
    {
        std::lock_guard lock(m_mutex);
        for (std::unique_ptr<ScanJob>& job : jobs) {
            if (job->DirectoryEnd) {
                job->Done = true;
            } else {
                m_waiting.push_back(job.get());
                ++m_filesSeen;
            }
            m_ordered.push_back(std::move(job));
        }
        // Wake only as many sleeping workers as the waiting jobs need beyond the workers
        // awake, who take more when they finish: a wake-up for a worker that finds the jobs
        // gone costs more than the jobs.
        const auto idle = static_cast<std::size_t>(m_idle);
        const std::size_t awake = m_started > idle ? m_started - idle : 0;
        const std::size_t takes = (m_waiting.size() + m_takeMost - 1) / m_takeMost;
        wake = OweWakes(std::min(takes > awake ? takes - awake : 0, idle));
    }
    jobs.clear();
    if (wake) m_workReady.notify_one();
    Grow();
}

void ScanPool::RunHere() {
    if (!m_here) m_here = std::make_unique<Worker>(m_abort, m_callerStop, m_fewCores);
    for (;;) {
        std::vector<ScanJob*> jobs;
        {
            std::lock_guard lock(m_mutex);
            const std::size_t take = std::min(m_waiting.size(), JobsPerTake);
            if (take == 0) return;
            jobs.assign(m_waiting.begin(), m_waiting.begin() + static_cast<long>(take));
            m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<long>(take));
        }
        ScanBatch(*m_here, jobs);
        std::lock_guard lock(m_mutex);
        for (ScanJob* job : jobs) job->Done = true;
    }
}

std::size_t ScanPool::TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait) {
    // Too few jobs came to start a thread for them: the caller runs them itself.
    if (wait && m_workers.empty()) RunHere();
    std::unique_lock lock(m_mutex);
    if (wait && !m_ordered.empty()) {
        m_callerWaits = true;
        m_jobDone.wait_for(lock, WaitSlice,
                           [this] { return m_ordered.front()->Done || m_wantThreads; });
        m_callerWaits = false;
    }
    if (m_wantThreads) {
        lock.unlock();
        Grow();
        lock.lock();
    }
    while (!m_ordered.empty() && m_ordered.front()->Done) {
        done.push_back(std::move(m_ordered.front()));
        m_ordered.pop_front();
    }
    lock.unlock();
    ThrowIfOutOfMemory();
    return m_ordered.size();
}

bool ScanPool::OweWakes(std::size_t wakes) {
    if (wakes == 0) return false;
    m_owedWakes = std::max(m_owedWakes, wakes - 1);
    return true;
}

bool ScanPool::TakeListedAhead(const DirNode& node) {
    if (!node.ListedAhead) return false;
    // The workers stop listing ahead at the budget and are woken again once the walk has taken
    // a quarter of it: woken for every directory taken, they cost the walk a wake-up each.
    const std::size_t resume = m_budget.ListedAhead - m_budget.ListedAhead / 4;
    return m_listedAhead.fetch_sub(1) == resume;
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
    ++m_directoriesSeen;
    if (node.Progress.load(std::memory_order_acquire) == DirNode::State::Listed) {
        if (TakeListedAhead(node)) {
            std::lock_guard lock(m_mutex);
            m_workReady.notify_one();
        }
        ThrowIfOutOfMemory();  // the worker that listed it may have run out: no listing then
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
        // As many sleeping workers as there are directories to list now: waking them all for
        // a directory of one sub-directory (a deep tree has thousands) kept them busy waking.
        const bool wake =
            OweWakes(std::min(node.Children.size(), static_cast<std::size_t>(m_idle)));
        lock.unlock();
        if (wake) m_workReady.notify_one();
        return;
    }
    m_callerWaits = true;
    m_jobDone.wait(lock, [&] { return node.Progress == DirNode::State::Listed; });
    m_callerWaits = false;
    if (TakeListedAhead(node)) m_workReady.notify_one();
    lock.unlock();
    ThrowIfOutOfMemory();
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
    SplitLarge split(*this, scanner.ChunkSize);
    const Examination examined =
        ExamineCandidate(scanner, *job.Dir, job.Info.Name, m_test, job.Info, split);
    job.PassedDate = examined.Searched;
    job.Count = examined.Count;
    job.Interrupted = scanner.Interrupted;
    job.Messages = std::move(messages);
}

void ScanPool::ScanBatch(Worker& worker, const std::vector<ScanJob*>& jobs) {
    FileBatch* batch = m_text.empty() || m_test.DateFirst ? nullptr : worker.BatchIfItPays();
    if (batch == nullptr) {
        worker.ReadPlain(jobs.size());
        for (ScanJob* job : jobs) {
            worker.Errors.Messages.clear();
            Scan(worker.Scan, *job, worker.Errors.Messages);
        }
        return;
    }
    constexpr std::size_t NotRead = SIZE_MAX;
    std::size_t index[JobsPerTake];
    {
        // The directories stay open until the batch has opened its files.
        std::optional<PinnedDirectory> pins[JobsPerTake];
        batch->Clear();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const int dirFd = pins[i].emplace(*jobs[i]->Dir).Fd();
            index[i] = dirFd < 0 ? NotRead : batch->Add(dirFd, jobs[i]->Info.Name.c_str());
        }
        if (!m_abort.load(std::memory_order_relaxed)) batch->Read();
    }
    std::size_t longer = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        ScanJob& job = *jobs[i];
        worker.Errors.Messages.clear();
        const FileBatch::File file = index[i] != NotRead ? batch->Get(index[i]) : FileBatch::File{};
        if (index[i] != NotRead && (!file.Whole || file.Size > FileBatch::SlotBytes)) ++longer;
        if (!file.Whole) {
            Scan(worker.Scan, job, worker.Errors.Messages);
            continue;
        }
        if (m_abort.load(std::memory_order_relaxed)) continue;
        const std::int64_t count =
            ScanFileBytes(worker.Scan, file.Data, file.Size, JoinPath(job.Dir->Path, job.Info.Name),
                          m_text, m_options);
        job.PassedDate = true;
        job.Interrupted = worker.Scan.Interrupted;
        if (count == 0 && worker.Errors.Messages.empty()) continue;
        // The size and date of what the name gives just after the read: a file read in the
        // batch is closed by then. A name that is no longer a regular file counts nothing.
        std::time_t lastWrite = 0;
        if (!job.Dir->FileInfo(job.Info.Name, job.Info.Size, lastWrite) ||
            !PassesDate(lastWrite, m_from, m_to, job.Info)) {
            job.PassedDate = false;
            continue;
        }
        job.Count = count;
        job.Messages = std::move(worker.Errors.Messages);
    }
    worker.ReadInBatch(jobs.size(), longer);
}

std::int64_t ScanPool::ScanSplit(Scanner& scanner, const CandidateFile& file,
                                 const std::string& path) {
    auto split =
        std::make_shared<SplitScan>(file.Fd(), file.Size(), m_text, m_options, scanner.ChunkSize);
    bool grow = false;
    {
        std::lock_guard lock(m_mutex);
        m_splits.push_back(split);
        // The walk's thread starts the threads not yet started to help.
        grow = m_workers.size() < static_cast<std::size_t>(m_planned);
        m_wantThreads = m_wantThreads || grow;
    }
    m_workReady.notify_all();
    if (grow && std::this_thread::get_id() == m_caller)
        Grow();
    else if (grow)
        m_jobDone.notify_all();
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
    // A thread whose memory ran out ends: the walk's thread then ends the run.
    (void)Guarded([this] {
        Worker worker(m_abort, nullptr, m_fewCores);
        Serve(worker);
    });
}

void ScanPool::Serve(Worker& worker) {
    Scanner& scanner = worker.Scan;
    std::vector<ScanJob*> jobs;  // scanned, to be marked done with the next take
    for (;;) {
        DirNode* node = nullptr;
        std::shared_ptr<SplitScan> split;
        bool passWake = false;
        {
            std::unique_lock lock(m_mutex);
            // The jobs just scanned are done under the lock the next take takes anyway.
            if (!jobs.empty()) {
                for (ScanJob* job : jobs) job->Done = true;
                jobs.clear();
                if (m_callerWaits && m_ordered.front()->Done) m_jobDone.notify_one();
            }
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
                const std::size_t share = m_waiting.size() / m_started + 1;
                const std::size_t take = std::min({share, m_waiting.size(), m_takeMost});
                jobs.assign(m_waiting.begin(), m_waiting.begin() + static_cast<long>(take));
                m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<long>(take));
            }
            // The next wake-up owed, while there is work left for it.
            if (m_waiting.empty() && !CanListAhead()) m_owedWakes = 0;
            passWake = m_owedWakes > 0 && m_idle > 0;
            if (passWake) --m_owedWakes;
        }
        if (passWake) m_workReady.notify_one();
        if (node) {
            // The node is marked listed whatever becomes of the listing: the walk waits for it.
            if (!Guarded([&] { ListNode(*node, m_directories); })) node->Children.clear();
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
        ScanBatch(worker, jobs);
    }
}

template <typename Step>
bool ScanPool::Guarded(Step step) {
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {  // a lock or a thread the system refused
    }
    // The walk's thread says so and ends the run, as when its own memory runs out; the other
    // scans stop meanwhile, their jobs done with nothing found.
    m_outOfMemory.store(true, std::memory_order_relaxed);
    Abort();
    return false;
}

void ScanPool::ThrowIfOutOfMemory() const {
    if (m_outOfMemory.load(std::memory_order_relaxed)) throw std::bad_alloc();
}
