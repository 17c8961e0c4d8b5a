// Opening a candidate file for its date and content tests.
#include "search/candidate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
constexpr int OpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
}

CandidateFile::CandidateFile(int dirFd, const std::string& name) {
    Take(::openat(dirFd, name.c_str(), OpenFlags));
}

void CandidateFile::Take(int raw) {
    UniqueFd fd(raw);
    struct stat st {};
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    m_fd = std::move(fd);
    m_size = static_cast<std::uint64_t>(st.st_size);
    m_lastWrite = st.st_mtime;
}
