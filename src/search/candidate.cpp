// Opening a candidate file for its date and content tests.
#include "search/candidate.h"

CandidateFile::CandidateFile(const DirListing& dir, const std::string& name) {
    UniqueFd fd = dir.OpenEntry(name, ReadOnlyNonBlocking(), true);
    if (fd) m_cache = dir.Cache();  // it counts the descriptor until it is closed
    m_file = TakeRegularFile(std::move(fd));
}

CandidateFile::~CandidateFile() {
    m_file.Fd.Reset();
    if (m_cache) m_cache->Drop();
}
