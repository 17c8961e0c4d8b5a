// The search run: the candidates a source offers tested in its order, with the date and
// content tests on the scanning threads when the run has them, and committed in that order.
#include "search/walk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "platform/dirlist.h"
#include "platform/paths.h"
#include "platform/shownname.h"
#include "search/candidate.h"
#include "search/dirtree.h"
#include "search/dirwalk.h"
#include "search/scanner.h"
#include "search/scanpool.h"
#include "search/threads.h"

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

// The stop a long scan on the run's own thread asks for: the host's.
class HostStop : public StopCheck {
  public:
    explicit HostStop(SearchHost& host) : m_host(host) {}

  protected:
    bool StopNow() override { return m_host.StopRequested(); }

  private:
    SearchHost& m_host;
};

// With a text the threads open and read the files; without one they ask for their sizes and
// dates, which the run itself would wait for one file at a time. As many as the session says,
// or as many as the search and the machine call for.
std::unique_ptr<ScanPool> ScanThreadsFor(const SearchSession& session,
                                         const WalkDirectories& directories) {
    const SearchWork work =
        session.Criteria.SearchText.empty() ? SearchWork::Stats : SearchWork::Contents;
    // --jobs 1 is the walk alone, as is the plan for a single core.
    if (session.Jobs == 1) return nullptr;
    const MachineShare share = MachineShareNow();
    const int threads = session.Jobs > 1 ? session.Jobs : PlanScanners(work, share);
    if (threads == 0) return nullptr;
    return std::make_unique<ScanPool>(threads, session.Criteria, directories, share.Cores);
}

// One run, from the first pattern to the last: what it has recorded, the scanner of its own
// thread, its scanning threads and the jobs not yet handed to them. Nothing of it outlives the
// run.
class SearchRun : public CandidateSink, public ErrorReporter {
  public:
    SearchRun(SearchSession& session, SearchHost& host)
        : m_session(session),
          m_host(host),
          m_stop(host),
          m_test(MakeContentTest(session.Criteria)),
          m_directories(StartWalkDirectories()),
          m_pool(ScanThreadsFor(session, m_directories)) {
        m_scan.Mode = ScanMode::Search;
        m_scan.Errors = this;
        m_scan.Interrupt = &m_stop;
        if (m_pool) m_pool->StopCallerScans(&m_stop);
    }

    // Tests and records what source offers for one pattern. Returns the number of files
    // recorded, or -1 when a record could not be made. With scanning threads the content tests
    // run ahead of the commits, which still happen in the source's order; all are done when it
    // returns.
    int SearchPattern(CandidateSource& source, const std::string& directory, int depthLimit,
                      const std::string& filePattern);
    // From the first answer to the Sub-Directory Level question on: a file already in the
    // table is not recorded again.
    void CheckDuplicates() { m_duplicateCheck = true; }
    bool Aborted() const { return m_aborted; }

    // The files passed over for each kind of message the user turned off.
    std::array<int, ScanFaultKinds> PassedOver() const;

    bool Stopped() const override { return m_failed || m_aborted; }
    void EnterDirectory(int depth) override;
    bool OfferEntry(const std::shared_ptr<const DirListing>& dir, const DirEntry& entry) override;
    void EndOfEntries() override;

    // The scanner's messages while it runs on the run's own thread.
    void ReportError(const std::string& text) override { m_host.ReportError(text); }
    void ReportScanFault(const std::string& text, ScanFault why) override {
        ShowScanFault(text, why);
    }

  private:
    bool ShowScanFault(const std::string& text, ScanFault why);
    void ShowSearching(const std::string& directory, const std::string& name);
    bool Record(const std::string& directory, const FileEntryInfo& info);
    void FinishDirectory();
    // A file passed the name tests while the table was full: the list stopped at its size.
    void ListStopped() { m_session.Counters.ListStoppedAt = m_session.Table.Capacity; }
    bool CommitJob(ScanJob& job);
    void CommitReady(bool drain);
    bool ExamineNow(const DirListing& dir, const std::string& name);
    bool ExamineFile(const std::shared_ptr<const DirListing>& dir, const std::string& name);

    SearchSession& m_session;
    SearchHost& m_host;
    HostStop m_stop;
    Scanner m_scan;
    const ContentTest m_test;       // the text and dates a file's content test takes
    WalkDirectories m_directories;  // the descriptors kept, the pseudo file systems never entered
    std::unique_ptr<ScanPool> m_pool;               // the scanning threads, when the run has them
    std::vector<std::unique_ptr<ScanJob>> m_batch;  // jobs not yet handed to the pool
    std::string m_filePattern;                      // of the pattern being searched
    bool m_aborted = false;
    bool m_stoppedInScan = false;  // the user stopped a scan under way: nothing more is committed
    bool m_failed = false;         // a record could not be made
    bool m_duplicateCheck = false;
    int m_recordedInDirectory = 0;  // files recorded in the directory whose files are committed
    int m_recorded = 0;             // files recorded for the current pattern
    // The scanner's messages about files, by ScanFault: how many came, and whether the user
    // turned that kind off for the rest of the run.
    std::array<int, ScanFaultKinds> m_faults{};
    std::array<bool, ScanFaultKinds> m_silenced{};
};

// The scanner's message about a file of the run: counted by its kind, and shown unless the
// user has turned that kind off. Esc on it stops the search, as Esc between files does.
// Returns false when the user stopped the search there.
bool SearchRun::ShowScanFault(const std::string& text, ScanFault why) {
    const auto kind = static_cast<std::size_t>(why);
    ++m_faults[kind];
    if (m_silenced[kind]) return true;
    const ScanMessageAnswer answer = m_host.ShowScanMessage(text);
    if (answer.Silence) m_silenced[kind] = true;
    if (answer.Stop) m_aborted = true;
    return !answer.Stop;
}

std::array<int, ScanFaultKinds> SearchRun::PassedOver() const {
    std::array<int, ScanFaultKinds> passed{};
    for (std::size_t kind = 0; kind < ScanFaultKinds; ++kind)
        if (m_silenced[kind]) passed[kind] = m_faults[kind];
    return passed;
}

void SearchRun::ShowSearching(const std::string& directory, const std::string& name) {
    if (!m_host.StatusDue()) return;
    std::string shown =
        m_session.Criteria.SearchText.empty() ? directory : JoinPath(directory, name);
    m_host.ShowStatus(StatusText(shown, m_host.StatusMeasure()));
}

// Records a file whose content test passed, in the source's order. Returns false when no
// record could be made ("Out of memory!" has been shown).
bool SearchRun::Record(const std::string& directory, const FileEntryInfo& info) {
    int count = AddFoundFile(m_session.Table, m_duplicateCheck, directory, info,
                             m_recordedInDirectory, m_session.Counters.TotalBytes);
    if (count < 0) {
        m_host.ReportError("Out of memory!");
        m_failed = true;
        return false;
    }
    m_recorded += count - m_recordedInDirectory;
    m_recordedInDirectory = count;
    return true;
}

// The end of a directory's files: it counts when a file was recorded in it.
void SearchRun::FinishDirectory() {
    if (m_recordedInDirectory > 0) ++m_session.Counters.DirectoriesWithHits;
    m_recordedInDirectory = 0;
}

// Commits a job that a scanning thread finished, as the one-thread run would have: a full
// table, or a failure before it, means the file would not even have been scanned. Returns
// false when the user stopped the search on one of its messages (the file itself counts, as
// its scan was done).
bool SearchRun::CommitJob(ScanJob& job) {
    if (job.DirectoryEnd) {
        FinishDirectory();
        return true;
    }
    if (m_failed) return true;
    if (m_session.Table.Full()) {
        ListStopped();
        return true;
    }
    if (job.PassedDate) ShowSearching(job.Dir->Path, job.Info.Name);
    bool go = true;
    for (const ScanJobMessage& message : job.Messages) {
        if (!message.Fault)
            m_host.ReportError(message.Text);
        else
            go = ShowScanFault(message.Text, *message.Fault);
        if (!go) break;
    }
    if (job.Count != 0) Record(job.Dir->Path, job.Info);
    return go;
}

// Hands the batch to the pool and commits what the pool has finished. With drain, waits
// until every job is committed; otherwise waits only while too many jobs are in the pool.
// While it waits, the host is asked between waits (which keeps a window's events moving), and
// a stop the user asks for ends the scans under way: as on one thread, the file whose scan was
// stopped and those after it are not committed. After a stop the run itself met, the jobs it
// had handed out get a moment to finish (the one-thread run had examined their files before
// the stop), but no more than that moment: Esc ends a run at once.
void SearchRun::CommitReady(bool drain) {
    if (!drain && m_batch.size() < m_pool->BatchSize()) return;
    m_pool->Submit(m_batch);
    std::vector<std::unique_ptr<ScanJob>> done;
    std::size_t left = m_pool->TakeDone(done, false);
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds Moment{30};
    const bool stoppedBefore = m_aborted;
    const Clock::time_point finishBy = Clock::now() + Moment;
    for (;;) {
        // Asked even within the moment, where its answer waits: the window's events go on.
        if (left > 0 && !m_stoppedInScan && m_host.StopRequested() &&
            (!stoppedBefore || Clock::now() >= finishBy)) {
            m_aborted = m_stoppedInScan = true;
            m_pool->Abort();
        }
        for (std::unique_ptr<ScanJob>& job : done) {
            // A scan this thread ran for the pool, stopped by the user: as on one thread, that
            // file and those after it are not taken.
            if (job->Interrupted && !m_stoppedInScan) {
                m_aborted = m_stoppedInScan = true;
                m_pool->Abort();
            }
            if (m_stoppedInScan) break;
            if (!CommitJob(*job)) {
                // Stopped on a message: the jobs after it are not committed.
                m_stoppedInScan = true;
                m_pool->Abort();
            }
        }
        done.clear();
        if (left == 0 || (!drain && left < m_pool->MostInFlight())) return;
        left = m_pool->TakeDone(done, true);
    }
}

// The date and content tests of a file that passed the name tests, on this thread. Returns
// false when the run must unwind.
bool SearchRun::ExamineNow(const DirListing& dir, const std::string& name) {
    SearchCriteria& criteria = m_session.Criteria;
    FileEntryInfo info;
    info.Name = name;
    if (criteria.SearchText.empty()) {
        // Without a text the file is listed unopened, so unreadable files are listed too.
        std::time_t lastWrite = 0;
        if (!dir.FileInfo(name, info.Size, lastWrite)) return true;
        if (!PassesDate(lastWrite, criteria.DateFrom, criteria.DateTo, info)) return true;
        ShowSearching(dir.Path, name);
        return Record(dir.Path, info);
    }
    // The status names the file while a long scan lasts, or once a short one has ended.
    struct Status : ExamineHooks {
        SearchRun& Run;
        const DirListing& Dir;
        const std::string& Name;
        Status(SearchRun& run, const DirListing& dir, const std::string& name)
            : Run(run), Dir(dir), Name(name) {}
        void Searching() override { Run.ShowSearching(Dir.Path, Name); }
    } status(*this, dir, name);
    const std::int64_t count = ExamineCandidate(m_scan, dir, name, m_test, info, status).Count;
    if (m_scan.Interrupted) {
        // The user stopped the search in the middle of this file: it is not taken.
        m_aborted = m_stoppedInScan = true;
        return false;
    }
    return count == 0 || Record(dir.Path, info);
}

// The file tests in the run's order: name, exclude list, date, content. Returns false when
// the run must unwind: a record could not be made, or the user stopped the search.
bool SearchRun::ExamineFile(const std::shared_ptr<const DirListing>& dir, const std::string& name) {
    SearchCriteria& criteria = m_session.Criteria;
    if (!MatchFileName(m_filePattern, name) || IsExcluded(criteria, name)) return true;
    // A full table records nothing more, so the file need not even be examined.
    if (m_session.Table.Full()) {
        ListStopped();
        return true;
    }
    if (!m_pool) return ExamineNow(*dir, name) && !m_aborted;
    // The date and content tests run on a scanning thread; the commit keeps the order, and
    // shows the status for the files that passed the date test.
    auto job = std::make_unique<ScanJob>();
    job->Dir = dir;
    job->Info.Name = name;
    m_batch.push_back(std::move(job));
    CommitReady(false);
    return !m_failed && !m_aborted;
}

void SearchRun::EnterDirectory(int depth) {
    SearchCounters& counters = m_session.Counters;
    ++counters.DirectoriesSearched;
    counters.CurrentDepth = depth;
    counters.DeepestLevel = std::max(counters.DeepestLevel, depth);
}

bool SearchRun::OfferEntry(const std::shared_ptr<const DirListing>& dir, const DirEntry& entry) {
    if (m_host.PollAbort()) {
        m_aborted = true;
        return false;
    }
    return entry.Kind != EntryKind::File || ExamineFile(dir, entry.Name);
}

// The files the source offered are recorded by the commits, possibly later: with scanning
// threads the directory's end waits among the jobs for its turn.
void SearchRun::EndOfEntries() {
    if (m_pool) {
        auto marker = std::make_unique<ScanJob>();
        marker->DirectoryEnd = true;
        m_batch.push_back(std::move(marker));
    } else {
        FinishDirectory();
    }
}

int SearchRun::SearchPattern(CandidateSource& source, const std::string& directory, int depthLimit,
                             const std::string& filePattern) {
    m_recorded = 0;
    m_recordedInDirectory = 0;
    m_filePattern = filePattern;
    source.Offer(directory, depthLimit, SourceRun{m_directories, m_pool.get()}, *this);
    m_session.Counters.CurrentDepth = 0;  // back at the pattern's directory
    if (m_pool) CommitReady(true);
    return m_failed ? -1 : m_recorded;
}

// Takes the pattern after the current one; a bad path is reported and, when the user wants to
// go on, passed over. Returns 1 with the next pattern, 0 at the end of the list, -1 when the
// user chose to abandon the run.
int TakeNextPattern(SearchSession& session, std::string& directory, std::string& pattern) {
    SearchHost& host = *session.Display.Host;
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
        host.Beep();
        if (!host.AskContinueAfterBadPath("Bad path " + DisplayName(next.Directory) +
                                          "\nspecified! Continue?"))
            return -1;
    }
}

RunOutcome Abandon(SearchSession& session, RunOutcome outcome) {
    session.Table.Clear();
    session.Display.Host->EndRun();
    return outcome;
}

RunOutcome RunSearchGuarded(SearchSession& session, CandidateSource& source,
                            const std::string& firstDirectory, const std::string& firstPattern);

}  // namespace

std::string ListStoppedText(std::size_t count) {
    return "The list stopped at " + std::to_string(count) + (count == 1 ? " file" : " files") +
           "; the files after them were passed over.";
}

RunOutcome RunSearch(SearchSession& session, const std::string& firstDirectory,
                     const std::string& firstPattern) {
    DirectoryWalk walk;
    return RunSearch(session, walk, firstDirectory, firstPattern);
}

// A process at its limit of memory (ulimit -v) ends the run as a record that could not be made
// ends it, never the program with it, whose window may hold unsaved text.
RunOutcome RunSearch(SearchSession& session, CandidateSource& source,
                     const std::string& firstDirectory, const std::string& firstPattern) {
    try {
        return RunSearchGuarded(session, source, firstDirectory, firstPattern);
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    session.Display.Host->ShowMessage("Out of memory", BoxIcon::Exclamation);
    return Abandon(session, RunOutcome::OutOfMemory);
}

namespace {

RunOutcome RunSearchGuarded(SearchSession& session, CandidateSource& source,
                            const std::string& firstDirectory, const std::string& firstPattern) {
    SearchHost& host = *session.Display.Host;
    SearchCounters& counters = session.Counters;
    host.BeginRun();
    SearchRun run(session, host);
    int levelQuery = 0;  // 1: ask before the next pattern; 2: never ask again in this run
    std::string directory = firstDirectory;
    std::string pattern = firstPattern;
    for (;;) {
        if (levelQuery == 1) {
            bool useForRest = false;
            int limit = host.AskSubDirectoryLevel(session.Criteria.DepthMode,
                                                  session.Criteria.DepthLevel, useForRest);
            if (limit == -1) return Abandon(session, RunOutcome::Abandoned);
            session.Criteria.DepthLimit = limit;
            run.CheckDuplicates();
            if (useForRest) levelQuery = 2;
        }
        int found = run.SearchPattern(source, directory, session.Criteria.DepthLimit, pattern);
        if (levelQuery != 2) levelQuery = 1;
        if (found < 0) {
            host.ShowMessage("Out of memory", BoxIcon::Exclamation);
            return Abandon(session, RunOutcome::OutOfMemory);
        }
        counters.FoundTotal += found;
        if (run.Aborted()) break;
        int next = TakeNextPattern(session, directory, pattern);
        if (next < 0) return Abandon(session, RunOutcome::Abandoned);
        if (next == 0) break;
    }

    if (counters.FoundTotal > 0) {
        std::size_t used = session.Table.Used();
        // Hundreds of thousands of files take a while to sort and list: the window answers
        // meanwhile.
        struct KeepAlive : ListProgress {
            SearchHost& Host;
            explicit KeepAlive(SearchHost& host) : Host(host) {}
            void Step() override { Host.StopRequested(); }
        } alive(host);
        SortFoundFiles(session.Table, used, session.Sort, &alive);
        alive.Step();
        if (session.Display.List)
            FillFileInfoList(session.Table, used, *session.Display.List, CurrentIntl(), host,
                             session.Display.ListMeasure, &alive);
    }
    host.EndRun();
    counters.PassedOver = run.PassedOver();
    host.ShowFindResults(counters);
    return run.Aborted() ? RunOutcome::Stopped : RunOutcome::Listed;
}

}  // namespace
