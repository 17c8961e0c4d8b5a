// The review's thread and the hand-over of its files.
#include "fileview/engine/reviewstream.h"

#include <chrono>
#include <system_error>

namespace {

// Where no thread can be started, Take computes this long itself each time.
constexpr auto kSlice = std::chrono::milliseconds(20);

}  // namespace

ReviewStream::ReviewStream(std::vector<ReviewEntry> entries, FindRequest request, bool regular)
    : m_computation(std::move(entries), std::move(request), regular),
      m_pace(ReviewPace::Installed()),
      m_total(m_computation.Total()) {
    try {
        m_thread = std::thread(&ReviewStream::Work, this);
    } catch (const std::system_error&) {
        // No thread (a limit on processes or memory): Take computes in slices instead.
    }
}

ReviewStream::~ReviewStream() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

// Computes the next entry and hands its file over when it has something to show. Returns false
// once every entry is done, or when a test's pace was held until the computing was stopped.
bool ReviewStream::ComputeOne() {
    if (m_pace) {
        m_pace->Before(m_done);
        if (m_stop) return false;
    }
    ReviewedFile file;
    if (!m_computation.Next(file)) return false;
    m_done = m_computation.Done();
    if (!file.Changes.empty() || !file.Refusal.empty()) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.push_back(std::move(file));
    }
    return true;
}

void ReviewStream::Work() {
    while (!m_stop && ComputeOne()) {
    }
    m_ended = true;
}

bool ReviewStream::Take(std::vector<ReviewedFile>& files) {
    if (!m_thread.joinable() && !m_ended) {
        const auto until = std::chrono::steady_clock::now() + kSlice;
        while (!m_stop && std::chrono::steady_clock::now() < until)
            if (!ComputeOne()) break;
        m_ended = m_stop || m_done == m_total;
    }
    const bool ended = m_ended;  // read before the files, so that none is left behind
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (ReviewedFile& file : m_ready) files.push_back(std::move(file));
    m_ready.clear();
    return !ended;
}
