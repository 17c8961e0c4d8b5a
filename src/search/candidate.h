// A file that passed the name tests, and its date and content tests: opened once, read before
// its size and date are asked for where the date range rules out almost nothing, so that a
// small file that does not hold the text costs an open, one read and a close; and the date
// test itself.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "filelist/record.h"
#include "platform/dirlist.h"
#include "platform/openfile.h"
#include "search/criteria.h"
#include "search/scanner.h"

// The date test of a file last written at lastWrite: fills in the packed date and time the
// record keeps, and says whether the date lies from from to to.
bool PassesDate(std::time_t lastWrite, const SearchDate& from, const SearchDate& to,
                FileEntryInfo& info);

class CandidateFile {
  public:
    // Opens name in dir for reading without blocking (a name that has become a FIFO must not
    // hang the search). Opened() is false when it cannot be opened. The walk's cache counts
    // the descriptor as held while it lives (and may make it wait for room first).
    CandidateFile(const DirListing& dir, const std::string& name);
    ~CandidateFile();
    CandidateFile(const CandidateFile&) = delete;
    CandidateFile& operator=(const CandidateFile&) = delete;

    bool Opened() const { return m_fd.Valid(); }
    // Asks the open file for its size and date, once: false when it is not a regular file or
    // cannot be asked. Size() and LastWrite() hold them after.
    bool Examine();
    int Fd() const { return m_fd.Get(); }
    std::uint64_t Size() const { return m_size; }
    std::time_t LastWrite() const { return m_lastWrite; }

  private:
    DirectoryCache* m_cache = nullptr;
    UniqueFd m_fd;
    int m_examined = 0;  // 1 a regular file, -1 not, 0 not yet asked
    std::uint64_t m_size = 0;
    std::time_t m_lastWrite = 0;
};

// The text and date range a candidate is tested for.
struct ContentTest {
    std::string_view Text;  // as the scanner takes it; not empty
    int Options = 0;
    SearchDate From;
    SearchDate To;
    // Whether the range rules out files the packed dates can hold (from 1980 to today): then
    // the date is asked for before the file is read, else only for a file that holds the text.
    bool DateFirst = true;
};
ContentTest MakeContentTest(const SearchCriteria& criteria);

// What the caller of ExamineCandidate adds: a word when a file's search begins (a long one
// shows in the status line while it lasts), and a scan of its own for a large file (the
// scanning threads split one across all of them).
class ExamineHooks {
  public:
    virtual ~ExamineHooks() = default;
    virtual void Searching() {}
    virtual bool TakesLarge(std::uint64_t) const { return false; }
    virtual std::int64_t ScanLarge(Scanner&, const CandidateFile&, const std::string&) { return 0; }
};

struct Examination {
    // Its date passed the test, or it was read whole without its date being asked for and did
    // not hold the text; either way it was searched.
    bool Searched = false;
    std::int64_t Count = 0;  // occurrences; 0 too when the date test failed
};

// The date and content tests of name in dir on this thread, as a one-thread search does them:
// fills in info's date, time and size where the file is examined (always when it holds the
// text). A file that cannot be opened, is not a regular file or fails the date test counts 0,
// without a message. The scanner's messages go to its reporter.
Examination ExamineCandidate(Scanner& scanner, const DirListing& dir, const std::string& name,
                             const ContentTest& test, FileEntryInfo& info, ExamineHooks& hooks);
