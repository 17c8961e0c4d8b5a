// The state directory and the record of named temporary files: where the directory lies, that
// it is the user's alone, and that the next start removes what a killed run left beside the
// user's files, never a file of a run still going and never a file that took the name since.
#include "platform/statedir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/filefaults.h"
#include "platform/filesteps.h"
#include "platform/temprecord.h"
#include "support/child_process.h"
#include "support/env_scope.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

TEST(StateDirectory, FromTheEnvironment) {
    struct Case {
        const char* State;
        const char* Home;
        std::string Dir;
    };
    const Case cases[] = {
        {"/var/tmp/s", "/home/u", "/var/tmp/s/vaskor"},
        {"relative/s", "/home/u", "/home/u/.local/state/vaskor"},  // a relative value is ignored
        {nullptr, "/home/u", "/home/u/.local/state/vaskor"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        const EnvScope state("XDG_STATE_HOME", c.State);
        const EnvScope home("HOME", c.Home);
        EXPECT_EQ(StateDirectory(), c.Dir) << (c.State ? c.State : "-");
    }
    TempTree tree;
    const EnvScope state("XDG_STATE_HOME", tree.Path("state").c_str());
    std::string dir;
    ASSERT_EQ(MakeStateDirectory("backup", dir), 0);
    EXPECT_EQ(dir, tree.Path("state/vaskor/backup"));
    EXPECT_EQ(ModeOf(tree.Path("state/vaskor")), 0700u);
    EXPECT_EQ(ModeOf(dir), 0700u);
}

// A temporary file that must have a name (here: the file system is made to refuse unnamed
// ones) stays recorded while it lives; a process killed with it leaves it to the next start.
TEST(TemporaryFileRecord, TheNextStartRemovesWhatAKilledRunLeft) {
    TempTree tree;
    const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
    const std::string dir = tree.Mkdir("files");
    const auto leaveOne = [&] {
        FileFault named(FileStep::CreateTemp, EOPNOTSUPP, 0, 1);
        TempFile temp;
        if (temp.Create(dir, 0600) != 0 || temp.Name().empty()) return 1;
        (void)temp.Write("half a copy");
        ::raise(SIGKILL);
        return 0;
    };
    ASSERT_EQ(RunInChild(leaveOne, false), -1);
    ASSERT_EQ(RunInChild(leaveOne, false), -1);
    ASSERT_EQ(TempFilesIn(dir).size(), 2u);

    // This process's own named copy, and a file that took a left name since, both stay.
    FileFault named(FileStep::CreateTemp, EOPNOTSUPP, 0, 1);
    TempFile mine;
    ASSERT_EQ(mine.Create(dir, 0600), 0);
    const std::string taken =
        TempFilesIn(dir).front() == mine.Name() ? TempFilesIn(dir)[1] : TempFilesIn(dir)[0];
    fs::rename(tree.Write("files/user.txt", "the user's"), taken);

    EXPECT_EQ(RemoveLeftTemporaryFiles(), 1);
    EXPECT_EQ(ReadWholeFile(taken), "the user's");
    EXPECT_TRUE(fs::exists(mine.Name()));
    EXPECT_EQ(TempFilesIn(dir).size(), 2u);
    EXPECT_EQ(RemoveLeftTemporaryFiles(), 0);  // the left lists are gone with their files
}

// Where the file system has unnamed files, a kill in the middle of writing one leaves nothing.
TEST(TemporaryFileRecord, AnUnnamedFileLeavesNothing) {
    TempTree tree;
    const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
    const std::string dir = tree.Mkdir("files");
    const int status = RunInChild(
        [&] {
            TempFile temp;
            if (temp.Create(dir, 0600) != 0) return 1;
            (void)temp.Write(std::string(1 << 20, 'x'));
            ::raise(SIGKILL);
            return 0;
        },
        false);
    ASSERT_EQ(status, -1);
    EXPECT_TRUE(TempFilesIn(dir).empty());
}
