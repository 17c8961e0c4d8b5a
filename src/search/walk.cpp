// The search run and the directory walk: files of a directory first, then its
// sub-directories depth first, in the order the file system lists them.
#include "search/walk.h"

#include <algorithm>

#include "platform/dirlist.h"
#include "platform/filetime.h"
#include "platform/mounts.h"
#include "platform/paths.h"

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

void ShowSearching(SearchSession& session, const std::string& directory, const std::string& path) {
    SearchHost& host = *session.Host;
    if (!host.StatusDue()) return;
    const std::string& shown = session.Criteria.SearchText.empty() ? directory : path;
    host.ShowStatus(StatusText(shown, host.StatusMeasure()));
}

bool IsPseudoMount(const SearchSession& session, const std::string& dir) {
    const auto& mounts = session.Run.PseudoMounts;
    return std::find(mounts.begin(), mounts.end(), dir) != mounts.end();
}

// The file tests in the walk's order: name, exclude list, date, content. Returns 1 when the
// file was recorded, 0 when it was not, -1 when no record could be made.
int ExamineFile(SearchSession& session, DirReader& reader, const std::string& directory,
                const std::string& name, const std::string& filePattern, int count) {
    SearchCriteria& criteria = session.Criteria;
    if (!MatchFileName(filePattern, name) || IsExcluded(criteria, name)) return 0;
    // A full table records nothing more, so the file need not even be examined.
    if (session.Table.Full()) return 0;
    FileEntryInfo info;
    std::time_t lastWrite = 0;
    if (!reader.FileInfo(name, info.Size, lastWrite)) return 0;
    PackedDateTime packed = PackFileTime(lastWrite);
    if (!FileDateInRange(packed.Date, criteria.DateFrom, criteria.DateTo)) return 0;

    std::string path = JoinPath(directory, name);
    ShowSearching(session, directory, path);
    if (ScanFile(session.Scan, path, criteria.SearchText, criteria.TextOptions) == 0) return 0;

    info.Name = name;
    info.Date = packed.Date;
    info.Time = packed.Time;
    int added = AddFoundFile(session.Table, session.Run.DuplicateCheck, directory, info, count,
                             session.Counters.TotalBytes);
    if (added < 0) {
        session.Host->ReportError("Out of memory!");
        return -1;
    }
    return added - count;
}

}  // namespace

int WalkDirectory(SearchSession& session, const std::string& directory, int depthLimit,
                  const std::string& filePattern) {
    RunState& run = session.Run;
    SearchCounters& counters = session.Counters;
    if (run.SearchAborted) return 0;
    ++counters.DirectoriesSearched;
    int count = 0;
    std::vector<std::string> subDirectories;

    {
        // A pattern directory on a pseudo file system yields no entries: reads there can block.
        bool readable = counters.CurrentDepth > 0 || !IsPseudoFileSystem(directory);
        DirReader reader(readable ? directory : std::string());
        DirEntry entry;
        while (reader.Next(entry)) {
            if (session.Host->PollAbort()) {
                run.SearchAborted = true;
                return count;
            }
            if (entry.Kind == EntryKind::Directory) {
                subDirectories.push_back(entry.Name);
                continue;
            }
            int recorded = ExamineFile(session, reader, directory, entry.Name, filePattern, count);
            if (recorded < 0) return -1;
            count += recorded;
            if (run.SearchAborted) break;
        }
    }
    if (count > 0) ++counters.DirectoriesWithHits;
    if (subDirectories.empty() || depthLimit == 0) return count;

    for (const std::string& name : subDirectories) {
        std::string sub = JoinPath(directory, name);
        if (IsPseudoMount(session, sub)) continue;
        ++counters.CurrentDepth;
        counters.DeepestLevel = std::max(counters.DeepestLevel, counters.CurrentDepth);
        int found = WalkDirectory(session, sub, depthLimit - 1, filePattern);
        --counters.CurrentDepth;
        if (found < 0) return -1;
        count += found;
        if (run.SearchAborted) break;
    }
    return count;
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
    run.PseudoMounts.clear();
    for (const MountPoint& mount : ListMounts())
        if (mount.Pseudo) run.PseudoMounts.push_back(mount.Path);
    session.Scan.Mode = ScanMode::Search;
    session.Scan.Errors = &host;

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
