// Searching the ranges of a split file, and combining their answers in file order.
#include "search/splitscan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "search/criteria.h"
#include "search/linelist.h"

namespace {

constexpr std::size_t None = std::string_view::npos;

// The first occurrence in chunk that the one-thread scan would count, found as FindMatches
// finds it, except that a 0 byte is read as any other: its offset in chunk, or None.
std::size_t FirstOccurrence(const TextMatcher& matcher, std::string_view chunk, int options) {
    const std::size_t limit = chunk.size() - 1;  // the chunk's final line feed begins none
    std::size_t offset = 0;
    while (offset < chunk.size()) {
        int length = 0;
        const std::ptrdiff_t found = FindInSpan(matcher, chunk.substr(offset), length);
        if (found < 0) return None;
        const std::size_t pos = offset + static_cast<std::size_t>(found);
        if (pos >= limit) return None;
        const auto matched = static_cast<std::size_t>(std::max(length, 1));
        if ((options & TextWord) == 0 || IsWholeWord(chunk, pos, matched)) return pos;
        offset = pos + matched;
    }
    return None;
}

}  // namespace

bool SplitScan::Splits(std::uint64_t size, std::string_view text, int options,
                       std::size_t chunkSize) {
    text = ScannedText(text);
    // A text beyond ASCII may also be looked for in its windows-1252 form: the one-thread scan
    // does that.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !text.empty() && ascii && (options & TextRegular) == 0 &&
           text.find('\n') == std::string_view::npos && chunkSize > 0 &&
           size >= 2 * RangeChunks * static_cast<std::uint64_t>(chunkSize);
}

SplitScan::SplitScan(int fd, std::uint64_t size, std::string_view text, int options,
                     std::size_t chunkSize)
    : m_source{fd, size, nullptr},
      m_options(options),
      m_chunkSize(std::max<std::size_t>(chunkSize, 1)) {
    PrepareMatcher(m_matcher, ScannedText(text), options & TextCase);
    const std::uint64_t rangeBytes = RangeChunks * static_cast<std::uint64_t>(m_chunkSize);
    m_answers.assign(static_cast<std::size_t>((size + rangeBytes - 1) / rangeBytes),
                     Answer::Absent);
}

// The first line start at or after from (0 < from < size): the byte after the first line feed
// at or after from - 1. When none comes within a chunk's read, the file's size: either the file
// ends first, or from lies inside a line too long for a chunk, which the one-thread scan never
// gets past. False when a read failed.
bool SplitScan::LineStartFrom(std::uint64_t from, char* buffer, std::uint64_t& start) const {
    std::uint64_t at = from - 1;
    const std::uint64_t end = std::min(m_source.Size, at + m_chunkSize);
    // Lines are short: a small read first.
    std::size_t probe = 1024;
    while (at < end) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(probe, end - at));
        if (ReadAt(m_source.Fd, buffer, n, at) != static_cast<ssize_t>(n)) return false;
        if (const void* lf = std::memchr(buffer, '\n', n)) {
            start = at + static_cast<std::uint64_t>(static_cast<const char*>(lf) - buffer) + 1;
            return true;
        }
        at += n;
        probe = m_chunkSize;
    }
    start = m_source.Size;
    return true;
}

// Whether a 0 byte lies among the chunk-size - 1 bytes before the occurrence at offset, of
// which the last inChunk are at chunk: the one-thread scan's chunk that holds the occurrence
// began among them, so such a byte may end that chunk's text before it.
bool SplitScan::ZeroByteBefore(std::uint64_t offset, const char* chunk, std::size_t inChunk) const {
    if (std::memchr(chunk, 0, inChunk) != nullptr) return true;
    const std::uint64_t chunkStart = offset - inChunk;
    const std::uint64_t from = offset >= m_chunkSize - 1 ? offset - (m_chunkSize - 1) : 0;
    if (from >= chunkStart) return false;
    std::string before(static_cast<std::size_t>(chunkStart - from), '\0');
    return ReadAt(m_source.Fd, before.data(), before.size(), from) !=
               static_cast<ssize_t>(before.size()) ||
           std::memchr(before.data(), 0, before.size()) != nullptr;
}

// Searches the chunks that begin in range, cut as the one-thread scan cuts them but starting
// from the range's first line start. Its last chunk may reach into the next range: an
// occurrence found there twice is the same answer.
SplitScan::Answer SplitScan::SearchRange(Scanner& scanner, char* buffer, std::size_t range) {
    const std::uint64_t rangeBytes = RangeChunks * static_cast<std::uint64_t>(m_chunkSize);
    std::uint64_t start = 0;
    if (range > 0 && !LineStartFrom(range * rangeBytes, buffer, start)) return Answer::Undecided;
    if (start >= m_source.Size) return Answer::Absent;
    // Before a long line, the chunks go on to its start, where the one-thread scan stops.
    std::uint64_t end = m_source.Size;
    if (range + 1 < m_answers.size() && !LineStartFrom((range + 1) * rangeBytes, buffer, end))
        return Answer::Undecided;
    buffer[0] = '\n';
    for (std::uint64_t c = start; c < end;) {
        if (m_decided.load(std::memory_order_relaxed) < range) return Answer::Absent;
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_chunkSize, m_source.Size - c));
        const char* data = nullptr;
        bool last = false;
        if (TakeChunk(m_source, buffer, m_chunkSize, c, data, last) != static_cast<ssize_t>(n))
            return Answer::Undecided;
        // A file with a byte-order mark is searched after it, a UTF-16 one as its text: by the
        // one-thread scan.
        if (c == 0 && DetectByteOrderMark({data, n}).Length != 0) return Answer::Undecided;
        if (scanner.Interrupt && scanner.Interrupt->After(n)) return Answer::Stopped;
        std::size_t length = n + 2;
        if (last) {
            buffer[n + 1] = '\n';
            buffer[n + 2] = 0;
        } else {
            const void* lf = memrchr(data, '\n', n);
            if (lf == nullptr) return Answer::NotText;
            length = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 2;
        }
        const std::size_t pos =
            FirstOccurrence(m_matcher, std::string_view(data - 1, length), m_options);
        if (pos != None)
            return ZeroByteBefore(c + pos - 1, data, pos - 1) ? Answer::Undecided : Answer::Found;
        if (last) break;
        c += length - 1;
    }
    return Answer::Absent;
}

void SplitScan::Decided(std::size_t range) {
    std::size_t first = m_decided.load();
    while (range < first && !m_decided.compare_exchange_weak(first, range)) {
    }
}

bool SplitScan::SearchNextRange(Scanner& scanner) {
    const std::size_t range = m_next.fetch_add(1);
    if (range >= m_answers.size()) return false;
    Answer answer = Answer::Absent;
    if (range <= m_decided.load()) {
        char* buffer = ChunkBuffer(scanner, m_chunkSize + 3);
        try {
            answer = buffer != nullptr ? SearchRange(scanner, buffer, range) : Answer::Undecided;
        } catch (const std::bad_alloc&) {
            answer = Answer::Undecided;
        }
    }
    if (answer != Answer::Absent) Decided(range);
    std::lock_guard lock(m_mutex);
    m_answers[range] = answer;
    if (++m_done == m_answers.size()) m_allDone.notify_all();
    return true;
}

void SplitScan::AwaitRanges() {
    std::unique_lock lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_done == m_answers.size(); });
}

SplitScan::Answer SplitScan::Combined() const {
    std::lock_guard lock(m_mutex);
    for (Answer answer : m_answers)
        if (answer != Answer::Absent) return answer;
    return Answer::Absent;
}

std::int64_t FinishSplitScan(Scanner& scanner, const SplitScan& split, int fd, std::uint64_t size,
                             const std::string& path, std::string_view text, int options) {
    scanner.Stop = false;
    scanner.Interrupted = false;
    switch (split.Combined()) {
        case SplitScan::Answer::Found:
            scanner.Stop = true;
            return 1;
        case SplitScan::Answer::NotText:
            if (scanner.Errors != nullptr)
                scanner.Errors->ReportScanFault(NotTextMessage(path), ScanFault::NotText);
            return 0;
        case SplitScan::Answer::Stopped:
            scanner.Interrupted = true;
            return 0;
        case SplitScan::Answer::Undecided:
            return ScanOpenFile(scanner, fd, size, path, text, options);
        case SplitScan::Answer::Absent:
            break;
    }
    return 0;
}
