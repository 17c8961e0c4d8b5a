// Opening a candidate file for its date and content tests.
#include "search/candidate.h"

CandidateFile::CandidateFile(const DirListing& dir, const std::string& name)
    : m_file(TakeRegularFile(dir.OpenEntry(name, ReadOnlyNonBlocking()))) {
    if (m_file.Fd && dir.Cache()) {
        m_cache = dir.Cache();
        m_cache->Hold();
    }
}

CandidateFile::~CandidateFile() {
    m_file.Fd.Reset();
    if (m_cache) m_cache->Drop();
}
