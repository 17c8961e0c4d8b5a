// The search run over small temporary trees: depth, visibility, limits, patterns, counters.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/statfs.h>

#include "platform/clock.h"
#include "search/gather.h"
#include "search/scanpool.h"
#include "search/walk.h"
#include "support/child_process.h"
#include "support/recording_host.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

// Every walk test runs with one scanning thread and with eight: the results must not differ.
class Walk : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        session.Display.Host = &host;
        session.Display.List = &list;
        session.Jobs = GetParam();
    }

    // The main window's fields for a search of the tree.
    CriteriaFields Fields(const std::string& names, int depthMode = DepthNone,
                          const std::string& level = "0", const std::string& text = "") {
        CriteriaFields fields;
        fields.Directory = tree.Root();
        fields.FileNames = names;
        fields.DepthMode = depthMode;
        fields.LevelText = level;
        fields.SearchText = text;
        return fields;
    }

    // Runs Find Files with the fields; returns the found paths, relative to the tree when they
    // lie in it.
    std::vector<std::string> FindWith(const CriteriaFields& fields) {
        gathered = GatherCriteria(session, fields, CurrentIntl());
        if (!gathered.Ok) return {};
        outcome = RunSearch(session, gathered.FirstDirectory, gathered.FirstPattern);
        std::vector<std::string> found;
        const std::string top = tree.Root() + "/";
        for (const std::string& name : list.Names())
            found.push_back(name.rfind(top, 0) == 0 ? name.substr(top.size()) : name);
        return found;
    }

    std::vector<std::string> Find(const std::string& names, int depthMode = DepthNone,
                                  const std::string& level = "0", const std::string& text = "") {
        return FindWith(Fields(names, depthMode, level, text));
    }

    // The "*.txt" files of the whole tree that hold text, found with jobs scanning threads,
    // and the messages the search showed.
    std::pair<std::vector<std::string>, std::vector<std::string>> FoundAndMessages(
        int jobs, const std::string& text) {
        session.Jobs = jobs;
        host.Messages.clear();
        auto found = Find("*.txt", DepthAll, "0", text);
        return {found, host.Messages};
    }

    IntlOverride intl{IntlSettings{}};
    TempTree tree;
    RecordingHost host;
    RecordingList list;
    SearchSession session;
    GatherResult gathered;
    RunOutcome outcome = RunOutcome::Listed;
};

TEST_P(Walk, DepthNoneLevelAndAll) {
    tree.Write("a.txt");
    tree.Write("one/b.txt");
    tree.Write("one/two/c.txt");
    EXPECT_THAT(Find("*.txt", DepthNone), ElementsAre("a.txt"));
    EXPECT_EQ(session.Counters.DirectoriesSearched, 1);
    EXPECT_THAT(Find("*.txt", DepthLevels, "1"), ElementsAre("a.txt", "one/b.txt"));
    EXPECT_EQ(session.Counters.DeepestLevel, 1);
    EXPECT_THAT(Find("*.txt", DepthLevels, "0"), ElementsAre("a.txt"));
    EXPECT_THAT(Find("*.txt", DepthAll), ElementsAre("a.txt", "one/b.txt", "one/two/c.txt"));
    EXPECT_EQ(session.Counters.DirectoriesSearched, 3);
    EXPECT_EQ(session.Counters.DirectoriesWithHits, 3);
    EXPECT_EQ(session.Counters.DeepestLevel, 2);
    EXPECT_EQ(host.FindResultsShown, 4);
}

TEST_P(Walk, FilesOfADirectoryComeBeforeItsSubDirectories) {
    tree.Write("sub/inner.txt");
    tree.Write("z.txt");
    auto found = Find("*.txt", DepthAll);
    EXPECT_THAT(found, ElementsAre("z.txt", "sub/inner.txt"));
}

TEST_P(Walk, HiddenSystemAndLinkedDirectoriesAreNeverSeen) {
    tree.Write("shown.txt");
    tree.Write(".hidden.txt");
    tree.Write(".secret/inside.txt");
    tree.Fifo("pipe.txt");
    tree.Write("real/target.txt", "x");
    tree.Symlink(tree.Path("real/target.txt"), "link.txt");
    tree.Symlink(tree.Path("real"), "dirlink");
    tree.Symlink(tree.Root(), "real/loop");
    tree.Symlink(tree.Path("missing"), "dangling.txt");
    auto found = Find("*.txt", DepthAll);
    EXPECT_THAT(found, UnorderedElementsAre("shown.txt", "link.txt", "real/target.txt"));
    EXPECT_EQ(session.Counters.DirectoriesSearched, 2);
    auto link = std::find_if(list.Records.begin(), list.Records.end(),
                             [](auto* r) { return r->FileName == "link.txt"; });
    ASSERT_NE(link, list.Records.end());
    EXPECT_EQ((*link)->Size, 1u);  // the target's size
}

// The search runs as an unprivileged user, since root reads every directory.
TEST_P(Walk, AnUnreadableDirectoryYieldsNothingButCounts) {
    tree.Write("locked/a.txt");
    tree.Chmod("", 0755);
    tree.Chmod("locked", 0);
    struct Seen {
        bool NothingFound;
        int DirectoriesSearched;
    };
    const std::optional<Seen> seen = ResultInChild<Seen>(
        [&] {
            return Seen{Find("*.txt", DepthAll).empty(), session.Counters.DirectoriesSearched};
        },
        true);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->NothingFound);
    EXPECT_EQ(seen->DirectoriesSearched, 2);
}

TEST_P(Walk, ExcludeListAppliesOnlyWhenOn) {
    tree.Write("tool.exe");
    tree.Write("notes.txt");
    EXPECT_THAT(Find("*.*"), UnorderedElementsAre("tool.exe", "notes.txt"));
    session.Criteria.ExcludeEnabled = true;
    EXPECT_THAT(Find("*.*"), ElementsAre("notes.txt"));
}

TEST_P(Walk, DateRangeFiltersByLastWriteDate) {
    TodayOverride today(LocalDate{22, 12, 2026});
    tree.Write("old.txt");
    tree.Write("new.txt");
    tree.SetTime("old.txt", 1996, 12, 21);
    tree.SetTime("new.txt", 2026, 12, 1);
    CriteriaFields fields = Fields("*.txt");
    fields.DateFrom = "1/1/2000";
    fields.DateTo = "12/22/26";
    EXPECT_THAT(FindWith(fields), ElementsAre("new.txt"));
}

// A full table says so: the results name where the list stopped, unless no file was left over.
TEST_P(Walk, TableLimitKeepsTheFirstFilesInWalkOrder) {
    for (int i = 0; i < 5; ++i) tree.Write("f" + std::to_string(i) + ".txt");
    session.Table.Capacity = 3;
    auto found = Find("*.txt");
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(host.Results.FoundTotal, 3);
    EXPECT_EQ(host.Results.ListStoppedAt, 3u);
    EXPECT_TRUE(host.Messages.empty());
    session.Table.Capacity = 5;
    EXPECT_EQ(Find("*.txt").size(), 5u);
    EXPECT_EQ(host.Results.ListStoppedAt, 0u);
    EXPECT_EQ(ListStoppedText(3),
              "The list stopped at 3 files; the files after them were passed over.");
}

TEST_P(Walk, SecondPatternAsksForTheLevelAndSkipsDuplicates) {
    tree.Write("a.txt");
    tree.Write("sub/b.txt");
    host.LevelAnswers = {{DepthLimitAll, false}};
    auto found = Find("*.txt *.*");
    EXPECT_EQ(host.LevelQuestions, 1);
    // The second pattern walks all levels, and a.txt is not listed twice.
    EXPECT_THAT(found, ElementsAre("a.txt", "sub/b.txt"));
    EXPECT_EQ(host.Results.FoundTotal, 2);
}

TEST_P(Walk, UseThisSettingForRestAsksOnlyOnce) {
    tree.Write("a.txt");
    host.LevelAnswers = {{0, true}};
    Find("a.* a.* a.*");
    EXPECT_EQ(host.LevelQuestions, 1);
    host.LevelAnswers = {{0, false}, {0, false}};
    Find("a.* a.* a.*");
    EXPECT_EQ(host.LevelQuestions, 3);
}

TEST_P(Walk, CancelOnTheLevelQuestionListsNothing) {
    tree.Write("a.txt");
    host.LevelAnswers = {{-1, false}};
    EXPECT_TRUE(Find("*.txt *.txt").empty());
    EXPECT_EQ(outcome, RunOutcome::Abandoned);
    EXPECT_EQ(host.FindResultsShown, 0);
    EXPECT_EQ(session.Table.Used(), 0u);
}

TEST_P(Walk, StoppingDuringTheFirstPatternListsWhatWasFound) {
    tree.Write("a.txt");
    tree.Write("b.txt");
    tree.Write("c.txt");
    host.AbortAfterPolls = 2;
    auto found = Find("*.txt *.c");
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(host.LevelQuestions, 0);
    EXPECT_EQ(host.FindResultsShown, 1);
    EXPECT_EQ(outcome, RunOutcome::Stopped);
}

TEST_P(Walk, BadLaterPatternAsksWhetherToGoOn) {
    tree.Write("a.txt");
    tree.Write("b.c");
    host.LevelAnswers = {{0, true}};
    EXPECT_THAT(Find("*.txt missing/*.txt *.c"), ElementsAre("a.txt", "b.c"));
    EXPECT_EQ(host.Beeps, 1);
    ASSERT_FALSE(host.Messages.empty());
    EXPECT_EQ(host.Messages[0], "Bad path " + tree.Path("missing") + "\nspecified! Continue?");
    host.ContinueAfterBadPath = false;
    host.LevelAnswers = {{0, true}};
    EXPECT_TRUE(Find("*.txt missing/*.txt *.c").empty());
    EXPECT_EQ(outcome, RunOutcome::Abandoned);
}

TEST_P(Walk, EmptySearchTextShowsTheDirectoryInTheStatus) {
    tree.Write("a.txt");
    Find("*.txt");
    ASSERT_EQ(host.Statuses.size(), 1u);
    EXPECT_EQ(host.Statuses[0], "Searching " + tree.Root());
}

TEST_P(Walk, LongStatusTextsLoseLeadingDirectories) {
    tree.Write("alpha/beta/gamma/file.txt");
    CharMeasure measure(40);
    host.Measure = &measure;
    Find("*.txt", DepthAll);
    ASSERT_FALSE(host.Statuses.empty());
    const std::string& status = host.Statuses.back();
    EXPECT_EQ(status.rfind("Searching...", 0), 0u) << status;
    EXPECT_NE(status.find("/gamma"), std::string::npos) << status;
}

TEST_P(Walk, NamesAndPathsOfAnyBytesAndLength) {
    std::string deep = "d";
    for (int i = 0; i < 30; ++i) deep += "/" + std::string(100, static_cast<char>('a' + i % 26));
    tree.Write(deep + "/x.txt");
    tree.Write("caf\xc3\xa9 \x01\xfe.txt");
    auto found = Find("*.txt", DepthAll);
    EXPECT_THAT(found, UnorderedElementsAre(deep + "/x.txt", "caf\xc3\xa9 \x01\xfe.txt"));
}

TEST_P(Walk, RecordsKeepNameCaseAndListLinesFollowTheTable) {
    tree.Write("ReadMe.TXT", "hello");
    Find("*.txt");
    ASSERT_EQ(list.Lines.size(), 1u);
    EXPECT_EQ(list.Records[0]->FileName, "ReadMe.TXT");
    EXPECT_EQ(list.Lines[0].substr(0, 12), " ReadMe.TXT ");
    EXPECT_EQ(host.Results.TotalBytes, 5u);
}

TEST_P(Walk, ContentTestsGiveTheOneThreadResultInWalkOrder) {
    for (int d = 0; d < 6; ++d)
        for (int f = 0; f < 40; ++f)
            tree.Write("d" + std::to_string(d) + "/s/f" + std::to_string(f) + ".txt",
                       (f % 3 == 0) ? "has the needle\n" : "nothing here\n");
    auto run = [&](int jobs, std::size_t capacity) {
        session.Jobs = jobs;
        session.Table.Capacity = capacity;
        auto found = Find("*.txt", DepthAll, "0", "needle");
        return std::make_tuple(found, session.Counters.DirectoriesWithHits,
                               host.Results.ListStoppedAt);
    };
    for (std::size_t capacity : {0u, 25u}) {
        auto one = run(1, capacity);
        auto many = run(GetParam(), capacity);
        EXPECT_EQ(many, one) << capacity;
        EXPECT_EQ(host.Results.FoundTotal, static_cast<int>(std::get<0>(one).size()));
        EXPECT_EQ(std::get<2>(one), capacity);
    }
}

// A process that may start no more threads (ulimit -u) searches all the same, alone, with the
// one-thread result: the refused thread is no reason to end the program.
TEST_P(Walk, RefusedThreadsGiveTheOneThreadResult) {
    tree.Chmod("", 0755);
    for (int d = 0; d < 3; ++d)
        for (int f = 0; f < 30; ++f)
            tree.Write("d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt",
                       (f % 4 == 0) ? "has the needle\n" : "nothing here\n");
    session.Jobs = 1;
    const std::vector<std::string> one = Find("*.txt", DepthAll, "0", "needle");
    ASSERT_EQ(one.size(), 24u);
    const int result = RunInChild(
        [&] {
            const rlimit none{0, 0};
            if (::setrlimit(RLIMIT_NPROC, &none) != 0) return 2;
            session.Jobs = GetParam() > 1 ? GetParam() : 4;
            list = RecordingList();
            return Find("*.txt", DepthAll, "0", "needle") == one ? 0 : 1;
        },
        true);
    EXPECT_EQ(result, 0);
}

// On two cores the threads read files in batches while the files fit a batch's first read, and
// one at a time after a batch of longer ones: the same files found as by one thread, in order.
TEST_P(Walk, OnTwoCoresTheReadsChosenGiveTheOneThreadResult) {
    const std::string longer(20000, 'x');
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 60; ++f) {
            const bool big = (f / 12) % 2 == 1;  // runs of short files, then of longer ones
            const std::string body = (big ? longer : "short") + (f % 5 == 0 ? " needle\n" : "\n");
            tree.Write("d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", body);
        }
    session.Jobs = 1;
    const std::vector<std::string> one = Find("*.txt", DepthAll, "0", "needle");
    ASSERT_EQ(one.size(), 48u);
    const int result = RunInChild(
        [&] {
            cpu_set_t two;
            CPU_ZERO(&two);
            CPU_SET(0, &two);
            CPU_SET(1, &two);
            if (::sched_setaffinity(0, sizeof two, &two) != 0) return 2;
            session.Jobs = GetParam() > 1 ? GetParam() : 0;  // 0: the plan for two cores
            list = RecordingList();
            return Find("*.txt", DepthAll, "0", "needle") == one ? 0 : 1;
        },
        false);
    EXPECT_EQ(result, 0);
}

TEST_P(Walk, StoppingMidWalkGivesTheOneThreadResult) {
    for (int d = 0; d < 12; ++d)
        for (int f = 0; f < 10; ++f)
            tree.Write("d" + std::to_string(d) + "/e/f" + std::to_string(f) + ".txt", "needle\n");
    auto run = [&](int jobs, int polls) {
        session.Jobs = jobs;
        host.AbortAfterPolls = polls;
        host.Polls = 0;
        auto found = Find("*.txt", DepthAll, "0", "needle");
        return std::make_tuple(found, session.Counters.DirectoriesSearched,
                               session.Counters.DirectoriesWithHits);
    };
    for (int polls : {0, 5, 37, 80}) EXPECT_EQ(run(GetParam(), polls), run(1, polls)) << polls;
}

// A host whose stop, once asked for, holds for every later question too (as the main
// window's Esc does): the files the walk examined before it met the stop are still recorded,
// as on one thread, when their scans take no longer than a moment.
TEST_P(Walk, AStopThatHoldsKeepsTheFilesExaminedBeforeIt) {
    class LastingStop : public RecordingHost {
        bool StopRequested() override { return AbortAfterPolls >= 0 && Polls > AbortAfterPolls; }
    } lasting;
    session.Display.Host = &lasting;
    for (int d = 0; d < 8; ++d)
        for (int f = 0; f < 6; ++f)
            tree.Write("d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "needle\n");
    auto run = [&](int jobs, int polls, const std::string& text) {
        session.Jobs = jobs;
        lasting.AbortAfterPolls = polls;
        lasting.Polls = 0;
        auto found = Find("*.txt", DepthAll, "0", text);
        return std::make_pair(found, session.Counters.DirectoriesWithHits);
    };
    for (const char* text : {"needle", ""})
        for (int polls : {3, 21, 40})
            EXPECT_EQ(run(GetParam(), polls, text), run(1, polls, text)) << polls << text;
}

TEST_P(Walk, ScannerMessagesComeInWalkOrder) {
    // Files larger than a chunk without a line feed are not text: each gets its message.
    const std::string binary(70000, 'x');
    for (int i = 0; i < 12; ++i)
        tree.Write("b" + std::to_string(i) + "/f.txt", i % 4 == 0 ? "x\n" : binary);
    auto messages = [&](int jobs) {
        session.Jobs = jobs;
        host.Messages.clear();
        Find("*.txt", DepthAll, "0", "x");
        EXPECT_EQ(list.Records.size(), 3u);
        return host.Messages;
    };
    std::vector<std::string> one = messages(1);
    ASSERT_EQ(one.size(), 9u);
    EXPECT_EQ(one[0].substr(one[0].find(':')), ": Not a text file.\n Search not possible!");
    EXPECT_EQ(messages(GetParam()), one);
}

// A file large enough to be split is searched on all the scanning threads at once: the files
// found and the messages are those of one thread, whether the hit is at the start or the end,
// a line too long for a chunk stops the scan first, or a 0 byte before the hit leaves it to one
// thread to decide.
TEST_P(Walk, LargeFilesSplitAcrossThreadsGiveTheOneThreadResult) {
    std::string lines;
    while (lines.size() < 4200000)
        lines += "an ordinary line of text, " + std::to_string(lines.size()) + "\n";
    const std::size_t middle = lines.find('\n', lines.size() / 2) + 1;
    const std::string before = lines.substr(0, middle);
    const std::string after = lines.substr(middle);
    tree.Write("a/at-the-end.txt", lines + "the needle\n");
    tree.Write("a/at-the-start.txt", "needle\n" + lines);
    tree.Write("a/none.txt", lines);
    tree.Write("b/long-line.txt", before + std::string(70000, 'x') + "\n" + after + "needle\n");
    // Whether this hit counts depends on where the chunks of one thread are cut.
    tree.Write("b/zero-before.txt",
               before + std::string(1, '\0') + "\n" + after.substr(0, 40000) + "needle\n" + after);
    tree.Write("c/zero-in-the-line.txt", before + std::string("a\0needle\n", 9) + after);
    auto run = [&](int jobs) { return FoundAndMessages(jobs, "needle"); };
    const auto one = run(1);
    EXPECT_THAT(one.first, ::testing::IsSupersetOf({"a/at-the-end.txt", "a/at-the-start.txt"}));
    EXPECT_EQ(one.first.size(),
              2u + std::count(one.first.begin(), one.first.end(), "b/zero-before.txt"));
    ASSERT_EQ(one.second.size(), 1u);
    EXPECT_EQ(one.second[0],
              tree.Path("b/long-line.txt") + ": Not a text file.\n Search not possible!");
    EXPECT_EQ(run(GetParam()), one);
}

// A source other than the walk, as an index would be: it offers the files it knows, a
// directory at a time in its own order, and the run tests, records and counts them as it does
// the walk's.
TEST_P(Walk, AnotherSourceIsTestedRecordedAndCountedInItsOrder) {
    class Index : public CandidateSource {
      public:
        std::vector<std::pair<std::string, std::vector<std::string>>> Known;  // directory, names
        void Offer(const std::string& directory, int, const SourceRun&,
                   CandidateSink& sink) override {
            int depth = 0;
            for (const auto& [dir, names] : Known) {
                if (sink.Stopped()) return;
                if (dir.rfind(directory, 0) != 0) continue;
                auto listing = std::make_shared<DirListing>();
                listing->Path = dir;
                for (const std::string& name : names) listing->Entries.push_back({name});
                sink.EnterDirectory(depth++);
                for (const DirEntry& entry : listing->Entries)
                    if (!sink.OfferEntry(listing, entry)) return;
                sink.EndOfEntries();
            }
        }
    } index;
    tree.Write("a/one.txt", "a needle\n");
    tree.Write("a/none.txt", "nothing\n");
    tree.Write("a/other.c", "a needle\n");
    tree.Write("b/two.txt", "the needle\n");
    tree.Write("c/three.txt", "no\n");
    index.Known = {{tree.Path("b"), {"two.txt"}},
                   {tree.Path("c"), {"three.txt"}},
                   {tree.Path("a"), {"other.c", "none.txt", "one.txt"}},
                   {"/elsewhere", {"two.txt"}}};
    host.AbortAfterPolls = 1000;  // counts the polls
    gathered = GatherCriteria(session, Fields("*.txt", DepthAll, "0", "needle"), CurrentIntl());
    ASSERT_TRUE(gathered.Ok);
    EXPECT_EQ(RunSearch(session, index, gathered.FirstDirectory, gathered.FirstPattern),
              RunOutcome::Listed);
    EXPECT_THAT(list.Names(), ElementsAre(tree.Path("b/two.txt"), tree.Path("a/one.txt")));
    EXPECT_EQ(host.Results.DirectoriesSearched, 3);
    EXPECT_EQ(host.Results.DirectoriesWithHits, 2);
    EXPECT_EQ(host.Results.DeepestLevel, 2);
    EXPECT_EQ(host.Polls, 5);  // every entry offered
}

// Files of every size about the limits of the reads (a chunk, the scanning threads' first read
// and what their batches take whole), holding the text at their end, at their start or not at
// all, and one dated after today's end of the range: each thread count finds the same files,
// and the one dated later is never listed, though its date is asked for only after its read.
TEST_P(Walk, FilesOfAnySizeAboutTheReadLimitsGiveTheOneThreadResult) {
    TodayOverride today(LocalDate{22, 12, 2026});
    const auto lines = [](std::size_t n) {
        std::string s;
        while (s.size() < n) s += "plain words " + std::to_string(s.size()) + "\n";
        s.resize(n - 1);
        return s + "\n";
    };
    std::vector<std::string> expected;
    int i = 0;
    for (std::size_t size : {1u, 8191u, 8192u, 8193u, 61439u, 61440u, 61441u, 61442u, 65537u,
                             98304u, 300000u, 1200000u}) {
        for (const char* where : {"end", "start", "none", "later"}) {
            const std::string name =
                "d" + std::to_string(i++ % 5) + "/" + where + std::to_string(size) + ".txt";
            std::string content = lines(size);
            if (where == std::string("end")) content += "needle";
            if (where == std::string("start") || where == std::string("later"))
                content.replace(0, 7, "needle\n");
            tree.Write(name, content);
            tree.SetTime(name, where == std::string("later") ? 2027 : 2026, 1, 5);
            if (where == std::string("end") || where == std::string("start"))
                expected.push_back(name);
        }
    }
    auto run = [&](int jobs) { return FoundAndMessages(jobs, "needle"); };
    const auto one = run(1);
    EXPECT_THAT(one.first, UnorderedElementsAreArray(expected));
    EXPECT_TRUE(one.second.empty());
    EXPECT_EQ(run(GetParam()), one);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Walk, ::testing::Values(1, 8));

}  // namespace

namespace {

using NodeStates = std::vector<std::pair<const DirNode*, DirNode::State>>;

void CollectStates(const DirNode& node, NodeStates& states) {
    states.emplace_back(&node, node.Progress.load());
    for (const std::unique_ptr<DirNode>& child : node.Children) CollectStates(*child, states);
}

}  // namespace

// The walk frees its directory nodes once the pool has forgotten them: no worker may list one
// afterwards, not even a child queued by a listing that ended while the pool was forgetting.
TEST(ScanPoolListings, ForgottenNodesAreNeverListedAgain) {
    TempTree tree;
    for (int d = 0; d < 24; ++d)
        for (int e = 0; e < 24; ++e) tree.Mkdir("d" + std::to_string(d) + "/e" + std::to_string(e));
    SearchCriteria criteria;
    criteria.SearchText = "x";
    int roundsListedAhead = 0;  // the rounds in which the workers listed some node
    for (int round = 0; round < 200; ++round) {
        ScanPool pool(8, criteria, StartWalkDirectories());
        DirNode root;
        root.Path = tree.Root();
        root.DepthLimit = DepthLimitAll;
        pool.ListAhead(root);
        pool.AwaitListing(root);
        // Threads start as jobs wait for them: scans of names that are not there, a few
        // batches of them, start the workers that go on to list the children.
        for (int batch = 0; batch < 4; ++batch) {
            std::vector<std::unique_ptr<ScanJob>> jobs;
            for (std::size_t i = 0; i < 2 * pool.BatchSize(); ++i) {
                jobs.push_back(std::make_unique<ScanJob>());
                jobs.back()->Dir = root.Listing;
                jobs.back()->Info.Name = "missing" + std::to_string(i);
            }
            pool.Submit(jobs);
        }
        // Let the workers start on the children, then stop them mid-way.
        for (int spin = 0; spin < round * 50; ++spin)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        pool.ForgetListings();
        // From here on no worker may take a node: none is being read, and none changes later.
        NodeStates forgotten;
        CollectStates(root, forgotten);
        for (const auto& [node, state] : forgotten)
            ASSERT_NE(state, DirNode::State::Reading) << node->Path << " in round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        NodeStates later;
        CollectStates(root, later);
        ASSERT_EQ(later, forgotten) << "a forgotten node was listed in round " << round;
        roundsListedAhead += std::any_of(root.Children.begin(), root.Children.end(),
                                         [](const auto& child) { return child->ListedAhead; });
    }
    EXPECT_GT(roundsListedAhead, 0);
}

namespace {

// Lowers this process's limit of open files for as long as it lives.
class OpenFileLimit {
  public:
    explicit OpenFileLimit(rlim_t most) {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = std::min(most, m_saved.rlim_cur);
        m_set = setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool Set() const { return m_set; }

  private:
    rlimit m_saved{};
    bool m_set = false;
};

int OpenDescriptorCount() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
    return count;
}

}  // namespace

// Under any limit of open files and at any depth the walk finds what a one-thread walk with
// descriptors to spare finds, with the same counts: a level that keeps its directory open for
// the sub-directories still to come, a directory listed ahead, a file being read, may not run
// the process out of descriptors, or whole directories go missing without a word. The deep
// tree's paths are longer than the system's limit on a path.
TEST_P(Walk, AnyLimitOfOpenFilesFindsWhatAnUnlimitedWalkFinds) {
    if (OpenDescriptorCount() > 8) GTEST_SKIP() << "too many descriptors open for a limit of 16";
    tree.Comb("shallow", 150, 3, "d", "needle\n");
    tree.Comb("deep", 300, 3, "level-directory", "needle\n");
    session.Table.Capacity = 0;
    using Outcome = std::tuple<std::vector<std::string>, int, int, int, int, std::uint64_t>;
    auto run = [&](const std::string& top, const std::string& text, int jobs) {
        session.Jobs = jobs;
        host.Messages.clear();
        std::vector<std::string> found = Find(top + "/*.txt", DepthAll, "0", text);
        EXPECT_TRUE(host.Messages.empty()) << host.Messages.front();
        const SearchCounters& r = host.Results;
        return Outcome{found,          r.FoundTotal, r.DirectoriesWithHits, r.DirectoriesSearched,
                       r.DeepestLevel, r.TotalBytes};
    };
    for (const char* top : {"shallow", "deep"}) {
        for (const char* text : {"needle", ""}) {
            const Outcome unlimited = run(top, text, 1);
            ASSERT_EQ(std::get<0>(unlimited).size(), top[0] == 's' ? 450u : 900u);
            // Many threads with descriptors to spare first. Under UndefinedBehaviorSanitizer this
            // also fills its cache of checked types: a check it cannot answer from there opens
            // a pipe, and dozens of threads starting at once under a limit of 16 would leave it
            // none (it then reports a bad vptr).
            EXPECT_EQ(run(top, text, 64), unlimited) << top << ", text '" << text << "'";
            for (rlim_t limit : {16, 64}) {
                OpenFileLimit low(limit);
                ASSERT_TRUE(low.Set());
                for (int jobs : {1, GetParam(), 64})
                    EXPECT_EQ(run(top, text, jobs), unlimited)
                        << top << ", text '" << text << "', limit " << limit << ", jobs " << jobs;
            }
        }
    }
}

// A directory reached through a link to "/" is still the root's: its pseudo file systems are
// known by what they are, not by their paths, and are never entered.
TEST_P(Walk, NoPathLeadsIntoAPseudoFileSystem) {
    struct statfs proc {};
    if (statfs("/proc", &proc) != 0 || proc.f_type != PROC_SUPER_MAGIC)
        GTEST_SKIP() << "no proc file system at /proc";
    tree.Symlink("/", "rootlink");
    auto walk = [&](const std::string& directory) {
        CriteriaFields fields = Fields("*.*", DepthLevels, "1");
        fields.Directory = directory;
        FindWith(fields);
        EXPECT_TRUE(gathered.Ok) << gathered.Message;
        const std::string top = directory == "/" ? "" : directory;
        for (const FoundFileRecord* record : list.Records)
            for (const char* pseudo : {"/proc", "/sys", "/dev"})
                EXPECT_NE(record->Directory.rfind(top + pseudo, 0), 0u) << record->Directory;
        return session.Counters.DirectoriesSearched;
    };
    const int direct = walk("/");
    EXPECT_GT(direct, 1);
    EXPECT_EQ(walk(tree.Path("rootlink")), direct);
}

// The status line names the candidates in walk order that passed the name and the date test,
// whichever thread tested them.
TEST_P(Walk, StatusNamesOnlyFilesInTheDateRange) {
    TodayOverride today(LocalDate{22, 12, 2026});
    std::vector<std::string> inRange;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        tree.Write(name, "text\n");
        tree.SetTime(name, i % 2 ? 1996 : 2026, 12, 1);
        if (i % 2 == 0) inRange.push_back("Searching " + tree.Path(name));
    }
    auto statuses = [&](int jobs) {
        session.Jobs = jobs;
        host.Statuses.clear();
        CriteriaFields fields = Fields("*.txt", DepthNone, "0", "absent");
        fields.DateFrom = "1/1/2000";
        FindWith(fields);
        return host.Statuses;
    };
    const std::vector<std::string> one = statuses(1);
    EXPECT_THAT(one, UnorderedElementsAreArray(inRange));
    EXPECT_EQ(statuses(GetParam()), one);
}

// A stop asked for while one file takes long to search ends that search at once, on the
// walk's thread as on the scanning threads, and nothing after it is examined.
TEST_P(Walk, StopDuringALongScanEndsIt) {
    // 'x?*[!~]*~' stays quadratic over a long line of x: every x starts a run to the line's
    // end. A scan that never stopped would take seconds.
    tree.Write("long.txt", std::string(60000, 'x') + "\n");
    tree.Write("sub/after.txt", "xab~\n");
    auto find = [&](const std::string& names) {
        CriteriaFields fields = Fields(names, DepthAll, "0", "x?*[!~]*~");
        fields.Regular = true;
        return FindWith(fields);
    };
    host.StopDuringScans = true;
    EXPECT_TRUE(find("*.txt").empty());
    EXPECT_GT(host.StopQuestions, 0);
    EXPECT_EQ(outcome, RunOutcome::Stopped);
    EXPECT_EQ(host.FindResultsShown, 1);
    host.StopDuringScans = false;
    EXPECT_THAT(find("after.txt"), ElementsAre("sub/after.txt"));
}
