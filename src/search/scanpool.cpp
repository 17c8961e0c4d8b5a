// The pool of scanning threads: each worker has a scanner of its own, whose messages are
// collected into the job instead of being shown.
#include "search/scanpool.h"

#include <algorithm>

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

ScanPool::ScanPool(int workers, std::string text, int options)
    : m_text(std::move(text)), m_options(options) {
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

void ScanPool::Submit(std::unique_ptr<ScanJob> job) {
    std::lock_guard lock(m_mutex);
    if (job->DirectoryEnd) {
        job->Done = true;
    } else {
        m_waiting.push_back(job.get());
        m_workReady.notify_one();
    }
    m_ordered.push_back(std::move(job));
}

std::unique_ptr<ScanJob> ScanPool::TakeOldest(bool wait) {
    std::unique_lock lock(m_mutex);
    if (m_ordered.empty()) return nullptr;
    if (wait) m_jobDone.wait(lock, [this] { return m_ordered.front()->Done; });
    if (!m_ordered.front()->Done) return nullptr;
    std::unique_ptr<ScanJob> job = std::move(m_ordered.front());
    m_ordered.pop_front();
    return job;
}

std::size_t ScanPool::InFlight() const {
    std::lock_guard lock(m_mutex);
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
        std::int64_t count = ScanFile(scanner, job->Path, m_text, m_options);
        {
            std::lock_guard lock(m_mutex);
            job->Count = count;
            job->Messages = std::move(errors.Messages);
            job->Done = true;
        }
        m_jobDone.notify_all();
    }
}
