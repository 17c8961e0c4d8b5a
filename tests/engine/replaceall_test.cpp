// Replace in all files over real files: the walk round the list from the start file, the
// questions of both modes and how each answer ends the run, files that cannot be read or
// written, files changed by another program meanwhile, each file's own encoding and line ends,
// injected failures at every step of the saves and the commit, and a run killed at random
// moments that never leaves a file other than old or new.
#include "fileview/engine/replaceall.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "filelist/record.h"
#include "platform/editfile.h"
#include "platform/filefaults.h"
#include "platform/filesteps.h"
#include "platform/inplace.h"
#include "platform/temprecord.h"
#include "support/child_process.h"
#include "support/encoding_fixtures.h"
#include "support/env_scope.h"
#include "support/file_identity.h"
#include "support/file_faults.h"
#include "support/replace_script.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace replace_script;

// The walk starts at the file FileView shows, goes on after it and wraps from the last entry
// to the first; disabled entries are never read or written, a file without a hit is left
// alone, and the copies are committed in list order once "Save all files?" is answered Yes.
TEST(ReplaceInAllFiles, WithoutConfirmationReplacesEveryEnabledFile) {
    Listed f(
        {{"a.txt", "a needle\n"},
         {"b.txt", std::string(limits::EditorLimit, 'x') + " needle\n"},  // read: "Disk read error"
         {"c.txt", "c needle\n"},
         {"d.txt", "d nothing\n"},
         {"e.txt", "e needle\n"}},
        2);
    f.Host.Disabled = {1};
    f.Tree.Chmod("a.txt", 0600);
    f.Tree.Chmod("c.txt", 0644);
    f.Tree.Chmod("e.txt", 0640);
    f.Host.Open(2);  // a change of mode is a change of the file's status
    std::vector<unsigned> copyModes;
    f.Host.OnAsk = [&](const std::string& text) {
        if (text != kSaveAll) return;
        for (const std::string& copy : f.Leftovers()) copyModes.push_back(ModeOf(copy));
    };
    RunAll(f.Host, 2, false);
    EXPECT_EQ(f.Host.Log, (Log{"close", kSaveAll}));
    const std::string dir = f.Tree.Root();
    EXPECT_EQ(f.Host.Statuses, (Log{"Saving " + dir + "/c.txt...", "Saving " + dir + "/e.txt...",
                                    "Saving " + dir + "/a.txt..."}));
    EXPECT_EQ(f.Host.Status, "");
    EXPECT_EQ(f.Content(0), "a pin\n");
    EXPECT_EQ(f.Content(2), "c pin\n");
    EXPECT_EQ(f.Content(3), "d nothing\n");
    EXPECT_EQ(f.Content(4), "e pin\n");
    EXPECT_EQ(f.Content(1), std::string(limits::EditorLimit, 'x') + " needle\n");
    // The copies lay beside their files with the files' permission bits until the commit.
    std::sort(copyModes.begin(), copyModes.end());
    EXPECT_EQ(copyModes, (std::vector<unsigned>{0600, 0640, 0644}));
    EXPECT_EQ(ModeOf(f.Host.PathOf(4)), 0640u);
    EXPECT_EQ(f.Host.EditorText(), "c pin\n");
    f.ExpectEditorTrue(2);
    EXPECT_TRUE(f.Leftovers().empty());
}

// How each answer ends a run: what is on disk, what the editor shows, and the questions asked.
TEST(ReplaceInAllFiles, AnswersDecideWhatIsSaved) {
    struct Case {
        const char* What;
        bool Confirm;
        std::vector<RunAnswer> Answers;
        std::vector<bool> New;  // of the three files afterwards
        std::string Editor;     // the start file as the editor shows it
        Log Boxes;
    };
    using A = RunAnswer;
    const Case cases[] = {
        {"Yes to each file",
         true,
         {A::Yes, A::Yes, A::Yes},
         {true, true, true},
         Replaced(0),
         {SaveQuestion("f0.txt"), SaveQuestion("f1.txt"), SaveQuestion("f2.txt"), "close"}},
        // The start file's replacements stay in the editor, unsaved; no copy is made of it.
        {"No for the start file",
         true,
         {A::No, A::Yes, A::Yes},
         {false, true, true},
         Replaced(0),
         {SaveQuestion("f0.txt"), SaveQuestion("f1.txt"), SaveQuestion("f2.txt"), "close"}},
        {"No for another file",
         true,
         {A::Yes, A::No, A::Yes},
         {true, false, true},
         Replaced(0),
         {SaveQuestion("f0.txt"), SaveQuestion("f1.txt"), SaveQuestion("f2.txt"), "close"}},
        {"Cancel on the third file",
         true,
         {A::Yes, A::Yes, A::Cancel},
         {true, true, false},
         Replaced(0),
         {SaveQuestion("f0.txt"), SaveQuestion("f1.txt"), SaveQuestion("f2.txt"), "close"}},
        // Cancel drops the start file's replacements: the editor shows it as before the run.
        {"Cancel on the start file",
         true,
         {A::Cancel},
         {false, false, false},
         "line 0 needle\n",
         {SaveQuestion("f0.txt"), "undo", "close"}},
        // No drops the start file's replacements too, so that nothing declined stays to be
        // saved on closing.
        {"No to Save all files",
         false,
         {A::No},
         {false, false, false},
         "line 0 needle\n",
         {"close", kSaveAll, "undo"}},
    };
    for (const Case& c : cases) {
        Listed f(Files(3));
        f.Host.Answers.assign(c.Answers.begin(), c.Answers.end());
        RunAll(f.Host, 0, c.Confirm);
        EXPECT_EQ(f.Host.Log, c.Boxes) << c.What;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.Content(i), c.New[std::size_t(i)]
                                        ? Replaced(i)
                                        : "line " + std::to_string(i) + " needle\n")
                << c.What << " " << i;
        EXPECT_EQ(f.Host.EditorText(), c.Editor) << c.What;
        f.ExpectEditorTrue();
        EXPECT_TRUE(f.Leftovers().empty()) << c.What;
        for (const auto& [buttons, icon] : f.Host.Kinds) EXPECT_EQ(icon, BoxIcon::Question);
    }
}

// One entry: the run replaces in the editor, saves or keeps, and ends with the start file.
TEST(ReplaceInAllFiles, OneEntry) {
    for (const bool confirm : {true, false}) {
        Listed f({{"only.txt", "a needle and a needle\n"}});
        RunAll(f.Host, 0, confirm);
        EXPECT_EQ(f.Content(0), "a pin and a pin\n") << confirm;
        EXPECT_EQ(f.Host.EditorText(), f.Content(0));
        EXPECT_EQ(f.Host.Log,
                  (confirm ? Log{SaveQuestion("only.txt"), "close"} : Log{"close", kSaveAll}));
        f.ExpectEditorTrue();
        EXPECT_TRUE(f.Leftovers().empty());
    }
}

// Nothing found anywhere: the message, the dialog stays open, and without confirmation the
// final question still comes and does nothing.
TEST(ReplaceInAllFiles, TextNotFoundInAllFiles) {
    for (const bool confirm : {true, false}) {
        Listed f({{"a.txt", "nothing\n"}, {"b.txt", "nothing either\n"}});
        RunAll(f.Host, 0, confirm);
        const Log expected = confirm ? Log{"Text not found in all files!\t"}
                                     : Log{"Text not found in all files!\t", kSaveAll};
        EXPECT_EQ(f.Host.Log, expected);
        EXPECT_EQ(f.Host.Kinds.front(), (std::pair{RunButtons::Ok, BoxIcon::Exclamation}));
        EXPECT_EQ(f.Content(0), "nothing\n");
        f.ExpectEditorTrue();
    }
}

// The user's unsaved changes in the start file go into the run and survive every answer that
// does not save them; a start file without a hit keeps them, still marked modified.
TEST(ReplaceInAllFiles, UnsavedChangesOfTheStartFileStay) {
    {
        Listed f(Files(2));
        f.Host.Editor.emplace("edited needle\n", TextFormat{});
        f.Host.Modified = true;
        f.Host.Answers = {RunAnswer::Cancel};
        RunAll(f.Host, 0, true);
        EXPECT_EQ(f.Host.EditorText(), "edited needle\n");
        EXPECT_TRUE(f.Host.Modified);
        EXPECT_EQ(f.Content(0), "line 0 needle\n");
    }
    {
        Listed f(Files(2));
        f.Host.Editor.emplace("edited, no hit\n", TextFormat{});
        f.Host.Modified = true;
        RunAll(f.Host, 0, true);
        EXPECT_EQ(f.Host.EditorText(), "edited, no hit\n");
        EXPECT_TRUE(f.Host.Modified);
        EXPECT_EQ(f.Content(1), Replaced(1));
    }
    {
        Listed f(Files(2));
        f.Host.Editor.emplace("edited needle\n", TextFormat{});
        f.Host.Modified = true;
        RunAll(f.Host, 0, false);
        EXPECT_EQ(f.Content(0), "edited pin\n");
        f.ExpectEditorTrue();
    }
}

// Files the run cannot take are "Disk read error" (Abort, Retry, Ignore) with the reason in the
// status line: Ignore passes over them, Retry reads again, Abort ends the run; none is changed.
TEST(ReplaceInAllFiles, FilesThatCannotBeReadAreAskedAbout) {
    Listed f({{"start.txt", "start needle\n"},
              {"big.txt", std::string(limits::EditorLimit, 'x') + "needle"},
              {"limit.txt", std::string(limits::EditorLimit - 8, 'x') + "needle\n"},
              {"gone.txt", "needle\n"},
              {"nul.txt", std::string("needle\0\n", 8)},
              {"mixed.txt", "needle\r\nneedle\n"},
              {"later.txt", "needle later\n"}});
    fs::remove(f.Host.PathOf(3));
    std::vector<std::string> reasons;
    f.Host.OnAsk = [&](const std::string& text) {
        if (text == kReadError) reasons.push_back(f.Host.Status);
    };
    using A = RunAnswer;
    f.Host.Answers = {A::Ignore, A::Retry, A::Ignore, A::Ignore, A::Ignore};
    RunAll(f.Host, 0, false);
    EXPECT_EQ(reasons, (Log{"big.txt is too large for the editor.",
                            "Cannot read gone.txt: No such file or directory",
                            "Cannot read gone.txt: No such file or directory",
                            "nul.txt: Read-only: the file holds NUL bytes",
                            "mixed.txt: Read-only: the file mixes LF and CR LF"}));
    for (const auto& [buttons, icon] : f.Host.Kinds) {
        if (buttons == RunButtons::AbortRetryIgnore) {
            EXPECT_EQ(icon, BoxIcon::Question);
        }
    }
    EXPECT_EQ(f.Content(1), std::string(limits::EditorLimit, 'x') + "needle");
    EXPECT_EQ(f.Content(2),
              std::string(limits::EditorLimit - 8, 'x') + "pin\n");  // 61439 bytes: fits
    EXPECT_EQ(f.Content(4), std::string("needle\0\n", 8));
    EXPECT_EQ(f.Content(5), "needle\r\nneedle\n");
    EXPECT_EQ(f.Content(6), "pin later\n");
    EXPECT_FALSE(fs::exists(f.Host.PathOf(3)));
    EXPECT_TRUE(f.Leftovers().empty());

    // Abort at the first of them: the files after it are not visited, and the run, having
    // replaced only the start file, still commits it.
    Listed g({{"start.txt", "start needle\n"},
              {"nul.txt", std::string("\0", 1)},
              {"z.txt", "needle\n"}});
    g.Host.Answers = {A::Abort, A::Yes};
    RunAll(g.Host, 0, false);
    EXPECT_EQ(g.Host.Log, (Log{kReadError, "close", kSaveAll}));
    EXPECT_EQ(g.Content(0), "start pin\n");
    EXPECT_EQ(g.Content(2), "needle\n");
    // Abort before anything was replaced says nothing of "not found": the run did not look
    // everywhere.
    Listed h(
        {{"start.txt", "nothing\n"}, {"nul.txt", std::string("\0", 1)}, {"z.txt", "needle\n"}});
    h.Host.Answers = {A::Abort};
    RunAll(h.Host, 0, true);
    EXPECT_EQ(h.Host.Log, (Log{kReadError}));
    EXPECT_EQ(h.Content(2), "needle\n");
}

// Each file is written back in its own encoding and line ends; a replace text that a
// windows-1252 file cannot hold passes that file over with a message naming the file and the
// character, and the file is left as it was.
TEST(ReplaceInAllFiles, EachFileKeepsItsEncodingAndLineEnds) {
    Listed f({{"utf8.txt", "caf\xC3\xA9 needle\n"},
              {"latin1.txt", "caf\xE9 needle\r\nneedle\r\n"},
              {"crlf.txt", "needle\r\nx\r\n"}});
    RunAll(f.Host, 0, false, "needle", "na\xC3\xAFve");
    EXPECT_EQ(f.Content(0), "caf\xC3\xA9 na\xC3\xAFve\n");
    EXPECT_EQ(f.Content(1), "caf\xE9 na\xEFve\r\nna\xEFve\r\n");
    EXPECT_EQ(f.Content(2), "na\xC3\xAFve\r\nx\r\n");

    const std::string passedOver =
        "Text '\xE2\x86\x92' cannot be written in windows-1252, the encoding of latin1.txt: it "
        "has no '\xE2\x86\x92' (U+2192).\nlatin1.txt is left as it was.";
    Listed g({{"utf8.txt", "needle\n"}, {"latin1.txt", "caf\xE9 needle\n"}});
    RunAll(g.Host, 0, false, "needle", "\xE2\x86\x92");
    EXPECT_EQ(g.Host.Log, (Log{passedOver, "close", kSaveAll}));
    EXPECT_EQ(g.Host.Kinds.front(), (std::pair{RunButtons::Ok, BoxIcon::Exclamation}));
    EXPECT_EQ(g.Content(0), "\xE2\x86\x92\n");
    EXPECT_EQ(g.Content(1), "caf\xE9 needle\n");
    // The start file that cannot take it is passed over the same way, its text unchanged.
    Listed h({{"latin1.txt", "caf\xE9 needle\n"}});
    RunAll(h.Host, 0, true, "needle", "\xE2\x86\x92");
    EXPECT_EQ(h.Host.Log, (Log{"undo", passedOver}));
    EXPECT_EQ(h.Host.EditorText(), "caf\xE9 needle\n");
    h.ExpectEditorTrue();
}

// Over the fixtures of every encoding: each file holds exactly the bytes written by hand for
// it after the replacement, mark and line ends kept; a replace text that windows-1252 cannot
// hold passes over its files, which stay as they were, each named with the character.
TEST(ReplaceInAllFiles, EveryEncodingOfTheFixtures) {
    const std::vector<fixtures::EncodingFixture> all = fixtures::EncodingFixtures();
    Listed::Files files;
    for (const fixtures::EncodingFixture& f : all) files.push_back({f.Name, f.Bytes});
    for (const bool arrow : {false, true}) {
        Listed l(files);
        RunAll(l.Host, 0, false, "needle",
               arrow ? "\xE2\x86\x92"
                     : "f\xC3\xA9"
                       "e");
        Log expected;
        for (const fixtures::EncodingFixture& f : all) {
            if (!arrow || f.Unicode() || f.MarkOnly()) continue;
            expected.push_back(
                "Text '\xE2\x86\x92' cannot be written in windows-1252, the "
                "encoding of " +
                f.Name + ": it has no '\xE2\x86\x92' (U+2192).\n" + f.Name + " is left as it was.");
        }
        expected.insert(expected.end(), {"close", kSaveAll});
        EXPECT_EQ(l.Host.Log, expected);
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(l.Content(int(i)), arrow ? all[i].Arrowed : all[i].Replaced) << all[i].Name;
        EXPECT_TRUE(l.Leftovers().empty());
        l.ExpectEditorTrue();
    }
}

// A file that another program changes after the run read it is not overwritten: the commit
// passes over it with "Unable to save %s!", a save at once asks first.
TEST(ReplaceInAllFiles, FilesChangedMeanwhileAreNotOverwritten) {
    Listed f(Files(3));
    f.Host.OnAsk = [&](const std::string& text) {
        if (text == kSaveAll) f.Tree.Write("f1.txt", "the other program's\n");
    };
    RunAll(f.Host, 0, false);
    EXPECT_EQ(f.Host.Log, (Log{"close", kSaveAll, "Unable to save f1.txt!"}));
    EXPECT_EQ(f.Host.Kinds.back(), (std::pair{RunButtons::Ok, BoxIcon::Exclamation}));
    EXPECT_EQ(f.Content(1), "the other program's\n");
    EXPECT_EQ(f.Content(2), Replaced(2));
    EXPECT_TRUE(f.Leftovers().empty());

    const std::string changed =
        "File f1.txt\nwas changed by another program since it was "
        "opened.\nOverwrite it?";
    for (const RunAnswer answer : {RunAnswer::No, RunAnswer::Yes}) {
        Listed g(Files(3));
        g.Host.OnAsk = [&](const std::string& text) {
            if (text == SaveQuestion("f1.txt")) g.Tree.Write("f1.txt", "other needle\n");
        };
        g.Host.Answers = {RunAnswer::Yes, RunAnswer::Yes, answer};
        RunAll(g.Host, 0, true);
        EXPECT_EQ(g.Host.Log[2], changed);
        EXPECT_EQ(g.Content(1), answer == RunAnswer::Yes ? Replaced(1) : "other needle\n");
        EXPECT_EQ(g.Content(2), Replaced(2));
    }
}

// What the commit must see before it puts a copy in place: a change that kept the size and
// the modification time (cp -p, touch -r), and a file made read-only meanwhile, which Save
// would refuse as well. Either file is named and left as it is; the others are replaced.
TEST(ReplaceInAllFiles, CommitLeavesFilesChangedOrMadeReadOnly) {
    struct Case {
        const char* What;
        void (*Change)(const std::string& path);
        std::string After;
    };
    const Case cases[] = {
        {"rewritten with its size and time set back",
         [](const std::string& path) {
             const struct stat before = StatusOf(path);
             std::ofstream(path, std::ios::binary | std::ios::trunc) << "f1 NEEDLE\n";
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         "f1 NEEDLE\n"},
        {"made read-only", [](const std::string& path) { ::chmod(path.c_str(), 0444); },
         "f1 needle\n"},
    };
    for (const Case& c : cases) {
        Listed f({{"f0.txt", "f0 needle\n"}, {"f1.txt", "f1 needle\n"}, {"f2.txt", "f2 needle\n"}});
        f.Host.OnAsk = [&](const std::string& text) {
            if (text == kSaveAll) c.Change(f.Host.PathOf(1));
        };
        RunAll(f.Host, 0, false);
        EXPECT_EQ(f.Host.Log, (Log{"close", kSaveAll, "Unable to save f1.txt!"})) << c.What;
        EXPECT_EQ(f.Content(1), c.After) << c.What;
        EXPECT_EQ(f.Content(0), "f0 pin\n") << c.What;
        EXPECT_EQ(f.Content(2), "f2 pin\n") << c.What;
        EXPECT_TRUE(f.Leftovers().empty()) << c.What;
    }
}

// A file with two names (a hard link), both listed: replaced once, in place, so that both
// names show the new text; the name passed over is named.
TEST(ReplaceInAllFiles, TwoHardNamesOfOneFile) {
    for (const bool confirm : {false, true}) {
        Listed f({{"a.txt", "needle\n"}, {"c.txt", "needle\n"}});
        const std::string second = f.Tree.Path("b.txt");
        ASSERT_EQ(::link(f.Host.PathOf(0).c_str(), second.c_str()), 0);
        f.Host.List(second);
        f.Host.Open(0);  // the link moved the status-change time
        RunAll(f.Host, 0, confirm);
        EXPECT_EQ(f.Host.Log.back(), "b.txt is the same file as a.txt: replaced once.") << confirm;
        EXPECT_EQ(ReadWholeFile(second), "pin\n") << confirm;
        EXPECT_EQ(f.Content(0), "pin\n") << confirm;
        EXPECT_EQ(f.Content(1), "pin\n") << confirm;
        EXPECT_EQ(StatusOf(second).st_nlink, 2u) << confirm;
        f.ExpectEditorTrue();
    }
}

// A run killed while "Save all files?" waits leaves its copies beside the files; the next start
// removes them, and every file is as it was.
TEST(ReplaceInAllFiles, KilledWhileSaveAllFilesWaits) {
    Listed f(Files(5));
    const EnvScope state("XDG_STATE_HOME", f.Tree.Mkdir("state").c_str());
    const int status = RunInChild(
        [&] {
            f.Host.OnAsk = [](const std::string& text) {
                if (text == kSaveAll) ::raise(SIGKILL);
            };
            RunAll(f.Host, 0, false);
            return 0;
        },
        false);
    ASSERT_EQ(status, -1);
    EXPECT_EQ(f.Leftovers().size(), 5u);
    EXPECT_EQ(RemoveLeftTemporaryFiles(), 5);
    EXPECT_TRUE(f.Leftovers().empty());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Content(i), Files(5)[std::size_t(i)].second);
}

// Two names of one file (a symbolic link beside it) are one file: it is replaced once, the
// name passed over is named, and the link stays a link. Names with spaces, quotes and leading
// dashes are names like others.
TEST(ReplaceInAllFiles, FileNamesAndLinks) {
    Listed f({{"-n a 'b' \"c\".txt", "needle\n"}, {"d/--x.txt", "needle needle\n"}});
    f.Tree.Symlink(f.Host.PathOf(1), "d/link.txt");
    f.Host.List(f.Tree.Path("d/link.txt"));
    RunAll(f.Host, 0, true, "needle", "needle needle");
    EXPECT_EQ(f.Host.Log, (Log{SaveQuestion("-n a 'b' \"c\".txt"), SaveQuestion("--x.txt"), "close",
                               "link.txt is the same file as --x.txt: replaced once."}));
    EXPECT_EQ(f.Content(0), "needle needle\n");
    EXPECT_EQ(f.Content(1), "needle needle needle needle\n");
    EXPECT_TRUE(fs::is_symlink(f.Tree.Path("d/link.txt")));

    // A link's file is replaced where it lies, by a copy beside it.
    Listed g({{"sub/a.txt", "needle\n"}});
    g.Tree.Write("sub/b.txt", "needle\n");
    g.Host.List(g.Tree.Symlink(g.Tree.Path("sub/b.txt"), "link.txt"));
    std::vector<std::string> copies;
    g.Host.OnAsk = [&](const std::string&) { copies = TempFilesIn(g.Tree.Path("sub")); };
    RunAll(g.Host, 0, false);
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_EQ(ReadWholeFile(g.Tree.Path("sub/b.txt")), "pin\n");
    EXPECT_TRUE(fs::is_symlink(g.Tree.Path("link.txt")));
    EXPECT_TRUE(g.Leftovers().empty());
}

// With confirmation each file is shown, replaced, while it is asked about, and the start file
// again after; a name that two listed files share is given with its directory.
TEST(ReplaceInAllFiles, TheFileAskedAboutIsShownAndNamedUnambiguously) {
    Listed f({{"x/a.txt", "x needle\n"}, {"y/a.txt", "y needle\n"}, {"b.txt", "b needle\n"}});
    f.Host.Answers = {RunAnswer::Yes, RunAnswer::No, RunAnswer::Yes};
    RunAll(f.Host, 0, true);
    const std::string x = f.Host.PathOf(0), y = f.Host.PathOf(1);
    EXPECT_EQ(f.Host.Log, (Log{SaveQuestion(x), SaveQuestion(y), SaveQuestion("b.txt"), "close"}));
    EXPECT_EQ(f.Host.ShownAtAsk,
              (Log{"", y + ": y pin\n", f.Host.PathOf(2) + ": b pin\n"}));
    EXPECT_EQ(f.Host.Showing, "");
    EXPECT_EQ(f.Host.EditorText(), "x pin\n");
    EXPECT_EQ(f.Content(1), "y needle\n");
    EXPECT_EQ(f.Content(2), "b pin\n");
}

// A failure injected at each step of each kind of write, at the first, a middle and the last
// file: the failed file is named, keeps its old content after Ignore, the others are new, and
// no temporary file is left. Retry after a failure that does not come again saves the file.
TEST(ReplaceInAllFiles, InjectedFailuresLeaveEachFileWhole) {
    struct Case {
        const char* What;
        bool Confirm;
        FileStep Step;
    };
    const Case cases[] = {
        {"direct: create", true, FileStep::CreateTemp},
        {"direct: write", true, FileStep::Write},
        {"direct: flush", true, FileStep::Flush},
        {"direct: permissions", true, FileStep::Permissions},
        {"direct: close", true, FileStep::Close},
        {"direct: rename", true, FileStep::Rename},
        {"copy: create", false, FileStep::CreateTemp},
        {"copy: write", false, FileStep::Write},
        {"copy: flush", false, FileStep::Flush},
        {"copy: permissions", false, FileStep::Permissions},
        {"copy: close", false, FileStep::Close},
        {"commit: rename", false, FileStep::Rename},
    };
    const int count = 5;
    for (const Case& c : cases) {
        const bool commit = std::string(c.What).rfind("commit", 0) == 0;
        for (const int failing : {0, 2, 4}) {
            for (const RunAnswer answer : {RunAnswer::Ignore, RunAnswer::Retry}) {
                if (commit && answer == RunAnswer::Retry) continue;
                const std::string what = std::string(c.What) + " at " + std::to_string(failing);
                Listed f(Files(count));
                std::string reason;
                f.Host.OnAsk = [&](const std::string& text) {
                    if (text.rfind("Unable to write", 0) == 0) reason = f.Host.Status;
                };
                // Yes to each file's question, with the failure's answer after the failing
                // file's; without confirmation the failure's answer, then Yes to all.
                for (int i = 0; i < count && c.Confirm; ++i) {
                    f.Host.Answers.push_back(RunAnswer::Yes);
                    if (i == failing) f.Host.Answers.push_back(answer);
                }
                if (!c.Confirm && !commit) f.Host.Answers = {answer};
                {
                    FileFault fault(c.Step, EIO, failing, 1);
                    RunAll(f.Host, 0, c.Confirm);
                    EXPECT_EQ(fault.Failures(), 1) << what;
                }
                const std::string name = "f" + std::to_string(failing) + ".txt";
                if (commit) {
                    EXPECT_TRUE(f.Host.Asked("Unable to save " + name + "!")) << what;
                } else {
                    EXPECT_TRUE(f.Host.Asked("Unable to write " + name + "!\t")) << what;
                    EXPECT_EQ(reason, "Cannot write " + name + ": Input/output error") << what;
                }
                for (int i = 0; i < count; ++i) {
                    const bool kept = i == failing && answer == RunAnswer::Ignore;
                    EXPECT_EQ(f.Content(i),
                              kept ? "line " + std::to_string(i) + " needle\n" : Replaced(i))
                        << what << " file " << i;
                }
                // The start file's replacements that were not written are taken back.
                const bool startKept = failing == 0 && answer == RunAnswer::Ignore && !commit;
                EXPECT_EQ(f.Host.EditorText(), startKept ? "line 0 needle\n" : Replaced(0)) << what;
                f.ExpectEditorTrue();
                EXPECT_TRUE(f.Leftovers().empty()) << what;
            }
        }
    }
}

// Abort at a failed write ends the run there: the files before it keep what they got.
TEST(ReplaceInAllFiles, AbortAtAFailedWrite) {
    for (const bool confirm : {true, false}) {
        Listed f(Files(4));
        FileFault fault(FileStep::Write, ENOSPC, 2, 1);
        if (confirm)
            f.Host.Answers = {RunAnswer::Yes, RunAnswer::Yes, RunAnswer::Yes, RunAnswer::Abort};
        else
            f.Host.Answers = {RunAnswer::Abort, RunAnswer::Yes};
        RunAll(f.Host, 0, confirm);
        EXPECT_EQ(f.Content(0), Replaced(0)) << confirm;
        EXPECT_EQ(f.Content(1), Replaced(1));
        EXPECT_EQ(f.Content(2), "line 2 needle\n");
        EXPECT_EQ(f.Content(3), "line 3 needle\n");
        EXPECT_TRUE(f.Host.Asked("close"));
        f.ExpectEditorTrue();
        EXPECT_TRUE(f.Leftovers().empty());
    }
}

// A file system too full for a file's copy: that file is "Unable to write" with the system's
// reason and stays as it was; the others are replaced, and nothing is left of the failed copy.
TEST(ReplaceInAllFiles, FullFileSystem) {
    TempTree tree;
    SmallTmpfs small(tree.Mkdir("small"));
    if (!small.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    ScriptHost host;
    host.List(tree.Write("a.txt", "needle\n"));
    host.List(tree.Write("small/big.txt", std::string(40000, 'x') + " needle\n"));
    host.List(tree.Write("c.txt", "needle\n"));
    host.Open(0);
    std::string reason;
    host.OnAsk = [&](const std::string& text) {
        if (text.rfind("Unable to write", 0) == 0) reason = host.Status;
    };
    RunAll(host, 0, false);
    EXPECT_EQ(host.Log, (Log{"Unable to write big.txt!\t", "close", kSaveAll}));
    EXPECT_EQ(reason, "Cannot write big.txt: No space left on device");
    EXPECT_EQ(ReadWholeFile(host.PathOf(1)), std::string(40000, 'x') + " needle\n");
    EXPECT_EQ(ReadWholeFile(host.PathOf(2)), "pin\n");
    EXPECT_TRUE(TempFilesIn(tree.Path("small")).empty());
}

// The system's own refusal: a directory this process may not write into.
TEST(ReplaceInAllFiles, ReadOnlyDirectory) {
    Listed f({{"a.txt", "needle\n"}, {"ro/b.txt", "needle\n"}, {"c.txt", "needle\n"}});
    f.Tree.Chmod("", 0777);
    f.Tree.Chmod("a.txt", 0666);
    f.Tree.Chmod("c.txt", 0666);
    f.Tree.Chmod("ro/b.txt", 0666);
    f.Tree.Chmod("ro", 0555);
    f.Host.State.Chmod("", 0777);
    for (const bool confirm : {true, false}) {
        const int result = RunInChild(
            [&] {
                ScriptHost& host = f.Host;
                RunAll(host, 0, confirm);
                return host.Asked("Unable to write b.txt!\t") ? 1 : 0;
            },
            true);
        EXPECT_EQ(result, 1) << confirm;
        EXPECT_EQ(f.Content(0), "pin\n");
        EXPECT_EQ(f.Content(1), "needle\n");
        EXPECT_EQ(f.Content(2), "pin\n");
        EXPECT_TRUE(f.Leftovers().empty());
        f.Tree.Write("a.txt", "needle\n");
        f.Tree.Write("c.txt", "needle\n");
        f.Host.Open(0);
    }
}

// A real process runs over 20 files without confirmation, answering Yes to "Save all files?",
// and is killed with SIGKILL at random moments; then the next start runs. Every listed file is
// afterwards its old or its new content, byte for byte, with its identity (an ACL and an
// extended attribute, a second name, a group owner, its mode), and nothing is left beside them.
TEST(ReplaceInAllFilesCrash, KilledAtRandomMomentsLeavesEveryFileOldOrNew) {
    TempTree tree;
    const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
    const bool root = ::geteuid() == 0;
    std::vector<std::string> paths, olds, news, names;
    for (int i = 0; i < 20; ++i) {
        std::string old;
        for (int line = 0; line < 200; ++line) old += "line " + std::to_string(line) + " of file\n";
        names.push_back("f" + std::to_string(i) + ".txt");
        paths.push_back(tree.Path((i % 2 ? "odd/" : "even/") + names.back()));
        olds.push_back(old + "the needle of file " + std::to_string(i) + "\n");
        news.push_back(old + "the pin of file " + std::to_string(i) + "\n");
    }
    auto secondName = [&](int i) { return tree.Path("links/" + names[std::size_t(i)]); };
    bool acls = true;
    auto reset = [&] {
        for (int i = 0; i < 20; ++i) {
            const std::string& path = paths[std::size_t(i)];
            fs::remove(path);
            tree.Write(path.substr(tree.Root().size() + 1), olds[std::size_t(i)]);
            tree.Chmod(path.substr(tree.Root().size() + 1), i % 3 ? 0644 : 0600);
            if (i % 4 == 1) {
                acls = acls && SetAttribute(path, kAccessAcl, TeamAcl());
                ASSERT_TRUE(SetAttribute(path, "user.origin", names[std::size_t(i)]));
            }
            if (i % 4 == 2) {
                tree.Mkdir("links");
                fs::remove(secondName(i));
                ASSERT_EQ(::link(path.c_str(), secondName(i).c_str()), 0);
            }
            if (i % 4 == 3 && root) {
                ASSERT_EQ(::chown(path.c_str(), 0, 4242), 0);
            }
        }
    };
    auto run = [&] {
        ScriptHost host;
        for (const std::string& p : paths) host.List(p);
        host.Open(0);
        RunAll(host, 0, false, "needle", "pin");
    };
    reset();
    const std::vector<struct stat> identity = [&] {
        std::vector<struct stat> all;
        for (const std::string& p : paths) all.push_back(StatusOf(p));
        return all;
    }();
    const auto duration = TimeInChild(run);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(ReadWholeFile(paths[std::size_t(i)]), news[std::size_t(i)]);
    std::mt19937 random(4413);
    int killedMidway = 0, mixed = 0;
    for (int round = 0; round < 100; ++round) {
        reset();
        std::uniform_int_distribution<long> pick(0, duration.count());
        killedMidway += RunAndKill(run, std::chrono::microseconds(pick(random)));
        (void)RecoverInterruptedWrites();  // the next start
        (void)RemoveLeftTemporaryFiles();
        int changed = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string& path = paths[std::size_t(i)];
            const std::string now = ReadWholeFile(path);
            ASSERT_TRUE(now == olds[std::size_t(i)] || now == news[std::size_t(i)])
                << "round " << round << " file " << i << ": " << now.size() << " bytes";
            const struct stat after = StatusOf(path);
            ASSERT_EQ(after.st_mode, identity[std::size_t(i)].st_mode) << i;
            ASSERT_EQ(after.st_gid, identity[std::size_t(i)].st_gid) << i;
            if (i % 4 == 1) {
                if (acls) {
                    ASSERT_EQ(AttributeOf(path, kAccessAcl), TeamAcl()) << i;
                }
                ASSERT_EQ(AttributeOf(path, "user.origin"), names[std::size_t(i)]) << i;
            }
            if (i % 4 == 2) {
                ASSERT_EQ(ReadWholeFile(secondName(i)), now) << i;
            }
            changed += now == news[std::size_t(i)];
        }
        mixed += changed > 0 && changed < 20;
        for (const char* dir : {"even", "odd", "links"})
            for (const auto& entry : fs::directory_iterator(tree.Path(dir))) {
                const std::string name = entry.path().filename().string();
                const bool listed = std::find(names.begin(), names.end(), name) != names.end();
                ASSERT_TRUE(listed) << name << " left after the next start";
            }
    }
    EXPECT_GT(killedMidway, 0);
    std::printf("killed during the run %d of 100 times, %d times between two renames\n",
                killedMidway, mixed);
}
