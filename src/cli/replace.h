// vaskor-find's Replace All Files over the found files and its Undo.
#pragma once

#include <string>
#include <vector>

#include "cli/output.h"
#include "filelist/record.h"

struct ReplaceOptions {
    std::string FindWhat;
    std::string ReplaceWith;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Regular = false;
    bool Yes = false;
    std::string Searched;  // the searched directory, which diffs name files relative to
};

// Without Yes: writes nothing and prints, for every file with a change, a unified diff of it
// ("--- a/PATH", "+++ b/PATH"); with Yes: runs Replace All Files over the files in list order,
// journalled for Undo, and prints "COUNT<tab>PATH" for each file replaced (a record: NUL ends it
// with -0). Files that cannot be
// replaced are named on standard error with the reason. Returns 0, or 4 when some files could
// not be replaced (the others were).
int RunReplace(const std::vector<FoundFileRecord*>& records, const ReplaceOptions& options,
               Output& out);

// Takes back the newest Replace All Files run (of the window or the tool): prints
// "restored<tab>PATH" and "left<tab>PATH" for each file, then the summary. Returns 0, or 4 when
// some files could not be restored (each is named on standard error).
int RunUndo(Output& out);
