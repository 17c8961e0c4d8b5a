// The interface through which the search talks to whoever runs it (the main window, the
// command-line tool, a test) during the long search operation. The engine calls it on the
// caller's thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/display.h"

// What a run counts, reset for every run by GatherCriteria; a finished search sums it up (the
// Find Results dialog).
struct SearchCounters {
    int DirectoriesSearched = 0;   // directories whose entries were examined
    int DirectoriesWithHits = 0;   // directories in which a file was recorded
    int CurrentDepth = 0;          // levels below the pattern's directory of the one examined
    int DeepestLevel = 0;          // the greatest CurrentDepth of the run
    std::uint64_t TotalBytes = 0;  // sizes of the recorded files
    int FoundTotal = 0;
    // For each ScanFault whose messages the user turned off, the files of the run it passed
    // over, those shown before included; 0 for a kind whose every message was shown.
    std::array<int, ScanFaultKinds> PassedOver{};
    // The table's size when it filled up and further files were passed over unsearched, else 0.
    std::size_t ListStoppedAt = 0;
};

// What the user did with a message about a file of a search.
struct ScanMessageAnswer {
    bool Stop = false;     // closed with Esc or the close button: the search stops there
    bool Silence = false;  // "Don't show this message again in this search" was ticked
};

class SearchHost : public ErrorReporter {
  public:
    // Called once per directory entry. Returns true when the user asked to stop (Esc, a
    // request to quit, SIGINT); the run then unwinds and lists what it found so far.
    virtual bool PollAbort() = 0;
    // Called every millisecond or so while one file takes long to search, on the run's thread:
    // the same question as PollAbort, asked between directory entries instead of at them.
    virtual bool StopRequested() { return PollAbort(); }

    // Whether a status text should be built and shown now; a host that redraws its status line
    // only a few times a second says no in between, which saves building and measuring texts.
    virtual bool StatusDue() { return true; }
    // The status line text ("Searching ..."), already shortened to the status line.
    virtual void ShowStatus(const std::string& text) = 0;
    // The width of the status line, or nullptr when texts need no shortening.
    virtual const WidthMeasure* StatusMeasure() const { return nullptr; }

    // A message box with the given icon and an OK button. Waits for the user.
    virtual void ShowMessage(const std::string& text, BoxIcon icon) = 0;
    // A message of the scanner about one file, in the common error box with the check box "Don't
    // show this message again in this search". Waits for the user.
    virtual ScanMessageAnswer ShowScanMessage(const std::string& text) {
        ReportError(text);
        return {};
    }
    // The warning beep.
    virtual void Beep() = 0;

    // The Sub-Directory Level question before a further pattern. Returns the depth limit for
    // the next pattern (0, -2 or a level) or -1 for Cancel; sets useForRest when the user
    // asked not to be asked again in this run.
    virtual int AskSubDirectoryLevel(int depthMode, unsigned depthLevel, bool& useForRest) = 0;
    // "Bad path %s\nspecified! Continue?" with Yes and No. Returns true for Yes.
    virtual bool AskContinueAfterBadPath(const std::string& text) = 0;

    // Around a run: the wait cursor, "Type Esc to abort." in the prompt field and the File
    // Info List's drawing switched off; EndRun undoes all of it.
    virtual void BeginRun() {}
    virtual void EndRun() {}
    // After a run that ended without error: the Find Results summary.
    virtual void ShowFindResults(const SearchCounters&) {}
};
