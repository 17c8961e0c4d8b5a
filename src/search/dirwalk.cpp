// Walking a directory tree depth first, files before sub-directories.
#include "search/dirwalk.h"

#include "search/scanpool.h"

namespace {

// A sub-directory on a pseudo file system is a system entry: not entered, not counted.
void WalkTree(DirNode& node, int depth, const SourceRun& run, CandidateSink& sink) {
    if (sink.Stopped()) return;
    if (run.Pool)
        run.Pool->AwaitListing(node);
    else
        ListNode(node, run.Directories);
    std::shared_ptr<const DirListing> listing = std::move(node.Listing);
    if (depth > 0 && listing->Pseudo) return;
    sink.EnterDirectory(depth);
    for (const DirEntry& entry : listing->Entries)
        if (!sink.OfferEntry(listing, entry)) return;
    sink.EndOfEntries();
    listing.reset();
    for (std::unique_ptr<DirNode>& child : node.Children) {
        WalkTree(*child, depth + 1, run, sink);
        // A walk cut short leaves nodes that the scanning threads may still be listing: they
        // are freed with the whole tree, once the pool has forgotten them.
        if (sink.Stopped()) return;
        child.reset();
    }
}

}  // namespace

void DirectoryWalk::Offer(const std::string& directory, int depthLimit, const SourceRun& run,
                          CandidateSink& sink) {
    DirNode root;
    root.Path = directory;
    root.DepthLimit = depthLimit;
    // The scanning threads stop listing the tree before it is freed, also when the walk
    // unwinds on memory run out.
    struct ForgetListings {
        ScanPool* Pool;
        ~ForgetListings() {
            if (Pool) Pool->ForgetListings();
        }
    } forget{run.Pool};
    if (run.Pool) run.Pool->ListAhead(root);
    WalkTree(root, 0, run, sink);
}
