// Listing one directory of a walk and making the nodes of its sub-directories.
#include "search/dirtree.h"

#include <algorithm>

#include "platform/paths.h"

void ListNode(DirNode& node, const std::vector<std::string>& pseudoMounts) {
    auto listing = std::make_shared<DirListing>();
    if (node.ParentListing || !IsPseudoFileSystem(node.Path))
        ReadDirListing(node.Path, *listing, node.ParentListing.get(), node.Name);
    else
        listing->Path = node.Path;
    node.ParentListing.reset();
    if (node.DepthLimit != 0) {
        for (const DirEntry& entry : listing->Entries) {
            if (entry.Kind != EntryKind::Directory) continue;
            std::string path = JoinPath(node.Path, entry.Name);
            if (std::find(pseudoMounts.begin(), pseudoMounts.end(), path) != pseudoMounts.end())
                continue;
            auto child = std::make_unique<DirNode>();
            child->Path = std::move(path);
            child->Name = entry.Name;
            child->DepthLimit = node.DepthLimit - 1;
            child->ParentListing = listing;
            node.Children.push_back(std::move(child));
        }
    }
    node.Listing = std::move(listing);
}
