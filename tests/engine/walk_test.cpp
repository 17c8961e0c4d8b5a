// The search run over small temporary trees: depth, visibility, limits, patterns, counters.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <sys/resource.h>

#include "platform/clock.h"
#include "search/gather.h"
#include "search/scanpool.h"
#include "support/recording_host.h"
#include "support/temp_tree.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Every walk test runs with one scanning thread and with eight: the results must not differ.
class Walk : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        IntlSettings intl;
        SetIntlOverride(intl);
        session.Host = &host;
        session.List = &list;
        session.Jobs = GetParam();
    }
    void TearDown() override { SetIntlOverride(std::nullopt); }

    // Runs Find Files with the typed names; returns the found paths relative to the tree.
    std::vector<std::string> Find(const std::string& names, int depthMode = DepthNone,
                                  const std::string& level = "0", const std::string& text = "") {
        CriteriaFields fields;
        fields.Directory = tree.Root();
        fields.FileNames = names;
        fields.DepthMode = depthMode;
        fields.LevelText = level;
        fields.SearchText = text;
        gathered = GatherCriteria(session, fields, CurrentIntl());
        if (!gathered.Ok) return {};
        outcome = RunSearch(session, gathered.FirstDirectory, gathered.FirstPattern);
        std::vector<std::string> found;
        for (const std::string& name : list.Names())
            found.push_back(name.substr(tree.Root().size() + 1));
        return found;
    }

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

TEST_P(Walk, AnUnreadableDirectoryYieldsNothingButCounts) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    tree.Write("locked/a.txt");
    tree.Chmod("locked", 0);
    EXPECT_TRUE(Find("*.txt", DepthAll).empty());
    EXPECT_EQ(session.Counters.DirectoriesSearched, 2);
}

TEST_P(Walk, ExcludeListAppliesOnlyWhenOn) {
    tree.Write("tool.exe");
    tree.Write("notes.txt");
    EXPECT_THAT(Find("*.*"), UnorderedElementsAre("tool.exe", "notes.txt"));
    session.Criteria.ExcludeEnabled = true;
    EXPECT_THAT(Find("*.*"), ElementsAre("notes.txt"));
}

TEST_P(Walk, DateRangeFiltersByLastWriteDate) {
    SetTodayOverride(LocalDate{22, 12, 2026});
    tree.Write("old.txt");
    tree.Write("new.txt");
    tree.SetTime("old.txt", 1996, 12, 21);
    tree.SetTime("new.txt", 2026, 12, 1);
    CriteriaFields fields;
    fields.Directory = tree.Root();
    fields.FileNames = "*.txt";
    fields.DateFrom = "1/1/2000";
    fields.DateTo = "12/22/26";
    ASSERT_TRUE(GatherCriteria(session, fields, CurrentIntl()).Ok);
    RunSearch(session, tree.Root(), "*.txt");
    ASSERT_EQ(list.Records.size(), 1u);
    EXPECT_EQ(list.Records[0]->FileName, "new.txt");
    SetTodayOverride(std::nullopt);
}

TEST_P(Walk, TableLimitKeepsTheFirstFilesInWalkOrder) {
    for (int i = 0; i < 5; ++i) tree.Write("f" + std::to_string(i) + ".txt");
    session.Table.Capacity = 3;
    auto found = Find("*.txt");
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(host.Results.FoundTotal, 3);
    EXPECT_TRUE(host.Messages.empty());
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
    EXPECT_TRUE(session.Run.SearchAborted);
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
        return std::make_pair(found, session.Counters.DirectoriesWithHits);
    };
    for (std::size_t capacity : {0u, 25u}) {
        auto one = run(1, capacity);
        auto many = run(GetParam(), capacity);
        EXPECT_EQ(many, one) << capacity;
        EXPECT_EQ(host.Results.FoundTotal, static_cast<int>(one.first.size()));
    }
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

INSTANTIATE_TEST_SUITE_P(Jobs, Walk, ::testing::Values(1, 8));

}  // namespace

// The walk frees its directory nodes once the pool has forgotten them: no worker may list one
// afterwards, not even a child queued by a listing that ended while the pool was forgetting.
TEST(ScanPoolListings, ForgottenNodesAreNeverListedAgain) {
    TempTree tree;
    for (int d = 0; d < 24; ++d)
        for (int e = 0; e < 24; ++e) tree.Mkdir("d" + std::to_string(d) + "/e" + std::to_string(e));
    SearchCriteria criteria;
    criteria.SearchText = "x";
    for (int round = 0; round < 200; ++round) {
        ScanPool pool(8, criteria, {});
        {
            DirNode root;
            root.Path = tree.Root();
            root.DepthLimit = DepthLimitAll;
            pool.ListAhead(root);
            pool.AwaitListing(root);
            // Let the workers start on the children, then stop them mid-way.
            for (int spin = 0; spin < round * 50; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            pool.ForgetListings();
        }
        // Workers that took a node after the tree went would touch freed memory here.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Under a low limit of open files the scanning threads must still find every file: the
// directories they keep open for the files waiting to be scanned and committed may not run
// the process out of descriptors, or whole directories would silently go missing.
TEST_P(Walk, ALowLimitOfOpenFilesLosesNothing) {
    for (int d = 0; d < 150; ++d)
        for (int f = 0; f < 3; ++f)
            tree.Write("d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "needle\n");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    auto found = Find("*.txt", DepthAll, "0", "needle");
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(found.size(), 450u);
    EXPECT_TRUE(host.Messages.empty());
}
