// The search run and the directory walk: files of a directory first, then its
// sub-directories depth first, in the order the file system lists them.
#include "search/walk.h"

#include <algorithm>
#include <chrono>

#include "platform/dirlist.h"
#include "platform/paths.h"
#include "search/candidate.h"
#include "search/dirtree.h"
#include "search/scanpool.h"

namespace {

// "Searching %s", shortened to the status line by cutting whole leading directory names.
std::string StatusText(const std::string& shown, const WidthMeasure* measure) {
    std::string text = "Searching " + shown;
    if (!measure) return text;
    int excess = measure->TextWidth(text) - measure->AvailableWidth();
    if (excess <= 0) return text;
    std::size_t k = static_cast<std::size_t>(excess / std::max(1, measure->AverageCharWidth()));
    std::size_t from = std::min(k + 2, shown.size() > 0 ? shown.size() - 1 : 0);
    std::size_t slash = shown.find('/', from);
    // Without a directory boundary left to cut at, the tail of the path from that index on.
    return "Searching..." + shown.substr(slash == std::string::npos ? from : slash);
}

void ShowSearching(SearchSession& session, const std::string& directory, const std::string& name) {
    SearchHost& host = *session.Host;
    if (!host.StatusDue()) return;
    std::string shown = session.Criteria.SearchText.empty() ? directory : JoinPath(directory, name);
    host.ShowStatus(StatusText(shown, host.StatusMeasure()));
}

// Records a file whose content test passed, in walk order. Returns false when no record
// could be made ("Out of memory!" has been shown).
bool Record(SearchSession& session, const std::string& directory, const FileEntryInfo& info) {
    RunState& run = session.Run;
    int count = AddFoundFile(session.Table, run.DuplicateCheck, directory, info,
                             run.RecordedInDirectory, session.Counters.TotalBytes);
    if (count < 0) {
        session.Host->ReportError("Out of memory!");
        run.Failed = true;
        return false;
    }
    run.Recorded += count - run.RecordedInDirectory;
    run.RecordedInDirectory = count;
    return true;
}

// The end of a directory's files: it counts when a file was recorded in it.
void FinishDirectory(SearchSession& session) {
    if (session.Run.RecordedInDirectory > 0) ++session.Counters.DirectoriesWithHits;
    session.Run.RecordedInDirectory = 0;
}

// Commits a job that a scanning thread finished, as the one-thread walk would have: a full
// table, or a failure before it, means the file would not even have been scanned.
void CommitJob(SearchSession& session, ScanJob& job) {
    if (job.DirectoryEnd) {
        FinishDirectory(session);
        return;
    }
    if (session.Run.Failed || session.Table.Full()) return;
    if (job.PassedDate) ShowSearching(session, job.Dir->Path, job.Info.Name);
    for (const std::string& message : job.Messages) session.Host->ReportError(message);
    if (job.Count != 0) Record(session, job.Dir->Path, job.Info);
}

// Hands the batch to the pool and commits what the pool has finished. With drain, waits
// until every job is committed; otherwise waits only while too many jobs are in the pool.
// While it waits, the host is asked between waits (which keeps a window's events moving), and
// a stop the user asks for ends the scans under way: as on one thread, the file whose scan was
// stopped and those after it are not committed. After a stop the walk itself met, the jobs it
// had handed out get a moment to finish (the one-thread walk had examined their files before
// the stop), but no more than that moment: Esc ends a run at once.
void CommitReady(SearchSession& session, bool drain) {
    RunState& run = session.Run;
    constexpr std::size_t BatchSize = 32;
    if (!drain && run.Batch.size() < BatchSize) return;
    run.Pool->Submit(run.Batch);
    std::vector<std::unique_ptr<ScanJob>> done;
    std::size_t left = run.Pool->TakeDone(done, false);
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds Moment{30};
    const bool stoppedBefore = run.SearchAborted;
    const Clock::time_point finishBy = Clock::now() + Moment;
    for (;;) {
        // Asked even within the moment, where its answer waits: the window's events go on.
        if (left > 0 && !run.StoppedInScan && session.Host->StopRequested() &&
            (!stoppedBefore || Clock::now() >= finishBy)) {
            run.SearchAborted = run.StoppedInScan = true;
            run.Pool->Abort();
        }
        if (!run.StoppedInScan)
            for (std::unique_ptr<ScanJob>& job : done) CommitJob(session, *job);
        done.clear();
        if (left == 0 || (!drain && left < run.Pool->MostInFlight())) return;
        left = run.Pool->TakeDone(done, true);
    }
}

// The content test of a file that passed the name tests, on this thread: the date from the
// open file, then the scan. Returns false when the walk must unwind.
bool ExamineNow(SearchSession& session, const DirListing& dir, const std::string& name) {
    SearchCriteria& criteria = session.Criteria;
    FileEntryInfo info;
    info.Name = name;
    if (criteria.SearchText.empty()) {
        // Without a text the file is listed unopened, so unreadable files are listed too.
        std::time_t lastWrite = 0;
        if (!dir.FileInfo(name, info.Size, lastWrite)) return true;
        if (!PassesDate(lastWrite, criteria.DateFrom, criteria.DateTo, info)) return true;
        ShowSearching(session, dir.Path, name);
        return Record(session, dir.Path, info);
    }
    CandidateFile file(dir, name);
    if (!file.Ok() || !PassesDate(file.LastWrite(), criteria.DateFrom, criteria.DateTo, info))
        return true;
    info.Size = file.Size();
    ShowSearching(session, dir.Path, name);
    const std::int64_t count =
        ScanOpenFile(session.Scan, file.Fd(), file.Size(), JoinPath(dir.Path, name),
                     criteria.SearchText, criteria.TextOptions);
    if (session.Scan.Interrupted) {
        // The user stopped the search in the middle of this file: it is not taken.
        session.Run.SearchAborted = session.Run.StoppedInScan = true;
        return false;
    }
    return count == 0 || Record(session, dir.Path, info);
}

// The file tests in the walk's order: name, exclude list, date, content. Returns false when
// the walk must unwind: a record could not be made, or the user stopped the search.
bool ExamineFile(SearchSession& session, const std::shared_ptr<const DirListing>& dir,
                 const std::string& name, const std::string& filePattern) {
    SearchCriteria& criteria = session.Criteria;
    if (!MatchFileName(filePattern, name) || IsExcluded(criteria, name)) return true;
    // A full table records nothing more, so the file need not even be examined.
    if (session.Table.Full()) return true;
    if (!session.Run.Pool) return ExamineNow(session, *dir, name);
    // The date and content tests run on a scanning thread; the commit keeps walk order, and
    // shows the status for the files that passed the date test.
    auto job = std::make_unique<ScanJob>();
    job->Dir = dir;
    job->Info.Name = name;
    session.Run.Batch.push_back(std::move(job));
    CommitReady(session, false);
    return !session.Run.Failed && !session.Run.SearchAborted;
}

void EndOfFiles(SearchSession& session) {
    if (session.Run.Pool) {
        auto marker = std::make_unique<ScanJob>();
        marker->DirectoryEnd = true;
        session.Run.Batch.push_back(std::move(marker));
    } else {
        FinishDirectory(session);
    }
}

// The walk itself; the files it finds are recorded by the commits, possibly later. With the
// scanning threads the directories may have been listed ahead of it. A sub-directory on a
// pseudo file system is a system entry: not entered, not counted.
void WalkTree(SearchSession& session, DirNode& node, const std::string& filePattern, int depth) {
    RunState& run = session.Run;
    SearchCounters& counters = session.Counters;
    if (run.SearchAborted) return;
    if (run.Pool)
        run.Pool->AwaitListing(node);
    else
        ListNode(node, run.Directories);
    std::shared_ptr<const DirListing> listing = std::move(node.Listing);
    if (depth > 0 && listing->Pseudo) return;
    ++counters.DirectoriesSearched;
    counters.CurrentDepth = depth;
    counters.DeepestLevel = std::max(counters.DeepestLevel, depth);
    for (const DirEntry& entry : listing->Entries) {
        if (session.Host->PollAbort()) {
            run.SearchAborted = true;
            return;
        }
        if (entry.Kind == EntryKind::File &&
            !ExamineFile(session, listing, entry.Name, filePattern))
            return;
    }
    EndOfFiles(session);
    listing.reset();
    for (std::unique_ptr<DirNode>& child : node.Children) {
        WalkTree(session, *child, filePattern, depth + 1);
        counters.CurrentDepth = depth;
        // A walk cut short leaves nodes that the scanning threads may still be listing: they
        // are freed with the whole tree, once the pool has forgotten them.
        if (run.Failed || run.SearchAborted) return;
        child.reset();
    }
}

}  // namespace

int WalkDirectory(SearchSession& session, const std::string& directory, int depthLimit,
                  const std::string& filePattern) {
    RunState& run = session.Run;
    run.Recorded = 0;
    run.RecordedInDirectory = 0;
    DirNode root;
    root.Path = directory;
    root.DepthLimit = depthLimit;
    if (!run.Directories.Cache) run.Directories = StartWalkDirectories();
    if (run.Pool) run.Pool->ListAhead(root);
    WalkTree(session, root, filePattern, 0);
    if (run.Pool) {
        run.Pool->ForgetListings();
        CommitReady(session, true);
    }
    return run.Failed ? -1 : run.Recorded;
}

namespace {

// Takes the pattern after the current one; a bad path is reported and, when the user wants to
// go on, passed over. Returns 1 with the next pattern, 0 at the end of the list, -1 when the
// user chose to abandon the run.
int TakeNextPattern(SearchSession& session, std::string& directory, std::string& pattern) {
    for (;;) {
        NextPattern next =
            NextSearchPattern(session.Patterns, nullptr, session.Criteria.DefaultFileType,
                              session.Criteria.SearchDirectory);
        if (next.Result == 0) return 0;
        if (next.Result == 1) {
            directory = next.Directory;
            pattern = next.FilePattern;
            return 1;
        }
        session.Host->Beep();
        if (!session.Host->AskContinueAfterBadPath("Bad path " + next.Directory +
                                                   "\nspecified! Continue?"))
            return -1;
    }
}

RunOutcome Abandon(SearchSession& session, RunOutcome outcome) {
    session.Table.Clear();
    session.Host->EndRun();
    return outcome;
}

// The stop a long scan on the run's own thread asks for: the host's.
class HostStop : public StopCheck {
  public:
    explicit HostStop(SearchHost& host) : m_host(host) {}

  protected:
    bool StopNow() override { return m_host.StopRequested(); }

  private:
    SearchHost& m_host;
};

}  // namespace

RunOutcome RunSearch(SearchSession& session, const std::string& firstDirectory,
                     const std::string& firstPattern) {
    SearchHost& host = *session.Host;
    RunState& run = session.Run;
    SearchCounters& counters = session.Counters;
    host.BeginRun();
    run.LevelQuery = 0;
    run.DuplicateCheck = false;
    run.SearchAborted = false;
    run.StoppedInScan = false;
    run.Directories = StartWalkDirectories();
    HostStop stop(host);
    session.Scan.Mode = ScanMode::Search;
    session.Scan.Errors = &host;
    session.Scan.Interrupt = &stop;
    run.Failed = false;
    // With a text the threads open and read the files; without one they ask for their sizes
    // and dates, which the walk itself would wait for one file at a time.
    std::unique_ptr<ScanPool> pool;
    if (session.Jobs > 1)
        pool = std::make_unique<ScanPool>(session.Jobs, session.Criteria, run.Directories);
    run.Pool = pool.get();
    // Nothing of the run outlives it: its threads, its stop and its kept descriptors.
    struct RunReset {
        SearchSession& session;
        ~RunReset() {
            session.Run.Pool = nullptr;
            session.Run.Directories = WalkDirectories{};
            session.Scan.Interrupt = nullptr;
        }
    } runReset{session};

    std::string directory = firstDirectory;
    std::string pattern = firstPattern;
    for (;;) {
        if (run.LevelQuery == 1) {
            bool useForRest = false;
            int limit = host.AskSubDirectoryLevel(session.Criteria.DepthMode,
                                                  session.Criteria.DepthLevel, useForRest);
            if (limit == -1) return Abandon(session, RunOutcome::Abandoned);
            session.Criteria.DepthLimit = limit;
            run.DuplicateCheck = true;
            if (useForRest) run.LevelQuery = 2;
        }
        int found = WalkDirectory(session, directory, session.Criteria.DepthLimit, pattern);
        if (run.LevelQuery != 2) run.LevelQuery = 1;
        if (found < 0) {
            host.ShowMessage("Out of memory", BoxIcon::Exclamation);
            return Abandon(session, RunOutcome::OutOfMemory);
        }
        counters.FoundTotal += found;
        if (run.SearchAborted) break;
        int next = TakeNextPattern(session, directory, pattern);
        if (next < 0) return Abandon(session, RunOutcome::Abandoned);
        if (next == 0) break;
    }

    if (counters.FoundTotal > 0) {
        std::size_t used = session.Table.Used();
        SortFoundFiles(session.Table, used, session.Sort);
        if (session.List)
            FillFileInfoList(session.Table, used, *session.List, CurrentIntl(), host,
                             session.ListMeasure);
    }
    host.EndRun();
    host.ShowFindResults(FindResults{counters.FoundTotal, counters.DirectoriesWithHits,
                                     counters.DirectoriesSearched, counters.DeepestLevel,
                                     counters.TotalBytes});
    return RunOutcome::Listed;
}
