// The pool of scanning threads: each worker has a scanner of its own, whose messages are
// collected into the job instead of being shown.
#include "search/scanpool.h"

#include <algorithm>

#include "platform/filetime.h"
#include "platform/paths.h"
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
    for (std::size_t i = 0; i < std::min(scans, idle); ++i) m_workReady.notify_one();
}

std::size_t ScanPool::TakeDone(std::vector<std::unique_ptr<ScanJob>>& done, bool wait) {
    std::unique_lock lock(m_mutex);
    if (wait && !m_ordered.empty()) {
        m_callerWaits = true;
        m_jobDone.wait(lock, [this] { return m_ordered.front()->Done; });
        m_callerWaits = false;
    }
    while (!m_ordered.empty() && m_ordered.front()->Done) {
        done.push_back(std::move(m_ordered.front()));
        m_ordered.pop_front();
    }
    return m_ordered.size();
}

void ScanPool::Scan(Scanner& scanner, ScanJob& job, std::vector<std::string>& messages) {
    CandidateFile file(job.Dir->Fd, job.Info.Name);
    if (!file.Ok()) return;
    PackedDateTime packed = PackFileTime(file.LastWrite());
    job.Info.Size = file.Size();
    job.Info.Date = packed.Date;
    job.Info.Time = packed.Time;
    if (!FileDateInRange(packed.Date, m_from, m_to)) return;
    std::string path = JoinPath(job.Dir->Path, job.Info.Name);
    job.Count = ScanOpenFile(scanner, file.Fd(), file.Size(), path, m_text, m_options);
    job.Messages = std::move(messages);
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
            ++m_idle;
            m_workReady.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            --m_idle;
            if (m_stopping) return;
            job = m_waiting.front();
            m_waiting.pop_front();
        }
        errors.Messages.clear();
        Scan(scanner, *job, errors.Messages);
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            job->Done = true;
            wake = m_callerWaits && m_ordered.front().get() == job;
        }
        if (wake) m_jobDone.notify_one();
    }
}
