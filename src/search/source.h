// Where the candidates of a search come from: the entries of a pattern's directory and of its
// sub-directories, offered one directory at a time in the order the search examines them. The
// directory walk (search/dirwalk.h) is the source today; an index or a remote tree would be
// another. The run (search/walk.h) applies the tests, records and counts what a source offers.
#pragma once

#include <memory>
#include <string>

#include "platform/dirlist.h"
#include "search/dirtree.h"

class ScanPool;

// The run's side, called on the run's thread.
class CandidateSink {
  public:
    virtual ~CandidateSink() = default;
    // Whether the source must give up: the user stopped the search or a record could not be
    // made. Once true it stays true for the rest of the run.
    virtual bool Stopped() const = 0;
    // A directory whose entries follow, depth levels below the pattern's directory (0 for it).
    virtual void EnterDirectory(int depth) = 0;
    // One entry of the directory entered last, which dir lists, in dir's order; directories
    // too, so that the user can stop between any two entries. Returns false when the source
    // must give up at once (the directory's end is then not offered).
    virtual bool OfferEntry(const std::shared_ptr<const DirListing>& dir,
                            const DirEntry& entry) = 0;
    // Every entry of the directory entered last has been offered.
    virtual void EndOfEntries() = 0;
};

// What a run lends its source: the directories its listings share (kept descriptors, the
// pseudo file systems), and its scanning threads, which can list directories ahead of the
// source; Pool is nullptr when the run has none.
struct SourceRun {
    const WalkDirectories& Directories;
    ScanPool* Pool = nullptr;
};

class CandidateSource {
  public:
    virtual ~CandidateSource() = default;
    // Offers sink the entries of directory and of its sub-directories down to depthLimit (0 the
    // directory only, n levels, negative all), a directory at a time: EnterDirectory, its
    // entries, EndOfEntries. Returns when all are offered or once sink has said to stop.
    virtual void Offer(const std::string& directory, int depthLimit, const SourceRun& run,
                       CandidateSink& sink) = 0;
};
