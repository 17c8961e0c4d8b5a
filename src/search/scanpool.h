// Content tests on worker threads while the walk goes on. Jobs leave the pool strictly in
// the order they were submitted, with the messages their scans would have shown, so that the
// caller can commit them exactly as a one-thread walk would have.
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
#include "search/scanner.h"

struct ScanJob {
    bool DirectoryEnd = false;  // marks the end of a directory's files; no scan
    std::string Directory;
    std::string Path;
    FileEntryInfo Info;
    std::int64_t Count = 0;             // the scan's result
    std::vector<std::string> Messages;  // what the scan reported, in order
    bool Done = false;
};

class ScanPool {
  public:
    // Starts workers threads that scan for text with the text options.
    ScanPool(int workers, std::string text, int options);
    ~ScanPool();
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    void Submit(std::unique_ptr<ScanJob> job);
    // The oldest job once it is done; nullptr when there is none, or when it is not done and
    // wait is false.
    std::unique_ptr<ScanJob> TakeOldest(bool wait);
    std::size_t InFlight() const;

  private:
    void Work();

    const std::string m_text;
    const int m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    std::deque<std::unique_ptr<ScanJob>> m_ordered;  // every job not yet taken, in order
    std::deque<ScanJob*> m_waiting;                  // jobs no worker has started
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// The number of scanning threads to use when none is asked for: the cores, at most 16.
int DefaultScanJobs();
