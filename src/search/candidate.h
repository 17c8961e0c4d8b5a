// A file that passed the name tests, opened for its date and content tests. Opening first
// and asking the open file for its size and date costs one system call less per file than
// asking the directory and then opening.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/fd.h"

class CandidateFile {
  public:
    // Opens name in the open directory dirFd for reading without blocking (a name that has
    // become a FIFO must not hang the search). Ok() is false when it cannot be opened or is not
    // a regular file.
    CandidateFile(int dirFd, const std::string& name);

    bool Ok() const { return m_fd.Valid(); }
    int Fd() const { return m_fd.Get(); }
    std::uint64_t Size() const { return m_size; }
    std::time_t LastWrite() const { return m_lastWrite; }

  private:
    void Take(int fd);

    UniqueFd m_fd;
    std::uint64_t m_size = 0;
    std::time_t m_lastWrite = 0;
};
