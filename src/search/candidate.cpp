// Opening a candidate file, its date and content tests in the cheapest order that gives the
// same answer and messages, and the date test.
#include "search/candidate.h"

#include <sys/stat.h>

#include "platform/filetime.h"
#include "platform/paths.h"

bool PassesDate(std::time_t lastWrite, const SearchDate& from, const SearchDate& to,
                FileEntryInfo& info) {
    const PackedDateTime packed = PackFileTime(lastWrite);
    info.Date = packed.Date;
    info.Time = packed.Time;
    info.LastWrite = lastWrite;
    return FileDateInRange(packed.Date, from, to);
}

CandidateFile::CandidateFile(const DirListing& dir, const std::string& name)
    : m_fd(dir.OpenEntry(name, ReadOnlyNonBlocking(), true)) {
    if (m_fd) m_cache = dir.Cache();  // it counts the descriptor until it is closed
}

CandidateFile::~CandidateFile() {
    m_fd.Reset();
    if (m_cache) m_cache->Drop();
}

bool CandidateFile::Examine() {
    if (m_examined == 0) {
        struct stat st {};
        m_examined = m_fd && ::fstat(m_fd.Get(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : -1;
        m_size = static_cast<std::uint64_t>(st.st_size);
        m_lastWrite = st.st_mtime;
    }
    return m_examined > 0;
}

ContentTest MakeContentTest(const SearchCriteria& criteria) {
    ContentTest test;
    test.Text = ScannedText(criteria.SearchText);
    test.Options = criteria.TextOptions;
    test.From = criteria.DateFrom;
    test.To = criteria.DateTo;
    test.DateFirst = CompareDates(test.From, SearchDate{1, 1, 1980}) > 0 ||
                     CompareDates(test.To, TodayAsSearchDate()) < 0;
    return test;
}

namespace {

bool DatePasses(CandidateFile& file, const ContentTest& test, FileEntryInfo& info) {
    if (!file.Examine() || !PassesDate(file.LastWrite(), test.From, test.To, info)) return false;
    info.Size = file.Size();
    return true;
}

}  // namespace

Examination ExamineCandidate(Scanner& scanner, const DirListing& dir, const std::string& name,
                             const ContentTest& test, FileEntryInfo& info, ExamineHooks& hooks) {
    CandidateFile file(dir, name);
    if (!file.Opened()) return {};
    if (test.DateFirst && !DatePasses(file, test, info)) return {};
    const std::string path = JoinPath(dir.Path, name);
    bool whole = false;
    const ssize_t got = test.DateFirst ? 0 : ReadFirstChunk(scanner, file.Fd(), whole);
    if (whole) {
        // A file of a chunk or less gives no message: only the one that holds the text needs
        // its date, and a file no longer regular (a FIFO, a device put in its place) none.
        const std::int64_t count =
            ScanFirstChunk(scanner, static_cast<std::size_t>(got), path, test.Text, test.Options);
        if (count != 0 && !DatePasses(file, test, info)) return {};
        hooks.Searching();
        return {true, count};
    }
    if (!test.DateFirst && !DatePasses(file, test, info)) return {};
    hooks.Searching();
    if (hooks.TakesLarge(file.Size())) return {true, hooks.ScanLarge(scanner, file, path)};
    const std::size_t prefilled = got > 0 ? static_cast<std::size_t>(got) : 0;
    return {true, ScanOpenFile(scanner, file.Fd(), file.Size(), path, test.Text, test.Options,
                               prefilled)};
}
