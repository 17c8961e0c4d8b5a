// vaskor-find as a whole process: output, messages and exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "filelist/listexport.h"
#include "support/env_scope.h"
#include "support/temp_tree.h"
#include "support/tool_run.h"

namespace {

std::string Tool() {
    const char* tool = std::getenv("VASKOR_FIND");
    EXPECT_NE(tool, nullptr) << "VASKOR_FIND names the built tool";
    return tool ? tool : "";
}

std::string Base64Of(const std::string& bytes) {
    return Base64(bytes);
}

// Runs the built vaskor-find with an empty settings directory and the C locale, unless the
// call names others.
ToolRun Find(ToolCall call) {
    TempTree config;
    call.Env.insert(call.Env.begin(), {"XDG_CONFIG_HOME=" + config.Root(), "LC_ALL=C"});
    return RunTool(Tool(), call);
}

// Runs it with arguments (already quoted for the shell) in directory.
ToolRun RunFind(const std::string& args, const std::string& directory,
                const std::string& env = "") {
    ToolCall call;
    call.Directory = directory;
    call.Args = {"-c", "exec env " + env + " '" + Tool() + "' " + args};
    TempTree config;
    call.Env = {"XDG_CONFIG_HOME=" + config.Root(), "LC_ALL=C"};
    return RunTool("/bin/sh", call);
}

TEST(VaskorFind, ListsFoundFilesWithWholeDirectories) {
    TempTree tree;
    tree.Write("notes.txt", "hello");
    tree.Write("sub/deep/more.txt", "hi");
    tree.Write("code.c");
    tree.SetTime("notes.txt", 2024, 3, 9, 14, 5, 8);
    tree.SetTime("sub/deep/more.txt", 2025, 1, 2, 3, 4, 6);
    ToolRun run = RunFind("--depth all --results", tree.Root());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, " notes.txt \t00000005 \t03/09/24 \t14:05:08  \t" + tree.Root() + "\n" +
                           " more.txt \t00000002 \t01/02/25 \t03:04:06  \t" +
                           tree.Path("sub/deep") + "\n" +
                           "Total no of  files found: 2 in 2 directories\n"
                           "No of directories searched: 3\n"
                           "Actual sub-dir level searched: 2\n"
                           "Total size of listed files: 7 bytes\n");
}

TEST(VaskorFind, PathsAndSettingsFile) {
    TempTree tree;
    tree.Write("a.md");
    tree.Write("b.txt");
    EXPECT_EQ(RunFind("--paths", tree.Root()).Out, tree.Path("b.txt") + "\n");
    EXPECT_EQ(RunFind("--paths --default-type '*.md'", tree.Root()).Out, tree.Path("a.md") + "\n");
    EXPECT_EQ(RunFind("--paths -d '" + tree.Root() + "' '*.md' 'b.*'", "/").Out,
              tree.Path("a.md") + "\n" + tree.Path("b.txt") + "\n");
}

TEST(VaskorFind, RefusedCriteriaAndUsage) {
    TempTree tree;
    struct Case {
        const char* args;
        int status;
        const char* err;
    } cases[] = {
        {"-d /no/such", 1, "Bad Directory specified '/no/such'\n"},
        {"', ,'", 1, "No file name\n"},
        {"--from 1.1.96", 1, "Error: Bad Date(s)\t\n"},
        {"--depth x", 1, "Sub-directory level error\n"},
        {"'nowhere/*.c'", 1, "Bad path nowhere/*.c\n specified!\n"},
        {"''", 1, "Error: No file name\n"},  // NAME given but empty: an empty box
        {"--sort colour", 2, nullptr},
        {"--no-such-option", 2, nullptr},
        {"--max-files -1", 2, nullptr},
        {"--max-files ' -1'", 2, nullptr},
        {"--max-files 99999999999999999999999", 2, nullptr},
        {"--jobs 1x", 2, nullptr},
        {"--json --paths", 2, nullptr},
        {"--json --results", 2, nullptr},
    };
    for (const Case& c : cases) {
        ToolRun run = RunFind(c.args, tree.Root());
        EXPECT_EQ(run.Status, c.status) << c.args;
        if (c.err)
            EXPECT_EQ(run.Err, c.err) << c.args;
        else
            EXPECT_NE(run.Err.find("Usage: vaskor-find"), std::string::npos) << c.args;
        EXPECT_TRUE(run.Out.empty()) << c.args;
    }
}

TEST(VaskorFind, BadLaterPatternIsReportedAndPassedOver) {
    TempTree tree;
    tree.Write("a.txt");
    tree.Write("b.c");
    ToolRun run = RunFind("--paths '*.txt' 'gone/*.c' '*.c'", tree.Root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "Bad path " + tree.Path("gone") + "\nspecified! Continue?\n");
    EXPECT_EQ(run.Out, tree.Path("a.txt") + "\n" + tree.Path("b.c") + "\n");
}

TEST(VaskorFind, MaxFilesLimitsTheTable) {
    TempTree tree;
    for (int i = 0; i < 12; ++i) tree.Write("f" + std::to_string(i) + ".txt");
    ToolRun run = RunFind("--max-files 5 --results", tree.Root());
    EXPECT_NE(run.Out.find("files found: 5 in 1"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "The list stopped at 5 files; the files after them were passed over.\n");
    run = RunFind("--max-files 0 --results", tree.Root());
    EXPECT_NE(run.Out.find("files found: 12 in 1"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(RunFind("--max-files 12", tree.Root()).Err, "");  // full, but nothing left over
}

// --json: one object a line whatever a name holds; a name that is not UTF-8 as its bytes.
TEST(VaskorFind, JsonLines) {
    TempTree tree;
    tree.Write("a \"q\"\n.txt", "needle");
    tree.Write("caf\xe9.txt", "needle here");
    tree.Write("none.txt", "nothing");
    const char* zone = "CET-1CEST,M3.5.0,M10.5.0/3";
    {
        EnvScope tz("TZ", zone);  // the times set are the tool's local times
        tzset();
        tree.SetTime("a \"q\"\n.txt", 2024, 3, 9, 14, 5, 8);
        tree.SetTime("caf\xe9.txt", 2024, 7, 1, 0, 0, 0);
    }
    tzset();
    ToolRun run = RunFind("--json -s needle --sort name", tree.Root(), std::string("TZ=") + zone);
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string dir = tree.Root();
    EXPECT_EQ(run.Out, "{\"name\":\"a \\\"q\\\"\\n.txt\",\"directory\":\"" + dir +
                           "\",\"path\":\"" + dir +
                           "/a \\\"q\\\"\\n.txt\",\"size\":6,"
                           "\"modified\":\"2024-03-09T14:05:08+01:00\"}\n"
                           "{\"name\":{\"bytes\":\"Y2Fm6S50eHQ=\"},\"directory\":\"" +
                           dir + "\",\"path\":{\"bytes\":\"" + Base64Of(dir + "/caf\xe9.txt") +
                           "\"},\"size\":11,\"modified\":\"2024-07-01T00:00:00+02:00\"}\n");
    // With -0 each object ends with NUL, as the other records do.
    run = RunFind("--json -0 -s needle 'caf*'", tree.Root());
    EXPECT_EQ(run.Out.back(), '\0');
    EXPECT_EQ(run.Out.find('\n'), std::string::npos);
    tree.Write("lines.txt", "one cat\ncaf\xe9 cat\n");
    run = RunFind("--json -s cat --lines lines.txt", tree.Root());
    EXPECT_EQ(run.Out,
              "{\"line\":1,\"column\":4,\"length\":3,\"text\":\" 00001: one cat\"}\n"
              "{\"line\":2,\"column\":5,\"length\":3,\"text\":{\"bytes\":\"IDAwMDAyOiBjYWbpIGNhdA=="
              "\"}}\n");
}

}  // namespace

namespace {

TEST(VaskorFind, ReadsItsSettingsButNeverWritesThem) {
    TempTree tree;
    tree.Write("a.md");
    tree.Write("b.txt");
    tree.Write("c.exe");
    const std::string ini = "[Find]\nFilePattern=*.md\n[Options]\nEnableExcludeFiles=1\n";
    TempTree config;
    config.Write("vaskor/vaskor.ini", ini);
    ToolRun run = RunFind("--paths", tree.Root(), "XDG_CONFIG_HOME='" + config.Root() + "'");
    EXPECT_EQ(run.Out, tree.Path("a.md") + "\n");
    run = RunFind("--paths '*.*'", tree.Root(), "XDG_CONFIG_HOME='" + config.Root() + "'");
    EXPECT_EQ(run.Out.find("c.exe"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadWholeFile(config.Path("vaskor/vaskor.ini")), ini);
}

}  // namespace

#include <csignal>

#include "cli/cli_host.h"

namespace {

TEST(CliHost, InterruptStopsTheSearchAndQuestionsKeepItGoing) {
    CliHost host(false);
    CliHost::CatchInterrupt();
    EXPECT_FALSE(host.PollAbort());
    std::raise(SIGINT);
    EXPECT_TRUE(host.PollAbort());
    EXPECT_TRUE(CliHost::Interrupted());
    bool rest = false;
    EXPECT_EQ(host.AskSubDirectoryLevel(2, 7, rest), 7);
    EXPECT_TRUE(rest);
    EXPECT_EQ(host.AskSubDirectoryLevel(1, 7, rest), -2);
    EXPECT_EQ(host.AskSubDirectoryLevel(0, 7, rest), 0);
    EXPECT_FALSE(host.StatusDue());  // no terminal, no progress
}

}  // namespace

namespace {

TEST(VaskorFind, LinesPrintsTheLineListWithPositions) {
    TempTree tree;
    tree.Write("cats.txt", "one cat\r\nconcatenate\nCat and cat");
    ToolRun run = RunFind("-s cat --lines cats.txt --positions", tree.Root());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "1:4:3\t 00001: one cat\n2:3:3\t 00002: concatenate\n3:0:3\t 00003: Cat and cat\n"
              "3:8:3\t 00003: Cat and cat\nMatches: 4\n");
    run = RunFind("-s cat -w -c --lines cats.txt", tree.Root());
    EXPECT_EQ(run.Out, " 00001: one cat\n 00003: Cat and cat\nMatches: 2\n");
    EXPECT_EQ(RunFind("-s cat --lines missing.txt", tree.Root()).Status, 2);
}

TEST(VaskorFind, ContentSearchListsOnlyFilesHoldingTheText) {
    TempTree tree;
    tree.Write("yes.txt", "a Needle here\n");
    tree.Write("no.txt", "nothing\n");
    tree.Write("sub/deep.txt", "needle\n");
    for (const char* jobs : {"--jobs 1", "--jobs 8"}) {
        ToolRun run = RunFind(std::string(jobs) + " --paths --depth all -s needle", tree.Root());
        EXPECT_EQ(run.Out, tree.Path("yes.txt") + "\n" + tree.Path("sub/deep.txt") + "\n");
        run = RunFind(std::string(jobs) + " --paths --depth all -c -s Needle", tree.Root());
        EXPECT_EQ(run.Out, tree.Path("yes.txt") + "\n");
    }
}

}  // namespace

#include "platform/openfile.h"

namespace {

// The main window's field limits hold on the command line too: one past a limit is a usage
// error that names it; the limit itself is taken.
TEST(VaskorFind, TheWindowsFieldLimitsHold) {
    TempTree tree;
    const auto list = [](int count, int length) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            std::string pattern = "p" + std::to_string(i);
            text += (i ? "," : "") + pattern + std::string(length - pattern.size(), 'x');
        }
        return "'" + text + "'";
    };
    struct Case {
        std::string Args;
        int Status;
        const char* Err;
    } cases[] = {
        {"'" + std::string(255, 'n') + "'", 0, ""},
        {"'" + std::string(200, 'n') + "' '" + std::string(55, 'm') + "'", 2,
         "vaskor-find: NAME... holds more than 255 characters\n"},
        {"--default-type '*.abcdefghij'", 0, ""},
        {"--default-type '*.abcdefghijk'", 2,
         "vaskor-find: --default-type takes at most 12 characters\n"},
        {"--exclude-list " + list(32, 31), 0, ""},
        {"--exclude-list " + list(33, 4), 2,
         "vaskor-find: --exclude-list takes at most 32 patterns\n"},
        {"--exclude-list " + list(2, 32), 2,
         "vaskor-find: --exclude-list takes patterns of at most 31 characters\n"},
        {"--de none", 2, "vaskor-find: option '--de' is ambiguous; possibilities:"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunFind(c.Args, tree.Root());
        EXPECT_EQ(run.Status, c.Status) << c.Args;
        EXPECT_EQ(run.Err.rfind(c.Err, 0), 0u) << c.Args << ": " << run.Err;
        if (c.Status == 2) {
            EXPECT_NE(run.Err.find("Usage: vaskor-find"), std::string::npos) << c.Args;
        }
    }
}

// Output that cannot be written is said to be so, with exit status 3: to a full disk, and to
// a pipe whose reader has gone while SIGPIPE is ignored; the list, the paths, the summary,
// the Line List and the help alike.
TEST(VaskorFind, OutputThatCannotBeWrittenEndsWithStatus3) {
    TempTree tree;
    tree.Write("a.txt", "a cat\n");
    const std::vector<std::vector<std::string>> commands = {
        {}, {"--paths"}, {"--results", "*.none"}, {"-s", "cat", "--lines", "a.txt"}, {"--help"}};
    for (const auto& args : commands) {
        ToolCall call;
        call.Directory = tree.Root();
        call.Args = args;
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        call.Stdout = full;
        ToolRun run = Find(call);
        ::close(full);
        EXPECT_EQ(run.Status, 3) << args.size();
        EXPECT_EQ(run.Err, "vaskor-find: cannot write the output: No space left on device\n");

        // A reader that closed the pipe is no failure: the tool stops quietly, with 0, whether
        // its parent left SIGPIPE as it is or ignored it.
        for (const bool ignored : {false, true}) {
            int ends[2];
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            ::close(ends[0]);
            call.Stdout = ends[1];
            call.IgnoreSigpipe = ignored;
            run = Find(call);
            ::close(ends[1]);
            EXPECT_EQ(run.Status, 0) << args.size() << ignored;
            EXPECT_EQ(run.Err, "") << args.size() << ignored;
        }
    }
}

// A name with a line feed or a terminal's escape: -0 ends each record with NUL, the bytes as
// they are; on a terminal the control characters are shown escaped, so that the name stays one
// line and moves no cursor.
TEST(VaskorFind, NamesWithControlCharacters) {
    TempTree tree;
    tree.Write("two\nlines.txt", "x");
    tree.Write("esc\x1b[2J.txt", "x");
    ToolCall call;
    call.Directory = tree.Root();
    call.Args = {"--paths", "-0", "--sort", "name", "*.txt"};
    ToolRun run = Find(call);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, tree.Path("esc\x1b[2J.txt") + '\0' + tree.Path("two\nlines.txt") + '\0');

    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--paths", "*.txt"}, std::vector<std::string>{"*.txt"}}) {
        call.Args = args;
        call.Stdout = slave;
        run = Find(call);
        EXPECT_EQ(run.Status, 0);
        std::string shown(8192, '\0');
        const ssize_t got = ::read(master, shown.data(), shown.size());
        ASSERT_GT(got, 0);
        shown.resize(std::size_t(got));
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_NE(shown.find("esc\\x1b[2J.txt"), std::string::npos) << shown;
        EXPECT_NE(shown.find("two\\nlines.txt"), std::string::npos) << shown;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
    }
    ::close(master);
    ::close(slave);
}

// --lines FILE reads only a regular file, opened without blocking: a FIFO, a link to one, a
// directory or a device is refused at once.
TEST(VaskorFind, LinesRefusesWhatIsNotARegularFile) {
    TempTree tree;
    tree.Fifo("pipe");
    tree.Symlink(tree.Path("pipe"), "link");
    tree.Mkdir("dir");
    for (const std::string file : {"pipe", "link", "dir", "/dev/null"}) {
        ToolCall call;
        call.Directory = tree.Root();
        call.Args = {"-s", "x", "--lines", file};
        call.TimeoutMs = 10000;
        ToolRun run = Find(call);
        EXPECT_FALSE(run.TimedOut) << file;
        EXPECT_EQ(run.Status, 2) << file;
        EXPECT_EQ(run.Err, "vaskor-find: " + file + ": not a regular file\n");
        EXPECT_EQ(run.Out, "");
    }
}

// A settings file that is a FIFO, a link to an endless device, or too large is not read: the
// defaults serve, and vaskor-find says nothing of it.
TEST(VaskorFind, ASettingsFileItCannotReadLeavesTheDefaults) {
    TempTree tree;
    tree.Write("a.md");
    tree.Write("b.txt");
    TempTree fifo, zero, large;
    fifo.Mkdir("vaskor");
    fifo.Fifo("vaskor/vaskor.ini");
    zero.Symlink("/dev/zero", "vaskor/vaskor.ini");
    large.Write("vaskor/vaskor.ini", "[Find]\nFilePattern=*.md\n" + std::string(1 << 20, ';'));
    for (const TempTree* config : {&fifo, &zero, &large}) {
        ToolCall call;
        call.Directory = tree.Root();
        call.Args = {"--paths"};
        call.Env = {"XDG_CONFIG_HOME=" + config->Root()};
        call.TimeoutMs = 10000;
        ToolRun run = Find(call);
        EXPECT_FALSE(run.TimedOut);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out, tree.Path("b.txt") + "\n");
        EXPECT_EQ(run.Err, "");
    }
}

// A current directory that has been removed cannot be searched: the message names it as the
// shell would, or "." when the shell's name no longer leads to it.
TEST(VaskorFind, ARemovedCurrentDirectoryIsRefused) {
    TempTree tree;
    const std::string gone = tree.Mkdir("gone");
    const int fd = ::open(gone.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    ToolCall call;
    call.DirectoryFd = fd;
    call.Env = {"PWD=" + gone};
    ToolRun run = Find(call);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Bad Directory specified '.'\n");
    EXPECT_EQ(run.Out, "");
    tree.Write("here.txt");
    call.Args = {"--paths", "-d", tree.Root()};
    run = Find(call);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, tree.Path("here.txt") + "\n");
    ::close(fd);
}

// A current directory whose path is longer than the system's limit on a path is searched, and
// the walk below it too.
TEST(VaskorFind, ACurrentDirectoryBeyondThePathLimit) {
    TempTree tree;
    const std::string name(90, 'd');
    const std::string deepest = tree.Comb("deep", 60, 1, name, "needle\n");
    const std::string here = deepest.substr(0, deepest.rfind('/'));
    ASSERT_GT(here.size(), 5000u);
    UniqueFd fd = OpenPath(here, O_PATH | O_DIRECTORY);
    ASSERT_TRUE(fd.Valid());
    ToolCall call;
    call.DirectoryFd = fd.Get();
    call.Args = {"--paths", "--depth", "all", "-s", "needle"};
    ToolRun run = Find(call);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, here + "/f.txt\n" + deepest + "/f.txt\n");
}

// Ctrl+C ends a search at once even while a pattern takes long over a file: without the stop
// the scan below would take a minute.
TEST(VaskorFind, InterruptStopsALongScan) {
    TempTree tree;
    std::string content;
    for (int i = 0; i < 40; ++i) content += std::string(60000, 'x') + "\n";
    tree.Write("long.txt", content);
    for (const char* jobs : {"1", "4"}) {
        ToolCall call;
        call.Directory = tree.Root();
        call.Args = {"--jobs", jobs, "-g", "-s", "x?*[!~]*~", "--results"};
        call.InterruptAfterMs = 300;
        ToolRun run = Find(call);
        EXPECT_EQ(run.Status, 130) << jobs;
        EXPECT_LT(run.Seconds, 20) << jobs;
        EXPECT_EQ(run.Out.rfind("Total no of  files found: 0 in 0 directories\n", 0), 0u)
            << run.Out;
    }
}

// Under a limit of 16 open files (soft and hard, so that the tool cannot raise it), a deep
// tree gives what it gives with descriptors to spare, for one thread and for many.
TEST(VaskorFind, ALimitOf16OpenFilesFindsEverything) {
    TempTree tree;
    tree.Comb("t", 150, 3, "d", "needle\n");
    ToolCall call;
    call.Directory = tree.Root();
    call.Args = {"--max-files", "0", "--depth", "all", "--results", "-s", "needle", "--jobs", "1"};
    const ToolRun unlimited = Find(call);
    ASSERT_EQ(unlimited.Status, 0) << unlimited.Err;
    ASSERT_NE(unlimited.Out.find("Total no of  files found: 450 in 450 directories\n"),
              std::string::npos);
    call.OpenFiles = 16;
    // In the sanitizer build only one thread: UndefinedBehaviorSanitizer opens a pipe for each
    // type check its cache cannot answer, and threads that make such checks at once under this
    // limit leave it none (it then reports a bad vptr). The walk's own test runs many threads
    // under a limit of 16 there, with the sanitizer's cache filled first.
#ifdef __SANITIZE_ADDRESS__
    const std::vector<const char*> jobCounts = {"1"};
#else
    const std::vector<const char*> jobCounts = {"1", "64"};
#endif
    for (const char* jobs : jobCounts) {
        call.Args.back() = jobs;
        ToolRun run = Find(call);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, unlimited.Out) << jobs;
    }
}

}  // namespace

// --replace without --yes writes nothing and prints a diff that patch -p1 applies in the
// searched directory; --yes replaces and prints each file with its count, journalled in
// $XDG_STATE_HOME; --undo takes that run back and names a file edited since; a file that
// cannot be replaced is named and the status is 4.
TEST(VaskorFind, ReplaceShowsDiffReplacesAndUndoes) {
    TempTree tree, state;
    tree.Write("a.txt", "one needle\ntwo\n");
    tree.Write("sub/b.txt", "needle needle");
    tree.Write("sub/c.txt", "nothing\n");
    tree.Write("sub/d.txt", std::string("needle\0", 7));
    const std::string env = "XDG_STATE_HOME=" + state.Root();
    ToolRun diff = RunFind("--depth all -s needle --replace pin '*.txt'", tree.Root(), env);
    EXPECT_EQ(diff.Status, 0) << diff.Err;
    EXPECT_EQ(diff.Out,
              "--- a/a.txt\n+++ b/a.txt\n@@ -1,2 +1,2 @@\n-one needle\n+one pin\n two\n"
              "--- a/sub/b.txt\n+++ b/sub/b.txt\n@@ -1 +1 @@\n-needle needle\n"
              "\\ No newline at end of file\n+pin pin\n\\ No newline at end of file\n");
    EXPECT_EQ(diff.Err, "d.txt: Read-only: the file holds NUL bytes\n");
    EXPECT_EQ(ReadWholeFile(tree.Path("a.txt")), "one needle\ntwo\n");
    tree.Write("p.diff", diff.Out);
    if (std::system("patch --version >/dev/null 2>&1") == 0) {
        TempTree copy;
        copy.Write("a.txt", "one needle\ntwo\n");
        copy.Write("sub/b.txt", "needle needle");
        ASSERT_EQ(
            std::system(("patch -s -p1 -d " + copy.Root() + " < " + tree.Path("p.diff")).c_str()),
            0);
        EXPECT_EQ(ReadWholeFile(copy.Path("a.txt")), "one pin\ntwo\n");
        EXPECT_EQ(ReadWholeFile(copy.Path("sub/b.txt")), "pin pin");
    }

    ToolRun yes = RunFind("--depth all -s needle --replace pin --yes '*.txt'", tree.Root(), env);
    EXPECT_EQ(yes.Status, 4);
    EXPECT_EQ(yes.Out, "1\t" + tree.Path("a.txt") + "\n2\t" + tree.Path("sub/b.txt") + "\n");
    EXPECT_EQ(yes.Err, "d.txt: Read-only: the file holds NUL bytes\nDisk read error\n");
    EXPECT_EQ(ReadWholeFile(tree.Path("sub/b.txt")), "pin pin");

    tree.Write("a.txt", "edited since\n");
    ToolRun undo = RunFind("--undo", tree.Root(), env);
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    EXPECT_EQ(undo.Out, "restored\t" + tree.Path("sub/b.txt") + "\nleft\t" + tree.Path("a.txt") +
                            "\n1 files restored, 1 changed since, left as they are\n");
    EXPECT_EQ(ReadWholeFile(tree.Path("sub/b.txt")), "needle needle");
    EXPECT_EQ(ReadWholeFile(tree.Path("a.txt")), "edited since\n");
    ToolRun none = RunFind("--undo", tree.Root(), env);
    EXPECT_EQ(none.Status, 0);
    EXPECT_EQ(none.Err, "vaskor-find: there is no Replace All Files run to take back\n");
}

TEST(VaskorFind, ReplaceOptionsThatDoNotGoTogether) {
    TempTree tree;
    for (const char* args :
         {"--yes", "--replace x", "-s a --replace x --lines f", "--undo -s a --replace b"}) {
        ToolRun run = RunFind(args, tree.Root());
        EXPECT_EQ(run.Status, 2) << args;
        EXPECT_TRUE(run.Out.empty()) << args;
    }
}
