// The directories of a walk as a tree of nodes, each listed once: by the walk itself, or ahead
// of it by the scanning threads. The walk visits the nodes in its own order whoever listed them.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/dirlist.h"

// What every listing of one run shares: the cache of kept descriptors and the pseudo file
// systems mounted when it started.
struct WalkDirectories {
    std::shared_ptr<DirectoryCache> Cache;
    PseudoFileSystems Pseudo;
};
// For a run starting now: a cache as large as the process can spare, the mounted pseudo file
// systems.
WalkDirectories StartWalkDirectories();

struct DirNode {
    std::string Path;
    std::string Name;  // its name in the parent directory; empty for the walk's first
    int DepthLimit = 0;
    std::shared_ptr<const DirListing> ParentListing;  // the parent, until this one is listed
    std::shared_ptr<const DirListing> Listing;        // once listed
    std::vector<std::unique_ptr<DirNode>> Children;   // the sub-directories to walk, in order

    enum class State { Waiting, Reading, Listed };
    // Set under the pool's lock; read without it once Listed, so that the walk need not
    // contend with the scanning threads for every directory they listed ahead.
    std::atomic<State> Progress = State::Waiting;
    bool ListedAhead = false;  // listed by a scanning thread; set before Progress is Listed
};

// Reads node's entries and makes its children: the sub-directories the walk will enter (none
// when the depth limit is 0). A directory on a pseudo file system yields no entries and is
// marked so: the walk does not enter it, unless it is the walk's first.
void ListNode(DirNode& node, const WalkDirectories& directories);
