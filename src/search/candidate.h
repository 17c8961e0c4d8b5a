// A file that passed the name tests, opened for its date and content tests (opening first and
// asking the open file for its size and date costs one system call less per file than asking
// the directory and then opening); and the date test itself.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "filelist/record.h"
#include "platform/dirlist.h"
#include "platform/openfile.h"
#include "search/criteria.h"

// The date test of a file last written at lastWrite: fills in the packed date and time the
// record keeps, and says whether the date lies from from to to.
bool PassesDate(std::time_t lastWrite, const SearchDate& from, const SearchDate& to,
                FileEntryInfo& info);

class CandidateFile {
  public:
    // Opens name in dir for reading without blocking (a name that has become a FIFO must not
    // hang the search). Ok() is false when it cannot be opened or is not a regular file. The
    // walk's cache counts the descriptor as held while it lives (and may make it wait for room
    // first).
    CandidateFile(const DirListing& dir, const std::string& name);
    ~CandidateFile();
    CandidateFile(const CandidateFile&) = delete;
    CandidateFile& operator=(const CandidateFile&) = delete;

    bool Ok() const { return m_file.Fd.Valid(); }
    int Fd() const { return m_file.Fd.Get(); }
    std::uint64_t Size() const { return m_file.Size; }
    std::time_t LastWrite() const { return m_file.LastWrite; }

  private:
    DirectoryCache* m_cache = nullptr;
    RegularFile m_file;
};
