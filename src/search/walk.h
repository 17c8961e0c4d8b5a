// The search run: the patterns of the list taken one by one, the candidates of each offered by
// a source (the directory walk unless another is given), every file that passes the name,
// exclude, date and content tests recorded in the found-file table in the source's order; then
// the sort and the File Info List.
#pragma once

#include <string>

#include "search/session.h"
#include "search/source.h"

// What the status line and the Find Results dialog say when the table filled up and further
// files were passed over: "The list stopped at N files; the files after them were passed over."
std::string ListStoppedText(std::size_t count);

enum class RunOutcome {
    Listed,       // the run ended and its results were listed and summed up
    Stopped,      // the same, after the user stopped it: what it had found so far
    Abandoned,    // the user cancelled: nothing listed, the table emptied
    OutOfMemory,  // a record could not be made: nothing listed, the table emptied
};

// Runs the whole search from the first pattern that GatherCriteria took, over the directory
// walk, or over source.
RunOutcome RunSearch(SearchSession& session, const std::string& firstDirectory,
                     const std::string& firstPattern);
RunOutcome RunSearch(SearchSession& session, CandidateSource& source,
                     const std::string& firstDirectory, const std::string& firstPattern);
