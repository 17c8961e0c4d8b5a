// The directory walk, the search's source of candidates: the files of a directory first, then
// its sub-directories depth first, in the order the file system lists them; hidden and system
// entries are never seen, and a sub-directory on a pseudo file system is not entered.
#pragma once

#include "search/source.h"

class DirectoryWalk : public CandidateSource {
  public:
    // With the run's scanning threads, the directories are listed ahead of the walk, which
    // still visits them in its own order.
    void Offer(const std::string& directory, int depthLimit, const SourceRun& run,
               CandidateSink& sink) override;
};
