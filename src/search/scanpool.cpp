// The pool of scanning threads: each worker has a scanner of its own, whose messages are
// collected into the job instead of being shown.
#include "search/scanpool.h"

#include <algorithm>

#include "platform/filetime.h"
#include "search/candidate.h"

namespace {

class CollectedErrors : public ErrorReporter {
  public:
    void ReportError(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

}  // namespace

int DefaultScanJobs() {
    unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 16u));
}

ScanPool::ScanPool(int workers, const SearchCriteria& criteria)
    : m_text(criteria.SearchText),
      m_options(criteria.TextOptions),
      m_from(criteria.DateFrom),
      m_to(criteria.DateTo) {
    for (int i = 0; i < std::max(1, workers); ++i) m_workers.emplace_back([this] { Work(); });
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
    {
        std::lock_guard lock(m_mutex);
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
    // One wake-up per batch, not per file: waking threads costs more than scanning small files.
    if (scans == 1) m_workReady.notify_one();
    if (scans > 1) m_workReady.notify_all();
}

std::size_t ScanPool::TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait) {
    std::unique_lock lock(m_mutex);
    if (wait && !m_ordered.empty()) {
        m_frontWanted = true;
        m_jobDone.wait(lock, [this] { return m_ordered.front()->Done; });
        m_frontWanted = false;
    }
    while (!m_ordered.empty() && m_ordered.front()->Done) {
        done.push_back(std::move(m_ordered.front()));
        m_ordered.pop_front();
    }
    return m_ordered.size();
}

void ScanPool::Work() {
    CollectedErrors errors;
    Scanner scanner;
    scanner.Mode = ScanMode::Search;
    scanner.Errors = &errors;
    for (;;) {
        ScanJob* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_workReady.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) return;
            job = m_waiting.front();
            m_waiting.pop_front();
        }
        errors.Messages.clear();
        std::int64_t count = 0;
        CandidateFile file(job->Path);
        if (file.Ok()) {
            PackedDateTime packed = PackFileTime(file.LastWrite());
            job->Info.Size = file.Size();
            job->Info.Date = packed.Date;
            job->Info.Time = packed.Time;
            if (FileDateInRange(packed.Date, m_from, m_to))
                count = ScanOpenFile(scanner, file.Fd(), file.Size(), job->Path, m_text, m_options);
        }
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            job->Count = count;
            job->Messages = std::move(errors.Messages);
            job->Done = true;
            wake = m_frontWanted && m_ordered.front().get() == job;
        }
        if (wake) m_jobDone.notify_one();
    }
}
