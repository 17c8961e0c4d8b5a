// Work on threads while the walk goes on: directory listings read ahead of the walk, and the
// date and content tests of candidate files. Jobs leave
// the pool strictly in the order they were submitted, with the messages their scans would have
// shown, so that the caller can commit them exactly as a one-thread walk would have.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "filelist/record.h"
#include "platform/dirlist.h"
#include "search/criteria.h"
#include "search/dirtree.h"
#include "search/scanner.h"

struct ScanJob {
    bool DirectoryEnd = false;              // marks the end of a directory's files; no scan
    std::shared_ptr<const DirListing> Dir;  // the file's directory, kept open for openat
    FileEntryInfo Info;                     // the name; size, date and time once tested
    std::int64_t Count = 0;                 // occurrences; 0 also when the date test failed
    std::vector<std::string> Messages;      // what the scan reported, in order
    bool Done = false;
};

// How many directories a run may keep open, in two parts.
struct DirectoryBudget {
    std::size_t ListedAhead;  // listed by the workers, not yet taken by the walk
    std::size_t InFlight;     // jobs in the pool, each keeping its file's directory open
};

class ScanPool {
  public:
    // Starts workers threads that apply the date range and the content test of criteria, and
    // that list directories, leaving out the pseudo file systems mounted at pseudoMounts.
    ScanPool(int workers, const SearchCriteria& criteria, std::vector<std::string> pseudoMounts);
    ~ScanPool();
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    // Queues the jobs in their order, behind every job queued before; empties jobs.
    void Submit(std::vector<std::unique_ptr<ScanJob>>& jobs);
    // Moves the done jobs at the front, in order, to done. With wait, first waits until the
    // oldest job is done. Returns the number of jobs still in the pool.
    std::size_t TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait);

    // The most jobs the caller should keep in the pool: beyond it, the directories they keep
    // open could exhaust the process's open files.
    std::size_t MostInFlight() const { return m_budget.InFlight; }

    // Lets the workers list root and the directories below it ahead of the walk, in the order
    // the walk visits them. The nodes must live until ForgetListings() has returned.
    void ListAhead(DirNode& root);
    // Returns node listed, by a worker or else now by the caller.
    void AwaitListing(DirNode& node);
    // Drops the listings not yet started and waits for those being read.
    void ForgetListings();

  private:
    void Work();
    void Scan(Scanner& scanner, ScanJob& job, std::vector<std::string>& messages);
    // Under the lock: queues node's children so that the first is taken next.
    void QueueChildren(DirNode& node);
    bool CanListAhead() const;

    const std::string m_text;
    const int m_options;
    const SearchDate m_from;
    const SearchDate m_to;
    const std::vector<std::string> m_pseudoMounts;
    const DirectoryBudget m_budget;
    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    std::deque<std::unique_ptr<ScanJob>> m_ordered;  // every job not yet taken, in order
    std::deque<ScanJob*> m_waiting;                  // jobs no worker has started
    std::vector<DirNode*> m_toList;                  // directories to list, the next one last
    int m_listing = 0;                               // listings being read by workers
    std::atomic<std::size_t> m_listedAhead = 0;      // listed by workers, not yet taken by the walk
    bool m_stopping = false;
    bool m_callerWaits = false;  // the caller waits for the oldest job
    int m_idle = 0;              // workers waiting for work
    std::vector<std::thread> m_workers;
};

// The number of scanning threads to use when none is asked for: the cores, at most 16.
int DefaultScanJobs();
