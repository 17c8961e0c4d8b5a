// Listing one directory of a walk and making the nodes of its sub-directories.
#include "search/dirtree.h"

#include "platform/paths.h"

WalkDirectories StartWalkDirectories() {
    return WalkDirectories{std::make_shared<DirectoryCache>(DirectoryCache::RoomForProcess()),
                           MountedPseudoFileSystems()};
}

void ListNode(DirNode& node, const WalkDirectories& directories) {
    auto listing = std::make_shared<DirListing>();
    ReadDirListing(node.Path, *listing, node.ParentListing.get(), node.Name, directories.Cache,
                   directories.Pseudo);
    node.ParentListing.reset();
    if (node.DepthLimit != 0) {
        for (const DirEntry& entry : listing->Entries) {
            if (entry.Kind != EntryKind::Directory) continue;
            auto child = std::make_unique<DirNode>();
            child->Path = JoinPath(node.Path, entry.Name);
            child->Name = entry.Name;
            child->DepthLimit = node.DepthLimit - 1;
            child->ParentListing = listing;
            node.Children.push_back(std::move(child));
        }
    }
    node.Listing = std::move(listing);
}
