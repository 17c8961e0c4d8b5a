// The review computed on a thread of its own, so that the review window shows the first files
// while the rest is still computed, never waits on a file, and Esc stops the computing.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "fileview/engine/replacereview.h"
#include "platform/testseam.h"

// For tests: a stream made on a thread while one lives calls Before on its computing thread
// before each entry with the number of entries done, so that a test can hold the computing at
// a point of its choosing. The seam must outlive the streams made under it.
class ReviewPace : public ThreadSeam<ReviewPace> {
  public:
    explicit ReviewPace(std::function<void(std::size_t done)> before)
        : ThreadSeam(SeamKey{}), Before(std::move(before)) {}
    const std::function<void(std::size_t done)> Before;
};

class ReviewStream {
  public:
    // Starts computing the review of entries at once.
    ReviewStream(std::vector<ReviewEntry> entries, FindRequest request, bool regular);
    // Stops the computing and waits for its thread.
    ~ReviewStream();
    ReviewStream(const ReviewStream&) = delete;
    ReviewStream& operator=(const ReviewStream&) = delete;

    // Moves the files computed since the last call, those with changes or a refusal, to the
    // end of files. Returns false once the computing has ended (done or stopped) and every file
    // it computed has been taken.
    bool Take(std::vector<ReviewedFile>& files);
    // Ends the computing after the file in hand.
    void Stop() { m_stop = true; }
    bool Stopped() const { return m_stop; }
    // How many entries have been computed, of how many.
    std::size_t Done() const { return m_done; }
    std::size_t Total() const { return m_total; }

  private:
    void Work();
    bool ComputeOne();

    ReviewComputation m_computation;
    ReviewPace* const m_pace;  // the seam in force where the stream was made
    const std::size_t m_total;
    std::mutex m_mutex;
    std::vector<ReviewedFile> m_ready;  // under m_mutex
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::atomic<std::size_t> m_done{0};
    std::thread m_thread;  // last: it starts once the members above are made
};
