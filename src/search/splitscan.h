// One large file searched on several threads at once: cut at line starts into ranges, each
// range searched in chunks of its own, and the ranges' answers combined in file order into the
// answer of the scan on one thread. They agree for a plain search text without a line feed:
// its occurrences never span a line feed, so any chunks cut after line feeds hold the same
// occurrences, with the same bytes around them; and a line too long for a chunk ends the scan
// at its start whatever chunks came before. What the chunks do decide, whether a 0 byte before
// an occurrence lies in the same chunk, is left to the scan on one thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/matcher.h"
#include "search/scanner.h"

class SplitScan {
  public:
    // Whether a search-mode scan for text with options is split in a file of size bytes: a
    // plain ASCII text without a line feed, a file of two ranges or more.
    static bool Splits(std::uint64_t size, std::string_view text, int options,
                       std::size_t chunkSize);
    // The bytes of a range: as many as this many chunks read.
    static constexpr std::size_t RangeChunks = 32;

    // fd must stay open and the file unchanged until AwaitRanges() has returned. The ranges
    // are read, not mapped: on many threads at once the page faults of a map cost more than
    // the copies of reads.
    SplitScan(int fd, std::uint64_t size, std::string_view text, int options,
              std::size_t chunkSize);
    SplitScan(const SplitScan&) = delete;
    SplitScan& operator=(const SplitScan&) = delete;

    // Searches the next range no thread has taken, with scanner's buffer and its Interrupt.
    // Returns false when every range was already taken. Any thread may call it.
    bool SearchNextRange(Scanner& scanner);
    // Waits until every range taken has been searched; once SearchNextRange has given false,
    // the file is no longer read.
    void AwaitRanges();

    // Undecided: only the scan on one thread can answer (a 0 byte near the first occurrence,
    // a read that failed, a file that changed meanwhile).
    enum class Answer { Absent, Found, NotText, Stopped, Undecided };
    // The answer of the first range in file order that has one; after AwaitRanges().
    Answer Combined() const;
    std::size_t RangeCount() const { return m_answers.size(); }

  private:
    bool LineStartFrom(std::uint64_t from, char* buffer, std::uint64_t& start) const;
    Answer SearchRange(Scanner& scanner, char* buffer, std::size_t range);
    bool ZeroByteBefore(std::uint64_t offset, const char* chunk, std::size_t inChunk) const;
    void Decided(std::size_t range);

    const ChunkSource m_source;  // read, never mapped
    const int m_options;
    const std::size_t m_chunkSize;
    TextMatcher m_matcher;
    std::vector<Answer> m_answers;  // each written by the thread that searched the range
    std::atomic<std::size_t> m_next = 0;
    // The first range known to have an answer: the ranges after it need no search.
    std::atomic<std::size_t> m_decided = SIZE_MAX;
    mutable std::mutex m_mutex;
    std::condition_variable m_allDone;
    std::size_t m_done = 0;
};

// The count of the one-thread scan from split's combined answer, with its message; a file the
// ranges left undecided is scanned again by ScanOpenFile on this thread.
std::int64_t FinishSplitScan(Scanner& scanner, const SplitScan& split, int fd, std::uint64_t size,
                             const std::string& path, std::string_view text, int options);
