// vaskor-find as a whole process: output, messages and exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "support/temp_tree.h"

namespace {

struct ToolRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the built vaskor-find with arguments (already quoted for the shell) in directory.
ToolRun RunFind(const std::string& args, const std::string& directory,
                const std::string& env = "") {
    const char* tool = std::getenv("VASKOR_FIND");
    EXPECT_NE(tool, nullptr) << "VASKOR_FIND names the built tool";
    TempTree capture;
    std::string out = capture.Path("out"), err = capture.Path("err");
    std::string command = "cd '" + directory + "' && env XDG_CONFIG_HOME='" + capture.Root() +
                          "' LC_ALL=C " + env + " '" + tool + "' " + args + " >'" + out + "' 2>'" +
                          err + "' </dev/null";
    ToolRun run;
    int raw = std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = ReadWholeFile(out);
    run.Err = ReadWholeFile(err);
    return run;
}

TEST(VaskorFind, ListsFoundFilesWithWholeDirectories) {
    TempTree tree;
    tree.Write("notes.txt", "hello");
    tree.Write("sub/deep/more.txt", "hi");
    tree.Write("code.c");
    tree.SetTime("notes.txt", 2024, 3, 9, 14, 5, 8);
    ToolRun run = RunFind("--depth all --results", tree.Root());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, " notes.txt \t00000005 \t03/09/24 \t14:05:08  \t" + tree.Root() + "\n" +
                           run.Out.substr(run.Out.find(" more.txt")));
    EXPECT_NE(run.Out.find(" more.txt \t00000002 \t"), std::string::npos);
    EXPECT_NE(run.Out.find("\t" + tree.Path("sub/deep") + "\n"), std::string::npos);
    EXPECT_NE(run.Out.find("Total no of  files found: 2 in 2 directories\n"
                           "No of directories searched: 3\n"
                           "Actual sub-dir level searched: 2\n"
                           "Total size of listed files: 7 bytes\n"),
              std::string::npos);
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
        {"--sort colour", 2, nullptr},
        {"--no-such-option", 2, nullptr},
        {"--max-files -1", 2, nullptr},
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
    run = RunFind("--max-files 0 --results", tree.Root());
    EXPECT_NE(run.Out.find("files found: 12 in 1"), std::string::npos) << run.Out;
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
