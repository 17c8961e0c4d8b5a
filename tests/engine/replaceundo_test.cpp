// Undo of Replace All Files over real files: the journal a run keeps, every file's bytes and
// mode given back, a file edited since left and named, the stack of runs and its limits, a
// run cut short found by the next start and finished or taken back, a journal that cannot be
// written refusing the run, and runs killed at random moments that Undo always takes back to
// the original tree.
#include "fileview/engine/replaceundo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fileview/engine/replaceall.h"
#include "fileview/engine/replacejournal.h"
#include "platform/filefaults.h"
#include "support/env_scope.h"
#include "support/file_faults.h"
#include "support/replace_script.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace replace_script;

namespace {

// Every file below root with its bytes and permission bits.
using Tree = std::map<std::string, std::pair<std::string, unsigned>>;

Tree Snapshot(const std::string& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            tree[entry.path().string()] = {ReadWholeFile(entry.path().string()),
                                           ModeOf(entry.path().string())};
    return tree;
}

// count files in two directories, with modes 0644, 0600 and 0640 by turns.
Listed::Files Mixed(int count) {
    Listed::Files files;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int line = 0; line < 40; ++line) text += "line " + std::to_string(line) + "\n";
        files.push_back({(i % 2 ? "odd/f" : "even/f") + std::to_string(i) + ".txt",
                         text + "the needle of " + std::to_string(i) + "\nand a needle\n"});
    }
    return files;
}

// The editor opens the start file again after: a change of mode is a change of the file.
void SetModes(Listed& f) {
    const unsigned modes[] = {0644, 0600, 0640};
    for (int i = 0; i < f.Host.EntryCount(); ++i) ::chmod(f.Host.PathOf(i).c_str(), modes[i % 3]);
    f.Host.Open(0);
}

std::string Store(ScriptHost& host) {
    return host.JournalStore();
}

}  // namespace

// A run without and with confirmation, then Undo: every file gets its bytes and mode back and
// the run leaves the store; old contents are kept by hard links where the store shares the
// files' file system and by copies where it does not (a file with a second name is never
// linked: a save in place would change the old inode too).
TEST(UndoReplaceAllFiles, GivesBackEveryFileBytesAndMode) {
    for (const bool confirm : {false, true}) {
        Listed f(Mixed(6));
        SetModes(f);
        f.Tree.Write("names/other.txt", "x");
        fs::create_hard_link(f.Host.PathOf(2), f.Tree.Path("names/second-name.txt"));
        const Tree before = Snapshot(f.Tree.Root());
        RunAll(f.Host, 0, confirm);
        const std::vector<JournalRun> runs = ReadJournalRuns(Store(f.Host), false);
        ASSERT_EQ(runs.size(), 1u) << confirm;
        ASSERT_EQ(runs[0].Files.size(), 6u) << confirm;
        EXPECT_EQ(runs[0].Source, "window");
        EXPECT_EQ(runs[0].FindWhat, "needle");
        // A save at once may write in place: its old content is always a copy.
        for (const JournalFile& file : runs[0].Files)
            EXPECT_EQ(file.Linked, !confirm && file.Path != f.Host.PathOf(2)) << file.Path;
        EXPECT_EQ(f.Host.Replacements.size(), 6u);
        EXPECT_EQ(f.Host.Replacements[0].second, 2);

        const UndoResult undo = UndoLastRun(Store(f.Host));
        EXPECT_EQ(undo.Result, 1);
        EXPECT_EQ(undo.Restored.size(), 6u);
        EXPECT_TRUE(undo.ChangedSince.empty());
        EXPECT_TRUE(undo.Failed.empty());
        EXPECT_EQ(UndoSummary(undo), "6 files restored, 0 changed since, left as they are");
        Tree after = Snapshot(f.Tree.Root());
        EXPECT_EQ(after, before) << confirm;
        EXPECT_FALSE(HasRunToUndo(Store(f.Host)));
        EXPECT_EQ(UndoLastRun(Store(f.Host)).Result, 0);
    }
}

// A file edited after the run is left as it is and named; a file removed since counts as
// changed; the others are restored.
TEST(UndoReplaceAllFiles, FileEditedSinceIsLeftAndNamed) {
    Listed f(Files(4));
    RunAll(f.Host, 0, false);
    f.Tree.Write("f1.txt", "edited after the run\n");
    fs::remove(f.Host.PathOf(3));
    const UndoResult undo = UndoLastRun(Store(f.Host));
    EXPECT_EQ(f.Content(0), "line 0 needle\n");
    EXPECT_EQ(f.Content(1), "edited after the run\n");
    EXPECT_EQ(f.Content(2), "line 2 needle\n");
    EXPECT_EQ(UndoSummary(undo), "2 files restored, 2 changed since, left as they are\n" +
                                     f.Host.PathOf(3) + "\n" + f.Host.PathOf(1));
}

// Undo is a stack: the newest run first, then the one before. A file two runs changed goes
// back one run at a time.
TEST(UndoReplaceAllFiles, TakesRunsBackNewestFirst) {
    Listed f({{"a.txt", "one\n"}, {"b.txt", "one two\n"}});
    RunAll(f.Host, 0, false, "one", "two");
    f.Host.Open(0);
    RunAll(f.Host, 0, false, "two", "three");
    EXPECT_EQ(f.Content(1), "three three\n");
    ASSERT_EQ(ReadJournalRuns(Store(f.Host), false).size(), 2u);
    UndoLastRun(Store(f.Host));
    EXPECT_EQ(f.Content(0), "two\n");
    EXPECT_EQ(f.Content(1), "two two\n");
    UndoLastRun(Store(f.Host));
    EXPECT_EQ(f.Content(0), "one\n");
    EXPECT_EQ(f.Content(1), "one two\n");
}

// The oldest runs go first, and only beyond both limits: the newest runsKept stay whatever
// they hold, older ones while all kept hold at most bytesKept.
TEST(UndoReplaceAllFiles, OldestRunsAreDroppedBeyondTheLimits) {
    Listed f(Files(1));
    std::vector<std::string> runs;
    for (int i = 0; i < 6; ++i) {
        f.Tree.Write("f0.txt", "needle " + std::string(100, 'x') + "\n");
        f.Host.Open(0);
        RunAll(f.Host, 0, false);
    }
    auto kept = [&] { return ReadJournalRuns(Store(f.Host), false).size(); };
    ASSERT_EQ(kept(), 6u);  // far below the real limits
    const std::string oldest = ReadJournalRuns(Store(f.Host), false).front().Directory;
    PruneJournalRuns(Store(f.Host), 2, 400);  // each run keeps 108 bytes: three fit
    EXPECT_EQ(kept(), 3u);
    EXPECT_FALSE(fs::exists(oldest));
    PruneJournalRuns(Store(f.Host), 2, 0);
    EXPECT_EQ(kept(), 2u);
    PruneJournalRuns(Store(f.Host), 5, 0);
    EXPECT_EQ(kept(), 2u);
}

// A journal that cannot be written refuses the run. Without confirmation no file changes,
// wherever the journal fails (naming a copy, keeping an old content, flushing); with it, the
// run stops at the file whose old content could not be kept, and the files before it stay
// replaced and can be taken back. Nothing is left behind either way.
TEST(UndoReplaceAllFiles, JournalThatCannotBeWrittenRefusesTheRun) {
    // The journal's steps of a run over three files without confirmation: the head, three
    // copies named, three files kept, the flush.
    for (int skip = 0; skip < 8; ++skip) {
        Listed f(Files(3));
        const Tree before = Snapshot(f.Tree.Root());
        {
            FileFault full(FileStep::Journal, ENOSPC, skip, 1);
            RunAll(f.Host, 0, false);
            EXPECT_EQ(full.Failures(), 1) << skip;
        }
        EXPECT_EQ(Snapshot(f.Tree.Root()), before) << skip;
        EXPECT_TRUE(f.Host.Asked("Unable to keep the journal for Undo in " + Store(f.Host) +
                                 "!\nNo space left on device\nNo file was changed."))
            << skip;
        EXPECT_FALSE(f.Host.Asked(kSaveAll) && skip < 4) << skip;
        EXPECT_TRUE(f.Leftovers().empty()) << skip;
        EXPECT_FALSE(HasRunToUndo(Store(f.Host))) << skip;
        EXPECT_EQ(f.Host.EditorText(), "line 0 needle\n") << skip;
    }
    Listed g(Files(4));
    {
        // The head, then per file its copy, its record and the flush: the third file's copy
        // fails.
        FileFault full(FileStep::Journal, ENOSPC, 7, 1);
        RunAll(g.Host, 0, true);
    }
    EXPECT_EQ(g.Content(0), Replaced(0));
    EXPECT_EQ(g.Content(1), Replaced(1));
    EXPECT_EQ(g.Content(2), "line 2 needle\n");
    EXPECT_EQ(g.Content(3), "line 3 needle\n");
    EXPECT_TRUE(g.Host.Asked("Unable to keep the journal for Undo in " + Store(g.Host) +
                             "!\nNo space left on device"));
    EXPECT_TRUE(g.Leftovers().empty());
    EXPECT_EQ(UndoLastRun(Store(g.Host)).Restored.size(), 2u);
    EXPECT_EQ(g.Content(0), "line 0 needle\n");
}

// A real full disk under the store (a small tmpfs, so every old content is a copy): the run is
// refused before any file changes.
TEST(UndoReplaceAllFiles, FullDiskUnderTheStore) {
    // Two files of 40 KB: their copies cannot both go into 64 KB.
    Listed f({{"a.txt", "needle\n"},
              {"big1.txt", std::string(40000, 'x') + " needle\n"},
              {"big2.txt", std::string(40000, 'y') + " needle\n"}});
    SmallTmpfs small(f.Host.State.Root());
    if (!small.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const Tree before = Snapshot(f.Tree.Root());
    RunAll(f.Host, 0, false);
    EXPECT_EQ(Snapshot(f.Tree.Root()), before);
    EXPECT_TRUE(f.Host.Asked("Unable to keep the journal for Undo in " + Store(f.Host) +
                             "!\nNo space left on device\nNo file was changed."));
    EXPECT_TRUE(f.Leftovers().empty());
    EXPECT_FALSE(HasRunToUndo(Store(f.Host)));
}

// A run being written is never taken for one cut short; once its process is gone without its
// end, the next start finds it.
TEST(UndoReplaceAllFiles, RunCutShortIsFoundOnlyOnceItsProcessIsGone) {
    Listed f(Files(2));
    {
        ReplaceJournal journal(Store(f.Host), "window", "needle", "pin");
        FileIdentity now;
        ASSERT_EQ(journal.Keep(0, f.Host.PathOf(0), {}, std::string(64, '0'), true, now), 0);
        EXPECT_TRUE(UnfinishedRuns(Store(f.Host)).empty());
        EXPECT_EQ(UndoLastRun(Store(f.Host)).Result, 0);
        // Left without End, as a killed run leaves it.
        ASSERT_EQ(journal.Sync(), 0);
        const pid_t child = ::fork();
        if (child == 0) ::_exit(UnfinishedRuns(Store(f.Host)).empty() ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::vector<JournalRun> cut = UnfinishedRuns(Store(f.Host));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(CutShortQuestion(cut[0]),
              "Replace All Files of 'needle' by 'pin' was cut short: 0 of its 1 files were "
              "replaced.\nFinish the run (Yes) or take it back (No)?");
}

// Runs over 50 files without confirmation, killed with SIGKILL at random moments, 100 times:
// after each, the next start takes the run back (or finishes it and then Undo takes it back),
// and the tree is exactly the original, with no temporary file and no run left in the store.
TEST(UndoReplaceAllFilesCrash, KilledRunsAreAlwaysTakenBackToTheOriginalTree) {
    // The record of temporary files, which the next start reads, in a state directory of the
    // test's own.
    TempTree state;
    const EnvScope stateHome("XDG_STATE_HOME", state.Root().c_str());
    Listed f(Mixed(50));
    SetModes(f);
    const Tree original = Snapshot(f.Tree.Root());
    auto reset = [&] {
        for (const auto& [path, content] : original) {
            const std::string relative = path.substr(f.Tree.Root().size() + 1);
            if (ReadWholeFile(path) != content.first) f.Tree.Write(relative, content.first);
            ::chmod(path.c_str(), content.second);
        }
    };
    auto run = [&] {
        f.Host.Open(0);
        RunAll(f.Host, 0, false);
    };
    const auto duration = TimeInChild(run);
    const Tree replaced = Snapshot(f.Tree.Root());
    ASSERT_EQ(ReadJournalRuns(Store(f.Host), false).size(), 1u);
    ASSERT_EQ(UndoLastRun(Store(f.Host)).Restored.size(), 50u);
    std::mt19937 random(2113);
    int killed = 0, cut = 0, finished = 0, completed = 0, restoredSome = 0;
    for (int round = 0; round < 100; ++round) {
        reset();
        std::uniform_int_distribution<long> pick(0, duration.count());
        killed += RunAndKill(run, std::chrono::microseconds(pick(random)));
        const std::vector<JournalRun> unfinished = UnfinishedRuns(Store(f.Host));
        cut += !unfinished.empty();
        if (round % 2 && !unfinished.empty()) {
            // A run killed once every file was journalled is finished whole.
            const bool whole = unfinished.back().Files.size() == 50;
            ASSERT_TRUE(FinishRun(unfinished.back()).Failed.empty()) << "round " << round;
            if (whole) {
                ASSERT_EQ(Snapshot(f.Tree.Root()), replaced) << "round " << round;
            }
            ++finished;
            completed += whole;
        }
        const UndoResult undo = UndoLastRun(Store(f.Host));
        restoredSome += !undo.Restored.empty();
        ASSERT_TRUE(undo.Failed.empty()) << "round " << round;
        ASSERT_TRUE(undo.ChangedSince.empty()) << "round " << round;
        ASSERT_EQ(Snapshot(f.Tree.Root()), original) << "round " << round;
        ASSERT_TRUE(f.Leftovers().empty()) << "round " << round;
        ASSERT_FALSE(HasRunToUndo(Store(f.Host))) << "round " << round;
    }
    EXPECT_GT(killed, 0);
    EXPECT_GT(cut, 0);
    std::printf(
        "killed %d of 100 runs, %d cut short with a journal (%d finished first, %d of them "
        "whole), %d Undos restored files\n",
        killed, cut, finished, completed, restoredSome);
}

// A failure at a step of putting a file back (a rename refused, a write that fills the disk)
// leaves that file as the run made it, names it, and keeps the run: the next Undo finishes.
TEST(UndoReplaceAllFiles, FailedRestoreIsNamedAndTriedAgain) {
    for (const FileStep step : {FileStep::Rename, FileStep::Write}) {
        Listed f(Mixed(4));
        // A second name makes file 1's old content a copy, put back through a write.
        fs::create_hard_link(f.Host.PathOf(1), f.Tree.Path("second-name.txt"));
        const Tree before = Snapshot(f.Tree.Root());
        RunAll(f.Host, 0, false);
        const std::string failing = step == FileStep::Rename ? f.Host.PathOf(3) : f.Host.PathOf(1);
        UndoResult first;
        {
            // The files go back newest first: 3, 2, 1, 0.
            FileFault fault(step, ENOSPC, 0, 1);
            first = UndoLastRun(Store(f.Host));
        }
        ASSERT_EQ(first.Failed.size(), 1u);
        EXPECT_EQ(first.Failed[0], failing + ": No space left on device");
        EXPECT_EQ(first.Restored.size(), 3u);
        EXPECT_TRUE(HasRunToUndo(Store(f.Host)));
        EXPECT_NE(UndoSummary(first).find("\nNot restored:\n" + failing), std::string::npos);
        const UndoResult second = UndoLastRun(Store(f.Host));
        EXPECT_EQ(second.Restored, (std::vector<std::string>{failing}));
        EXPECT_EQ(Snapshot(f.Tree.Root()), before);
        EXPECT_TRUE(f.Leftovers().empty());
        EXPECT_FALSE(HasRunToUndo(Store(f.Host)));
    }
}

// Undo writes the user's files too: killed at random moments, every file is its run's content
// or its old one, and the next Undo gives back exactly the original tree.
TEST(UndoReplaceAllFilesCrash, KilledUndoIsTakenUpByTheNext) {
    // The record of temporary files, which the next start reads, in a state directory of the
    // test's own.
    TempTree state;
    const EnvScope stateHome("XDG_STATE_HOME", state.Root().c_str());
    Listed f(Mixed(50));
    SetModes(f);
    // Every other file has a second name, so that half the files go back through a copy.
    f.Tree.Mkdir("names");
    for (int i = 0; i < 50; i += 2)
        fs::create_hard_link(f.Host.PathOf(i), f.Tree.Path("names/" + std::to_string(i)));
    const Tree original = Snapshot(f.Tree.Root());
    auto runAll = [&] {
        f.Host.Open(0);
        RunAll(f.Host, 0, false);
    };
    runAll();
    const Tree replaced = Snapshot(f.Tree.Root());
    const auto duration = TimeInChild([&] { UndoLastRun(Store(f.Host)); });
    ASSERT_EQ(Snapshot(f.Tree.Root()), original);
    std::mt19937 random(977);
    int killed = 0;
    for (int round = 0; round < 30; ++round) {
        runAll();
        std::uniform_int_distribution<long> pick(0, duration.count());
        killed += RunAndKill([&] { UndoLastRun(Store(f.Host)); },
                             std::chrono::microseconds(pick(random)));
        for (const auto& [path, content] : Snapshot(f.Tree.Root())) {
            const bool old = original.at(path) == content, now = replaced.at(path) == content;
            ASSERT_TRUE(old || now) << "round " << round << " " << path;
        }
        const UndoResult undo = UndoLastRun(Store(f.Host));
        ASSERT_TRUE(undo.Failed.empty()) << "round " << round;
        ASSERT_EQ(Snapshot(f.Tree.Root()), original) << "round " << round;
        ASSERT_TRUE(f.Leftovers().empty()) << "round " << round;
        ASSERT_FALSE(HasRunToUndo(Store(f.Host))) << "round " << round;
    }
    EXPECT_GT(killed, 0);
    std::printf("killed %d of 30 Undos\n", killed);
}

// Names with a tab, a line feed, a backslash or bytes that are not UTF-8 are journalled and read
// back whole, and their files restored.
TEST(UndoReplaceAllFiles, AnyFileNameIsJournalled) {
    Listed f({{"tab\there.txt", "needle\n"},
              {"line\nfeed.txt", "needle\n"},
              {"back\\slash\\t.txt", "needle\n"},
              {"latin\xE9.txt", "needle\n"}});
    const Tree before = Snapshot(f.Tree.Root());
    RunAll(f.Host, 0, false);
    const std::vector<JournalRun> runs = ReadJournalRuns(Store(f.Host), false);
    ASSERT_EQ(runs.size(), 1u);
    std::vector<std::string> paths;
    for (const JournalFile& file : runs[0].Files) paths.push_back(file.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{f.Host.PathOf(0), f.Host.PathOf(1), f.Host.PathOf(2),
                                               f.Host.PathOf(3)}));
    EXPECT_EQ(UndoLastRun(Store(f.Host)).Restored.size(), 4u);
    EXPECT_EQ(Snapshot(f.Tree.Root()), before);
}

// A run killed in the middle of its renames, once every file was journalled, is finished by the
// next start as it was meant to end: every file replaced, with its mode, no copy left; and Undo
// then takes the whole run back.
TEST(UndoReplaceAllFilesCrash, RunKilledInItsCommitIsFinishedWhole) {
    // The record of temporary files, which the next start reads, in a state directory of the
    // test's own.
    TempTree state;
    const EnvScope stateHome("XDG_STATE_HOME", state.Root().c_str());
    for (const int renamed : {0, 7, 19}) {
        Listed f(Mixed(20));
        SetModes(f);
        const Tree original = Snapshot(f.Tree.Root());
        const pid_t child = ::fork();
        if (child == 0) {
            int renames = 0;
            FileStepHook die([&](FileStep step) {
                if (step == FileStep::Rename && renames++ == renamed) ::kill(::getpid(), SIGKILL);
                return 0;
            });
            RunAll(f.Host, 0, false);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::vector<JournalRun> cut = UnfinishedRuns(Store(f.Host));
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_EQ(ReplacedFiles(cut[0]), renamed);
        const FinishResult finish = FinishRun(cut[0]);
        EXPECT_EQ(finish.Replaced.size(), std::size_t(20 - renamed));
        EXPECT_TRUE(finish.Failed.empty());
        for (int i = 0; i < 20; ++i) {
            EXPECT_NE(f.Content(i).find("the pin of"), std::string::npos) << i;
            EXPECT_EQ(ModeOf(f.Host.PathOf(i)), original.at(f.Host.PathOf(i)).second) << i;
        }
        EXPECT_TRUE(f.Leftovers().empty());
        EXPECT_TRUE(UnfinishedRuns(Store(f.Host)).empty());
        EXPECT_EQ(UndoLastRun(Store(f.Host)).Restored.size(), 20u);
        EXPECT_EQ(Snapshot(f.Tree.Root()), original);
    }
}
