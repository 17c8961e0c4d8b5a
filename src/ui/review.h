// The review of Replace All Files as one window asks the application for it: what the review
// computes, and what the review window asks back of the window that opened it (which writes
// the checked changes, its Replace dialog and editor being its own).
#pragma once

#include <vector>

#include "fileview/engine/replacereview.h"
#include "search/findreplace.h"

// What a review computes: the entries in the run's order (the start file's text the editor's)
// and the replacement with its options.
struct ReviewSetup {
    std::vector<ReviewEntry> Entries;
    FindRequest Request;
    bool Regular = false;
};

// The opener's side of the review, called on the GUI thread once the review window has gone
// from the screen.
class ReviewTarget {
  public:
    virtual ~ReviewTarget() = default;
    // Replace: writes the checked changes of files, computed for request, with the run's
    // messages (ReplaceReviewed).
    virtual void WriteReviewed(const std::vector<ReviewedFile>& files,
                               const FindRequest& request) = 0;
    // The review is over: after Replace, after Cancel, or when its computing ended with no file
    // to list (nothingFound: the run's "Text not found in all files!" is the opener's to say).
    virtual void ReviewClosed(bool nothingFound) = 0;
};
