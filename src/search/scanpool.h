// Work on threads while the walk goes on: directory listings read ahead of the walk, the date
// and content tests of candidate files (with an empty text, their sizes and dates), and the
// ranges of large files. Jobs leave the pool strictly in the order they were submitted, with
// the messages their scans would have shown, so that the caller can commit them exactly as a
// one-thread walk would have.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "filelist/record.h"
#include "platform/dirlist.h"
#include "search/candidate.h"
#include "search/criteria.h"
#include "search/dirtree.h"
#include "search/scanner.h"

class SplitScan;

// A message the scan of a job gave, kept for the walk to show in order.
struct ScanJobMessage {
    std::string Text;
    std::optional<ScanFault> Fault;  // none: an error of another kind
};

struct ScanJob {
    bool DirectoryEnd = false;              // marks the end of a directory's files; no scan
    std::shared_ptr<const DirListing> Dir;  // the file's directory, to open the file in
    FileEntryInfo Info;                     // the name; size, date and time once tested
    bool PassedDate = false;                // examined, and its date lies in the range
    std::int64_t Count = 0;                 // occurrences (1 for an empty text); 0 also when
                                            // the date test failed
    std::vector<ScanJobMessage> Messages;   // what the scan reported, in order
    bool Interrupted = false;               // its scan was given up on the caller's stop
    bool Done = false;
};

// How far the workers may run ahead of the walk.
struct DirectoryBudget {
    std::size_t ListedAhead;  // listed by the workers, not yet taken by the walk
    std::size_t InFlight;     // jobs in the pool
};

class ScanPool {
  public:
    // Threads that apply the date range and the content test of criteria, and that list
    // directories with the run's directories (a fresh set when they have no cache): none at
    // first, up to workers as the work needs them (a batch of jobs waits for more threads than
    // there are, a large file is split). Jobs too few for a thread the caller runs itself
    // when it waits for them.
    // cores: those the process may run on (0: not known), which tells how its threads read
    // small files (see Worker).
    ScanPool(int workers, const SearchCriteria& criteria, WalkDirectories directories,
             int cores = 0);
    ~ScanPool();
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    // Queues the jobs in their order, behind every job queued before; empties jobs.
    void Submit(std::vector<std::unique_ptr<ScanJob>>& jobs);
    // Moves the done jobs at the front, in order, to done. With wait, first waits until the
    // oldest job is done, or for at most WaitSlice when it is not. Returns the number of jobs
    // still in the pool.
    std::size_t TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait);
    // The longest TakeDone waits, so that the caller can look for the user's stop, and keep a
    // window's events moving, meanwhile.
    static constexpr std::chrono::milliseconds WaitSlice{5};

    // Makes every scan end as soon as it can, and the scans not yet started not run: their
    // jobs come out done with nothing found.
    void Abort();

    // The most jobs the caller should keep in the pool: beyond it, the directories they keep
    // open could exhaust the process's open files.
    std::size_t MostInFlight() const { return m_budget.InFlight; }
    // How many jobs the caller gathers before it submits them: many more without a text, whose
    // jobs are small.
    std::size_t BatchSize() const { return 4 * m_takeMost; }
    // What the scans the caller runs itself ask whether to give up (the user's stop); a job
    // whose scan it stopped comes out Interrupted. Must outlive the pool.
    void StopCallerScans(StopCheck* stop) { m_callerStop = stop; }

    // Lets the workers list root and the directories below it ahead of the walk, in the order
    // the walk visits them. The nodes must live until ForgetListings() has returned.
    void ListAhead(DirNode& root);
    // Returns node listed, by a worker or else now by the caller.
    void AwaitListing(DirNode& node);
    // Drops the listings not yet started and waits for those being read.
    void ForgetListings();

  private:
    class Worker;
    void Work();
    void Serve(Worker& worker);
    // On the caller's thread: starts one more thread when more jobs wait than the threads take
    // at once, or every thread planned when a large file is split.
    void Grow();
    // Whether the directories entered so far hold few files on average.
    bool SmallDirectories() const { return m_filesSeen < SmallDirectoryFiles * m_directoriesSeen; }
    bool Spawn();
    void RunHere();
    // Runs a worker's step; false when it ran out of memory (or the system refused it a lock),
    // which aborts the pool and has the caller's next TakeDone or AwaitListing throw
    // std::bad_alloc on the caller's thread, where the run ends as when its own memory runs out.
    template <typename Step>
    bool Guarded(Step step);
    void ThrowIfOutOfMemory() const;
    void Scan(Scanner& scanner, ScanJob& job, std::vector<ScanJobMessage>& messages);
    // The jobs' small files read at once, each from its bytes in memory; the others scanned
    // one at a time.
    void ScanBatch(Worker& worker, const std::vector<ScanJob*>& jobs);
    // A large file's ranges searched on every worker that has nothing more urgent to do.
    std::int64_t ScanSplit(Scanner& scanner, const CandidateFile& file, const std::string& path);
    class SplitLarge;
    void Withdraw(const std::shared_ptr<SplitScan>& split);
    class AbortCheck;
    // Under the lock: queues node's children so that the first is taken next.
    void QueueChildren(DirNode& node);
    bool CanListAhead() const;
    // The walk has taken node: one listing fewer ahead of it. Returns whether a worker should
    // be woken to list further ahead.
    bool TakeListedAhead(const DirNode& node);
    // Under the lock: the caller wakes one sleeping worker for wakes, and each worker woken
    // wakes the next while any are owed, so that the walk's thread, which feeds them all, makes
    // one wake-up, not one for each. Returns whether the caller wakes one.
    bool OweWakes(std::size_t wakes);

    // Up to this many cores, the threads read small files in batches only where the files fit
    // a batch's first read.
    static constexpr int FewCores = 4;
    // Directories of fewer files than this on average keep the walk listing more than the
    // threads read: beyond SmallDirectoryThreads, more threads only take turns with it (20,000
    // files in 4,000 directories 40 deep: 57 ms with at most eight, 73 with fourteen).
    static constexpr std::size_t SmallDirectoryFiles = 8;
    static constexpr std::size_t SmallDirectoryThreads = 8;
    const bool m_fewCores;
    const std::string m_text;
    const int m_options;
    const SearchDate m_from;
    const SearchDate m_to;
    ContentTest m_test;  // its text is m_text's
    const WalkDirectories m_directories;
    const DirectoryBudget m_budget;
    std::atomic<bool> m_abort = false;
    std::atomic<bool> m_outOfMemory = false;  // a worker's step ran out of memory
    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    std::deque<std::unique_ptr<ScanJob>> m_ordered;   // every job not yet taken, in order
    std::deque<ScanJob*> m_waiting;                   // jobs no worker has started
    std::vector<DirNode*> m_toList;                   // directories to list, the next one last
    std::deque<std::shared_ptr<SplitScan>> m_splits;  // large files with ranges to search
    int m_listing = 0;                                // listings being read by workers
    std::atomic<std::size_t> m_listedAhead = 0;  // listed by workers, not yet taken by the walk
    bool m_stopping = false;
    bool m_callerWaits = false;    // the caller waits for the oldest job
    int m_idle = 0;                // workers waiting for work
    std::size_t m_owedWakes = 0;   // wake-ups a woken worker passes on
    const int m_planned;           // the most threads the run may start
    const std::size_t m_takeMost;  // jobs a worker takes at once
    bool m_wantThreads = false;    // a split wants the caller to start the threads not yet started
    std::vector<std::thread> m_workers;  // started by the caller's thread only
    std::size_t m_started = 0;           // threads started or about to be
    // The caller's alone: the files it handed out and the directories it entered.
    std::size_t m_filesSeen = 0;
    std::size_t m_directoriesSeen = 0;
    bool m_refused = false;          // the system refused a thread: no more are tried
    std::unique_ptr<Worker> m_here;  // the caller's, for the jobs it runs itself
    StopCheck* m_callerStop = nullptr;
    const std::thread::id m_caller = std::this_thread::get_id();
};
