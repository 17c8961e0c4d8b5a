// The review of Replace All Files over crafted files: the spans computed without writing (in
// multibyte, CR LF and Latin-1 texts, files that cannot take the replacement), Replace writing
// exactly the checked changes after files changed between review and Replace, the hunks the
// review window shows, and the unified diff, checked against diff -u and applied by patch -p1.
#include "fileview/engine/replacereview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fileview/engine/replaceall.h"
#include "fileview/engine/replacejournal.h"
#include "fileview/engine/replaceundo.h"
#include "fileview/engine/reviewstream.h"
#include "platform/digest.h"
#include "platform/filefaults.h"
#include "support/encoding_fixtures.h"
#include "support/env_scope.h"
#include "support/file_faults.h"
#include "support/replace_script.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace replace_script;

namespace {

// The review of every listed file, the start file's text from the host's editor.
std::vector<ReviewedFile> Review(ScriptHost& host, int start, const std::string& find,
                                 const std::string& with, bool regular = false) {
    ReviewComputation computation(ReviewEntriesInRunOrder(start, host),
                                  {find, with, true, false, false}, regular);
    std::vector<ReviewedFile> files;
    for (ReviewedFile file; computation.Next(file);)
        if (!file.Changes.empty() || !file.Refusal.empty()) files.push_back(file);
    return files;
}

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

Spans SpansOf(const ReviewedFile& file) {
    Spans spans;
    for (const ReviewChange& c : file.Changes) spans.push_back({c.Start, c.End});
    return spans;
}

}  // namespace

// What the review finds in each kind of file, in the run's order from the start file, with
// nothing written: the byte spans of the old text, their lines, the replacement in the file's
// encoding; and the files that cannot take it listed with the reason, unchecked.
TEST(ReplaceReview, ComputesEveryChangeWithoutWriting) {
    Listed f({{"start.txt", "x needle\n"},
              {"utf8.txt", "caf\xC3\xA9 needle \xE2\x82\xAC needle\n"},
              {"crlf.txt", "a\r\nneedle\r\nb needle\r\n"},
              {"latin1.txt", "caf\xE9\nneedle\n"},
              {"none.txt", "nothing here\n"},
              {"nul.txt", std::string("needle\0", 7)},
              {"big.txt", std::string(limits::EditorLimit, 'x') + "needle"},
              {"full.txt", std::string(limits::EditorLimit - 10, 'x') + "needle\n"}});
    f.Host.List(f.Tree.Symlink(f.Host.PathOf(1), "link.txt"));  // the same file again
    const auto before = [&] {
        std::vector<std::string> all;
        for (int i = 0; i < f.Host.EntryCount(); ++i) all.push_back(f.Content(i));
        return all;
    }();
    const std::vector<ReviewedFile> files = Review(f.Host, 0, "needle", "na\xC3\xAFve needle");
    struct Expected {
        const char* Name;
        Spans Changes;
        std::vector<std::int64_t> Lines;
        std::string Replacement;
        std::string Refusal;
    };
    const std::string utf8 = "na\xC3\xAFve needle", latin1 = "na\xEFve needle";
    const Expected expected[] = {
        {"start.txt", {{2, 8}}, {1}, utf8, ""},
        {"utf8.txt", {{6, 12}, {17, 23}}, {1, 1}, utf8, ""},
        {"crlf.txt", {{3, 9}, {13, 19}}, {2, 3}, utf8, ""},
        {"latin1.txt", {{5, 11}}, {2}, latin1, ""},
        {"nul.txt", {}, {}, "", "nul.txt: Read-only: the file holds NUL bytes"},
        {"big.txt", {}, {}, "", "big.txt is too large for the editor."},
        {"full.txt", {}, {}, "", "The replacements would make full.txt too large for the editor."},
    };
    ASSERT_EQ(files.size(), std::size(expected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ReviewedFile& file = files[i];
        const Expected& e = expected[i];
        EXPECT_EQ(file.Name, e.Name);
        EXPECT_EQ(SpansOf(file), e.Changes) << e.Name;
        for (std::size_t c = 0; c < file.Changes.size(); ++c)
            EXPECT_EQ(file.Changes[c].Line, e.Lines[c]) << e.Name;
        if (e.Refusal.empty()) {
            EXPECT_EQ(file.Replacement, e.Replacement) << e.Name;
            EXPECT_TRUE(file.ToWrite()) << e.Name;
        }
        EXPECT_EQ(file.Refusal, e.Refusal) << e.Name;
        EXPECT_EQ(file.Checked, e.Refusal.empty()) << e.Name;
    }
    EXPECT_EQ(files[0].Start, true);
    EXPECT_EQ(files[1].Digest, DigestOf(before[1]));
    // A replacement that a windows-1252 file cannot hold: that file alone is refused, by name.
    const std::vector<ReviewedFile> arrow = Review(f.Host, 0, "needle", "\xE2\x86\x92");
    EXPECT_EQ(arrow[3].Name, "latin1.txt");
    EXPECT_EQ(arrow[3].Refusal,
              "Text '\xE2\x86\x92' cannot be written in windows-1252, the encoding of latin1.txt: "
              "it has no '\xE2\x86\x92' (U+2192).");
    EXPECT_TRUE(arrow[1].Refusal.empty());
    for (int i = 0; i < f.Host.EntryCount(); ++i) EXPECT_EQ(f.Content(i), before[std::size_t(i)]);
    EXPECT_TRUE(f.Leftovers().empty());
}

// Replace after the review writes exactly the checked changes, byte for byte: a file unchecked
// and an occurrence unchecked stay as they were; a file changed by another program since the
// review is left with "Unable to save" (one only touched, its text the same, is written); the
// start file's changes are made in the editor, which then shows the file as saved. Undo then
// gives every file back.
TEST(ReplaceReview, ReplaceWritesExactlyTheCheckedChanges) {
    Listed f({{"start.txt", "needle and needle\n"},
              {"utf8.txt", "\xC3\xA9needle\xC3\xA9 needle\n"},
              {"crlf.txt", "needle\r\nx needle\r\n"},
              {"latin1.txt", "\xE9 needle \xE9\n"},
              {"skipped.txt", "needle\n"},
              {"changed.txt", "needle\n"},
              {"touched.txt", "needle\n"}});
    ::chmod(f.Host.PathOf(2).c_str(), 0640);
    const std::string originalChanged = f.Content(5);
    std::vector<ReviewedFile> files = Review(f.Host, 0, "needle", "p\xC3\xAFn");
    ASSERT_EQ(files.size(), 7u);
    files[1].Changes[0].Checked = false;  // one occurrence
    files[4].Checked = false;             // one file
    f.Tree.Write("changed.txt", "needle, edited since\n");
    f.Tree.SetTime("touched.txt", 2020, 1, 1);
    std::string reason;
    f.Host.OnAsk = [&](const std::string&) { reason = f.Host.Status; };
    FindReplaceState state;
    ReplaceReviewed(files, {"needle", "p\xC3\xAFn", true, false, false}, state, f.Host);
    EXPECT_EQ(f.Content(0), "p\xC3\xAFn and p\xC3\xAFn\n");
    EXPECT_EQ(f.Content(1), "\xC3\xA9needle\xC3\xA9 p\xC3\xAFn\n");
    EXPECT_EQ(f.Content(2), "p\xC3\xAFn\r\nx p\xC3\xAFn\r\n");
    EXPECT_EQ(f.Content(3), "\xE9 p\xEFn \xE9\n");
    EXPECT_EQ(f.Content(4), "needle\n");
    EXPECT_EQ(f.Content(5), "needle, edited since\n");
    EXPECT_EQ(f.Content(6), "p\xC3\xAFn\n");
    EXPECT_EQ(ModeOf(f.Host.PathOf(2)), 0640u);
    EXPECT_EQ(f.Host.Log, (Log{"Unable to save changed.txt!", "close"}));
    EXPECT_EQ(reason, "changed.txt was changed by another program since the review.");
    EXPECT_EQ(f.Host.EditorText(), f.Content(0));
    f.ExpectEditorTrue();
    EXPECT_TRUE(f.Leftovers().empty());
    EXPECT_EQ(f.Host.Replacements.size(), 5u);

    const UndoResult undo = UndoLastRun(f.Host.JournalStore());
    EXPECT_EQ(undo.Restored.size(), 5u);
    EXPECT_EQ(f.Content(1), "\xC3\xA9needle\xC3\xA9 needle\n");
    EXPECT_EQ(f.Content(3), "\xE9 needle \xE9\n");
    EXPECT_EQ(f.Content(5), "needle, edited since\n");
}

// The list remade between review and Replace, its entries naming other files: an entry that no
// longer names the file reviewed is not written, so that no change reaches a file it was not
// reviewed for, not even one of the same content that the user unchecked.
TEST(ReplaceReview, EntryNamingAnotherFileSinceTheReviewIsLeft) {
    Listed f({{"start.txt", "x\n"}, {"a.txt", "needle\n"}, {"b.txt", "needle\n"}});
    std::vector<ReviewedFile> files = Review(f.Host, 0, "needle", "pin");
    ASSERT_EQ(files.size(), 2u);
    files[1].Checked = false;
    std::swap(f.Host.Records[1], f.Host.Records[2]);
    FindReplaceState state;
    ReplaceReviewed(files, {"needle", "pin", true, false, false}, state, f.Host);
    EXPECT_EQ(f.Content(1), "needle\n");
    EXPECT_EQ(f.Content(2), "needle\n");
    EXPECT_EQ(f.Host.Log, (Log{"Unable to save a.txt!"}));
    EXPECT_EQ(f.Host.Statuses,
              (std::vector<std::string>{"a.txt is no longer listed as reviewed."}));
    EXPECT_TRUE(f.Leftovers().empty());
}

// A failure injected at each step of writing a reviewed file (its copy made, written, flushed,
// given the file's identity, closed, renamed over the file): that file keeps its old content
// after Ignore, the others get their checked changes, and no temporary file is left.
TEST(ReplaceReview, InjectedFailuresLeaveEachFileWhole) {
    const FileStep steps[] = {FileStep::CreateTemp,  FileStep::Write, FileStep::Flush,
                              FileStep::Permissions, FileStep::Close, FileStep::Rename};
    for (const FileStep step : steps) {
        Listed f(Files(3));
        std::vector<ReviewedFile> files = Review(f.Host, 0, "needle", "pin");
        ASSERT_EQ(files.size(), 3u);
        FindReplaceState state;
        {
            FileFault fault(step, EIO, 1, 1);
            ReplaceReviewed(files, {"needle", "pin", true, false, false}, state, f.Host);
            EXPECT_EQ(fault.Failures(), 1) << int(step);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.Content(i), i == 1 ? "line 1 needle\n" : Replaced(i)) << int(step);
        EXPECT_TRUE(f.Host.Asked(step == FileStep::Rename ? "Unable to save f1.txt!"
                                                          : "Unable to write f1.txt!\t"))
            << int(step);
        EXPECT_TRUE(f.Leftovers().empty()) << int(step);
        f.ExpectEditorTrue();
    }
}

// Replace after a review in a real process over 30 files, some files and some changes unchecked,
// killed with SIGKILL at random moments: every file is afterwards its old content or exactly its
// checked changes, never a half or an unchecked change; the run is found cut short (finished
// every other time), and Undo gives back the original tree with nothing left beside it.
TEST(ReplaceReviewCrash, KilledWhileWritingTheCheckedChanges) {
    TempTree state;
    const EnvScope stateHome("XDG_STATE_HOME", state.Root().c_str());
    Listed::Files listed;
    for (int i = 0; i < 30; ++i) {
        std::string text;
        for (int line = 0; line < 100; ++line) text += "line " + std::to_string(line) + "\n";
        listed.push_back({(i % 2 ? "odd/f" : "even/f") + std::to_string(i) + ".txt",
                          "a needle\n" + text + "and a needle of " + std::to_string(i) + "\n"});
    }
    Listed f(listed);
    std::vector<ReviewedFile> files = Review(f.Host, 0, "needle", "pin");
    ASSERT_EQ(files.size(), 30u);
    std::vector<std::string> olds, checked;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i % 3 == 1) files[i].Changes[0].Checked = false;
        if (i % 5 == 2) files[i].Checked = false;
        olds.push_back(f.Content(int(i)));
        checked.push_back(files[i].ToWrite() ? ApplyCheckedChanges(olds.back(), files[i])
                                             : olds.back());
    }
    const FindRequest request{"needle", "pin", true, false, false};
    auto reset = [&] {
        for (int i = 0; i < 30; ++i)
            if (f.Content(i) != olds[std::size_t(i)])
                f.Tree.Write(listed[std::size_t(i)].first, olds[std::size_t(i)]);
    };
    auto run = [&] {
        f.Host.Open(0);
        FindReplaceState findState;
        ReplaceReviewed(files, request, findState, f.Host);
    };
    const std::string store = f.Host.JournalStore();
    const auto duration = TimeInChild(run);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(f.Content(i), checked[std::size_t(i)]) << i;
    ASSERT_EQ(UndoLastRun(store).Restored.size(),
              std::size_t(std::count_if(files.begin(), files.end(),
                                        [](const ReviewedFile& r) { return r.ToWrite(); })));
    std::mt19937 random(7717);
    int killed = 0, cut = 0;
    for (int round = 0; round < 60; ++round) {
        reset();
        std::uniform_int_distribution<long> pick(0, duration.count());
        killed += RunAndKill(run, std::chrono::microseconds(pick(random)));
        for (int i = 0; i < 30; ++i) {
            const std::string now = f.Content(i);
            ASSERT_TRUE(now == olds[std::size_t(i)] || now == checked[std::size_t(i)])
                << "round " << round << " file " << i;
        }
        const std::vector<JournalRun> unfinished = UnfinishedRuns(store);
        cut += !unfinished.empty();
        if (round % 2 && !unfinished.empty()) {
            ASSERT_TRUE(FinishRun(unfinished.back()).Failed.empty()) << "round " << round;
        }
        ASSERT_TRUE(UndoLastRun(store).Failed.empty()) << "round " << round;
        for (int i = 0; i < 30; ++i) ASSERT_EQ(f.Content(i), olds[std::size_t(i)]) << round;
        ASSERT_TRUE(f.Leftovers().empty()) << "round " << round;
        ASSERT_FALSE(HasRunToUndo(store)) << "round " << round;
    }
    EXPECT_GT(killed, 0);
    EXPECT_GT(cut, 0);
    std::printf("killed %d of 60 reviewed runs, %d cut short with a journal\n", killed, cut);
}

// The rows the review window shows: lines before and after with the spans marked (after,
// only the checked ones made), context around, lines apart by more than twice the context in
// hunks of their own.
TEST(ReplaceReview, HunksMarkTheChangesInTheirLines) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
    text.replace(text.find("line 3\n"), 7, "a ab b ab\n");
    ReviewedFile file;
    file.Replacement = "XYZ";
    file.Changes = {
        {text.find("ab"), text.find("ab") + 2, 3},
        {text.find("ab", text.find("ab") + 1), text.find("ab", text.find("ab") + 1) + 2, 3},
        {text.find("line 12"), text.find("line 12") + 4, 12}};
    file.Changes[1].Checked = false;
    const std::vector<ReviewHunk> hunks = ReviewHunks(text, file, 2);
    ASSERT_EQ(hunks.size(), 2u);
    const ReviewHunk& h = hunks[0];
    EXPECT_EQ(h.OldStart, 1);
    EXPECT_EQ(h.OldCount, 5);
    ASSERT_EQ(h.Rows.size(), 6u);
    EXPECT_EQ(h.Rows[2].Kind, RowKind::Old);
    EXPECT_EQ(h.Rows[2].Text, "a ab b ab");
    EXPECT_EQ(h.Rows[2].Marks, (Spans{{2, 4}, {7, 9}}));
    EXPECT_EQ(h.Rows[2].Changes, (std::vector<int>{0, 1}));
    EXPECT_EQ(h.Rows[3].Kind, RowKind::New);
    EXPECT_EQ(h.Rows[3].Text, "a XYZ b ab");
    EXPECT_EQ(h.Rows[3].Marks, (Spans{{2, 5}}));
    EXPECT_EQ(h.Rows[3].Line, 3);
    EXPECT_EQ(hunks[1].OldStart, 10);
    EXPECT_EQ(hunks[1].Rows[2].Text, "line 12");
    EXPECT_EQ(hunks[1].Rows[3].Text, "XYZ 12");
}

// The diff of crafted texts is the one diff -u makes of the texts before and after, and
// patch -p1 turns the old tree into the new one.
TEST(ReplaceReview, UnifiedDiffIsWhatDiffMakesAndPatchApplies) {
    if (std::system("diff --version >/dev/null 2>&1 && patch --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "diff and patch are needed";
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += "line " + std::to_string(i) + "\n";
    const struct {
        const char* What;
        std::string Text;
    } cases[] = {
        {"first and last line", "needle\nb\nc\nd\nneedle\n"},
        {"no line feed at the end", "a\nb\nneedle"},
        {"changes 6 lines apart share a hunk", "needle\n" + twenty.substr(0, 42) + "needle\n"},
        {"changes 7 lines apart do not", "needle\n" + twenty.substr(0, 49) + "needle\n" + twenty},
        {"CR LF", "a\r\nneedle\r\nb\r\n"},
        {"several on a line", "needle needle needle\n"},
        {"the whole text", "needle"},
    };
    TempTree tree;
    for (const auto& c : cases) {
        ReviewedFile file;
        file.Replacement = "pin";
        for (std::size_t at = c.Text.find("needle"); at != std::string::npos;
             at = c.Text.find("needle", at + 1))
            file.Changes.push_back({at, at + 6, 1});
        const std::string after = ApplyCheckedChanges(c.Text, file);
        fs::remove_all(tree.Path("a"));
        fs::remove_all(tree.Path("b"));
        tree.Write("a/dir/x.txt", c.Text);
        tree.Write("b/dir/x.txt", after);
        tree.Write("ours.diff", UnifiedDiff(c.Text, file, "dir/x.txt"));
        const std::string root = tree.Root();
        ASSERT_EQ(std::system(("cd " + root +
                               " && diff -u a/dir/x.txt b/dir/x.txt | tail -n +3 > theirs.diff")
                                  .c_str()),
                  0);
        const std::string ours = ReadWholeFile(tree.Path("ours.diff"));
        EXPECT_EQ(ours.substr(ours.find("@@")), ReadWholeFile(tree.Path("theirs.diff"))) << c.What;
        EXPECT_EQ(ours.substr(0, ours.find("@@")), "--- a/dir/x.txt\n+++ b/dir/x.txt\n");
        ASSERT_EQ(std::system(("cd " + root + "/a && patch -s -p1 < ../ours.diff").c_str()), 0)
            << c.What;
        EXPECT_EQ(ReadWholeFile(tree.Path("a/dir/x.txt")), after) << c.What;
    }
}

// Over the fixtures of every encoding: the review's changes, made, give the bytes written by
// hand for each file; their lines are the text's lines; a UTF-16 file's hunks and diff are those
// of its UTF-8 twin.
TEST(ReplaceReview, EveryEncodingOfTheFixtures) {
    const std::vector<fixtures::EncodingFixture> all = fixtures::EncodingFixtures();
    Listed::Files listed;
    for (const fixtures::EncodingFixture& f : all) listed.push_back({f.Name, f.Bytes});
    Listed l(listed);
    const std::vector<ReviewedFile> files = Review(l.Host, 0, "needle", "f\xC3\xA9" "e");
    std::map<std::string, std::string> diffs;  // of each file, its label left out
    for (const ReviewedFile& file : files) {
        const auto f = std::find_if(all.begin(), all.end(),
                                    [&](const auto& x) { return x.Name == file.Name; });
        ASSERT_NE(f, all.end());
        EXPECT_EQ(file.Refusal, "") << file.Name;
        EXPECT_EQ(ApplyCheckedChanges(f->Bytes, file), f->Replaced) << file.Name;
        ASSERT_EQ(file.Changes.size(), 2u) << file.Name;
        EXPECT_EQ(file.Changes[0].Line, 1) << file.Name;
        EXPECT_EQ(file.Changes[1].Line, 3) << file.Name;
        const std::string diff = UnifiedDiff(f->Bytes, file, "x.txt");
        diffs[file.Name] = diff;
    }
    EXPECT_EQ(files.size(), 18u);
    for (const char* ending : {"-lf.txt", "-crlf.txt", "-noend.txt"}) {
        const std::string utf8 = diffs[std::string("utf8") + ending];
        EXPECT_NE(utf8, "");
        EXPECT_EQ(diffs[std::string("utf16le") + ending], utf8) << ending;
        EXPECT_EQ(diffs[std::string("utf16be") + ending], utf8) << ending;
    }
}

// The review on its own thread hands over the same files as the review computed in place, in
// the same order, whenever they are taken; Stop ends it early, with the files computed so far.
TEST(ReplaceReview, StreamHandsOverWhatTheComputationGives) {
    Listed f(Files(300));
    std::vector<ReviewEntry> entries;
    for (int i = 0; i < f.Host.EntryCount(); ++i)
        entries.push_back(
            {i, f.Host.PathOf(i), f.Host.Records[std::size_t(i)].FileName, false, {}, {}, {}});
    const FindRequest request{"needle", "pin", true, false, false};
    std::vector<ReviewedFile> streamed;
    {
        ReviewStream stream(entries, request, false);
        while (stream.Take(streamed)) {
        }
        EXPECT_EQ(stream.Done(), 300u);
    }
    ReviewComputation computation(entries, request, false);
    std::size_t i = 0;
    for (ReviewedFile file; computation.Next(file); ++i) {
        ASSERT_LT(i, streamed.size());
        EXPECT_EQ(streamed[i].Path, file.Path);
        EXPECT_EQ(SpansOf(streamed[i]), SpansOf(file));
    }
    EXPECT_EQ(i, streamed.size());

    // The computing is held after its first file until Stop has been called, so that a slow
    // caller cannot let it finish first.
    std::atomic<bool> stopCalled{false};
    const ReviewPace pace([&](std::size_t done) {
        while (done == 1 && !stopCalled) std::this_thread::yield();
    });
    std::vector<ReviewedFile> some;
    ReviewStream stopped(entries, request, false);
    stopped.Stop();
    stopCalled = true;
    while (stopped.Take(some)) {
    }
    EXPECT_LT(some.size(), 300u);
    EXPECT_EQ(some.size(), stopped.Done());
}

// With every change checked, the review's text is the run's: the spans found on the text as
// the run replaces it map back to the text before it, for plain and Regular texts, whole words
// and replacements that hold the find text.
TEST(ReplaceReview, AllChangesCheckedGiveTheRunsText) {
    const struct {
        std::string Text, Find, With;
        bool Word, Case, Regular;
    } cases[] = {
        {"aaa", "a", "aa", false, false, false},
        {"x a x a", "a", "ab", false, false, false},
        {"a a,a-a", "a", "b", true, false, false},
        {"Needle needle NEEDLE", "needle", "pin", false, true, false},
        {"one\ntwo\nthree\n", "^t", "T", false, false, true},
        {"one\r\ntwo\r\n", "o$", "0", false, false, true},
        {"bat boat bt beet", "b[aeiou]*t", "X", false, false, true},
        {"caf\xC3\xA9 caf\xC3\xA9", "caf?", "tea", false, false, true},
    };
    for (const auto& c : cases) {
        const FindRequest request{c.Find, c.With, true, c.Word, c.Case};
        FindReplaceState state;
        state.RegularMode = c.Regular;
        const TextFormat format = DecodeFileText(c.Text).Format;
        MemoryEditBuffer run(c.Text, format);
        ASSERT_GT(ReplaceAllInEditView(run, state, request), 0) << c.Text;
        ReviewEntry entry{0, "/nonexistent", "x", true, c.Text, format, {}};
        ReviewComputation computation({entry}, request, c.Regular);
        ReviewedFile file;
        ASSERT_TRUE(computation.Next(file));
        EXPECT_EQ(ApplyCheckedChanges(c.Text, file), std::string(run.Bytes())) << c.Text;
    }
}
