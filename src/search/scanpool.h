// Work on threads while the walk goes on: the date and content tests of candidate files. Jobs leave
// the pool strictly in the order they were submitted, with the messages their scans would have
// shown, so that the caller can commit them exactly as a one-thread walk would have.
#pragma once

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
#include "search/scanner.h"

struct ScanJob {
    bool DirectoryEnd = false;              // marks the end of a directory's files; no scan
    std::shared_ptr<const DirListing> Dir;  // the file's directory, kept open for openat
    FileEntryInfo Info;                     // the name; size, date and time once tested
    std::int64_t Count = 0;                 // occurrences; 0 also when the date test failed
    std::vector<std::string> Messages;      // what the scan reported, in order
    bool Done = false;
};

class ScanPool {
  public:
    // Starts workers threads that apply the date range and the content test of criteria.
    ScanPool(int workers, const SearchCriteria& criteria);
    ~ScanPool();
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    // Queues the jobs in their order, behind every job queued before; empties jobs.
    void Submit(std::vector<std::unique_ptr<ScanJob>>& jobs);
    // Moves the done jobs at the front, in order, to done. With wait, first waits until the
    // oldest job is done. Returns the number of jobs still in the pool.
    std::size_t TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait);

  private:
    void Work();
    void Scan(Scanner& scanner, ScanJob& job, std::vector<std::string>& messages);

    const std::string m_text;
    const int m_options;
    const SearchDate m_from;
    const SearchDate m_to;
    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    std::deque<std::unique_ptr<ScanJob>> m_ordered;  // every job not yet taken, in order
    std::deque<ScanJob*> m_waiting;                  // jobs no worker has started
    bool m_stopping = false;
    bool m_callerWaits = false;  // the caller waits for the oldest job
    int m_idle = 0;              // workers waiting for work
    std::vector<std::thread> m_workers;
};

// The number of scanning threads to use when none is asked for: the cores, at most 16.
int DefaultScanJobs();
