// Opening a candidate file for its date and content tests, and the date test.
#include "search/candidate.h"

#include "platform/filetime.h"

bool PassesDate(std::time_t lastWrite, const SearchDate& from, const SearchDate& to,
                FileEntryInfo& info) {
    const PackedDateTime packed = PackFileTime(lastWrite);
    info.Date = packed.Date;
    info.Time = packed.Time;
    info.LastWrite = lastWrite;
    return FileDateInRange(packed.Date, from, to);
}

CandidateFile::CandidateFile(const DirListing& dir, const std::string& name) {
    UniqueFd fd = dir.OpenEntry(name, ReadOnlyNonBlocking(), true);
    if (fd) m_cache = dir.Cache();  // it counts the descriptor until it is closed
    m_file = TakeRegularFile(std::move(fd));
}

CandidateFile::~CandidateFile() {
    m_file.Fd.Reset();
    if (m_cache) m_cache->Drop();
}
