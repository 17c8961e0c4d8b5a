// Opening a candidate file for its date and content tests.
#include "search/candidate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int OpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
}

CandidateFile::CandidateFile(int dirFd, const std::string& name) {
    Take(::openat(dirFd, name.c_str(), OpenFlags));
}

void CandidateFile::Take(int fd) {
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
    m_lastWrite = st.st_mtime;
}

CandidateFile::~CandidateFile() {
    if (m_fd >= 0) ::close(m_fd);
}
