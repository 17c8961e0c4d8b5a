// A replaced file keeps who it belongs to: each reason that makes a replace write the file in
// place (an owner or group the saver may not give, a second name, an attribute the saver may
// not set) against the rename that carries everything over; the write in place failing at each
// step, killed at random moments, and finished by the next start.
#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/editfile.h"
#include "platform/filefaults.h"
#include "platform/inplace.h"
#include "platform/statedir.h"
#include "support/child_process.h"
#include "support/env_scope.h"
#include "support/file_identity.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

std::string JoinState(const std::string& sub);

namespace {

constexpr uid_t kSaver = 65534;
constexpr gid_t kTeam = 4242;
constexpr gid_t kOtherTeam = 4243;

// The files of the state directory's sub-directory sub.
std::vector<std::string> StateFiles(const std::string& sub) {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(JoinState(sub), ignored))
        files.push_back(entry.path().string());
    return files;
}

}  // namespace

std::string JoinState(const std::string& sub) {
    return StateDirectory() + "/" + sub;
}

// What each way keeps, and what chooses it: the rename when the new file can take everything,
// else the write in place, for each reason alone.
TEST(ReplaceKeepsIdentity, EachReasonForWritingInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
    struct Case {
        const char* What;
        uid_t Owner;
        gid_t Group;
        std::vector<gid_t> SaverGroups;
        bool SecondName;
        bool Unsettable;  // an attribute that only a privileged process may set
        bool InPlace;
    };
    const Case cases[] = {
        {"the owner cannot be given (a member of the group saves)",
         0,
         kTeam,
         {kTeam},
         false,
         false,
         true},
        {"the group cannot be given (the owner is no member of it)",
         kSaver,
         kOtherTeam,
         {},
         false,
         false,
         true},
        {"a second name", kSaver, kTeam, {kTeam}, true, false, true},
        {"an attribute the saver may not set", kSaver, kTeam, {kTeam}, false, true, true},
        {"everything can be carried over", kSaver, kTeam, {kTeam}, false, false, false},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.Chmod("", 0755);
        const std::string dir = tree.Mkdir("shared");
        ASSERT_EQ(::chown(dir.c_str(), 0, kTeam), 0);
        tree.Chmod("shared", 02777);
        const std::string path = tree.Write("shared/notes.txt", "old text of the team\n");
        ASSERT_EQ(::chown(path.c_str(), c.Owner, c.Group), 0);
        tree.Chmod("shared/notes.txt", 0664);
        ASSERT_TRUE(SetAttribute(path, kAccessAcl, TeamAcl()));
        ASSERT_TRUE(SetAttribute(path, "user.origin", "minutes"));
        if (c.Unsettable && !SetAttribute(path, "security.vaskor-test", "label"))
            GTEST_SKIP() << "this system refuses security attributes";
        const std::string other = tree.Path("shared/other-name.txt");
        if (c.SecondName) {
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        }
        const struct stat before = StatusOf(path);

        const int result = RunAsUser(
            [&] {
                const ReplaceResult replaced = ReplaceFileAtomically(path, "new text\n");
                if (replaced.Result != 1) return 10 + replaced.Error % 100;
                // Nothing of a write in place stays in the saver's state directory.
                return StateFiles("backup").empty() ? 0 : 2;
            },
            kSaver, kSaver, c.SaverGroups);
        EXPECT_EQ(result, 0) << c.What;

        const struct stat after = StatusOf(path);
        EXPECT_EQ(ReadWholeFile(path), "new text\n") << c.What;
        EXPECT_EQ(after.st_ino == before.st_ino, c.InPlace) << c.What;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.What;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.What;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.What;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.What;
        EXPECT_EQ(AttributeOf(path, kAccessAcl), TeamAcl()) << c.What;
        EXPECT_EQ(AttributeOf(path, "user.origin"), "minutes") << c.What;
        if (c.Unsettable) {
            EXPECT_EQ(AttributeOf(path, "security.vaskor-test"), "label") << c.What;
        }
        if (c.SecondName) {
            EXPECT_EQ(ReadWholeFile(other), "new text\n") << c.What;
        }
        EXPECT_TRUE(TempFilesIn(dir).empty()) << c.What;
    }
}

// An ACL's mask is the group bits of the mode: a file without an ACL in a directory with a
// default one gets neither the ACL nor bits wider than its own.
TEST(ReplaceKeepsIdentity, ModeBitsStayTheFilesOwn) {
    TempTree tree;
    const std::string dir = tree.Mkdir("d");
    const std::string path = tree.Write("d/f.txt", "old\n");
    tree.Chmod("d/f.txt", 0640);
    if (!SetAttribute(dir, "system.posix_acl_default",
                      AclBytes({{0x01, 7}, {0x04, 7}, {0x10, 7}, {0x20, 7}})))
        GTEST_SKIP() << "no ACLs on this file system";
    ASSERT_EQ(ReplaceFileAtomically(path, "new\n").Result, 1);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(AttributeOf(path, kAccessAcl), "(none)");
}

// A failure at each step of a write in place leaves the old bytes, under both names, and
// nothing in the state directory.
TEST(WriteInPlace, InjectedFailureAtEachStepLeavesTheOldBytes) {
    TempTree tree;
    const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
    const std::string old(5000, 'o');
    for (FileStep step : {FileStep::Backup, FileStep::Write, FileStep::Flush}) {
        const std::string path = tree.Write("f.txt", old);
        const std::string other = tree.Path("g.txt");
        fs::remove(other);
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        {
            FileFault fault(step, EIO);
            const ReplaceResult result = ReplaceFileAtomically(path, std::string(9000, 'n'));
            EXPECT_EQ(result.Result, 0) << static_cast<int>(step);
            EXPECT_EQ(result.Error, EIO) << static_cast<int>(step);
        }
        EXPECT_EQ(ReadWholeFile(path), old) << static_cast<int>(step);
        EXPECT_EQ(ReadWholeFile(other), old) << static_cast<int>(step);
        EXPECT_TRUE(StateFiles("backup").empty()) << static_cast<int>(step);
        EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
    }
    // Without a state directory nothing is written at all.
    const EnvScope noState("XDG_STATE_HOME", nullptr);
    const EnvScope noHome("HOME", nullptr);
    const std::string path = tree.Path("f.txt");
    EXPECT_EQ(ReplaceFileAtomically(path, "new").Error, ENOENT);
    EXPECT_EQ(ReadWholeFile(path), old);
}

// The next start finishes a write in place that a kill cut short: a file with its old or its
// new bytes whole is left, a half-written one gets its old bytes back, and one replaced since
// keeps them in the state directory, where the start says they are.
TEST(RecoverInterruptedWrites, PutsBackOrSaysWhere) {
    struct Case {
        const char* What;
        std::string Written;  // what the killed write had put in the file
        bool ReplacedSince;
        std::string After;
        bool PutBack;
        bool Kept;
    };
    const std::string old = "the old bytes of the file\n";
    const std::string fresh = "new\n";
    const Case cases[] = {
        {"killed before writing", "", false, old, false, false},
        {"killed after writing", fresh, false, fresh, false, false},
        {"killed halfway", "XXXXXXXXXX", false, old, true, false},
        {"replaced since", "XXXXXXXXXX", true, "another program's\n", false, true},
    };
    for (const Case& c : cases) {
        TempTree tree;
        const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
        const std::string path = tree.Write("f.txt", old);
        tree.Write("g.txt");
        ::unlink(tree.Path("g.txt").c_str());
        ASSERT_EQ(::link(path.c_str(), tree.Path("g.txt").c_str()), 0);  // written in place
        const int status = RunInChild(
            [&] {
                const FileStepHook hook([&](FileStep step) {
                    if (step != FileStep::Write) return 0;
                    if (c.Written == fresh)
                        std::ofstream(path, std::ios::binary | std::ios::trunc) << fresh;
                    else
                        std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
                            << c.Written;
                    ::raise(SIGKILL);
                    return 0;
                });
                ReplaceFileAtomically(path, fresh);
                return 0;
            },
            false);
        ASSERT_EQ(status, -1) << c.What;  // killed
        if (c.ReplacedSince) {
            fs::rename(tree.Write("other.txt", "another program's\n"), path);
        }
        const std::vector<InterruptedWrite> told = RecoverInterruptedWrites();
        EXPECT_EQ(ReadWholeFile(path), c.After) << c.What;
        ASSERT_EQ(told.size(), c.PutBack || c.Kept ? 1u : 0u) << c.What;
        if (!told.empty()) {
            EXPECT_EQ(told[0].Path, path);
            EXPECT_EQ(told[0].PutBack, c.PutBack);
            EXPECT_EQ(!told[0].KeptIn.empty(), c.Kept);
            if (c.Kept) {
                EXPECT_NE(ReadWholeFile(told[0].KeptIn).find(old), std::string::npos);
            }
        }
        EXPECT_TRUE(StateFiles("backup").empty()) << c.What;
        EXPECT_TRUE(RecoverInterruptedWrites().empty()) << c.What << ": told once";
    }
}

// A child saves over and over, alternating two contents, and is killed with SIGKILL at random
// moments; then the next start runs. The file is always one of the two, whole, with its
// identity: the group owner, the ACL, an extended attribute, and with two names both of them.
TEST(WriteInPlace, KilledAtRandomMomentsLeavesOldOrNewWithItsIdentity) {
    for (const bool twoNames : {true, false}) {
        TempTree tree;
        const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
        const std::string oldText(60 * 1024, 'o');
        std::string newText(60 * 1024, 'n');
        newText.back() = '\n';
        const std::string path = tree.Write("f.txt", oldText);
        const std::string other = tree.Path("g.txt");
        if (twoNames) {
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        }
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 0, kTeam), 0);
        }
        tree.Chmod("f.txt", 0664);
        const bool acl = SetAttribute(path, kAccessAcl, TeamAcl());
        ASSERT_TRUE(SetAttribute(path, "user.origin", "minutes"));
        const struct stat before = StatusOf(path);

        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(SaveEditFile(path, i % 2 ? oldText : newText).Result, 1);
        const auto window = std::chrono::duration_cast<std::chrono::microseconds>(
            (std::chrono::steady_clock::now() - begin) * 3 / 5);
        ASSERT_EQ(SaveEditFile(path, oldText).Result, 1);
        std::mt19937 rng(twoNames ? 77 : 78);
        int seenOld = 0, seenNew = 0;
        for (int kill = 0; kill < 100; ++kill) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
                for (int i = 0;; ++i) (void)SaveEditFile(path, i % 2 ? oldText : newText);
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<long>(0, window.count() + 1)(rng)));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            (void)RecoverInterruptedWrites();  // the next start
            const std::string now = ReadWholeFile(path);
            ASSERT_TRUE(now == oldText || now == newText) << "kill " << kill << ": " << now.size();
            ++(now == oldText ? seenOld : seenNew);
            const struct stat after = StatusOf(path);
            ASSERT_EQ(after.st_gid, before.st_gid);
            ASSERT_EQ(after.st_mode, before.st_mode);
            if (acl) {
                ASSERT_EQ(AttributeOf(path, kAccessAcl), TeamAcl());
            }
            ASSERT_EQ(AttributeOf(path, "user.origin"), "minutes");
            if (twoNames) {
                ASSERT_EQ(after.st_ino, before.st_ino);
                ASSERT_EQ(ReadWholeFile(other), now);
            }
            ASSERT_TRUE(StateFiles("backup").empty());
        }
        std::printf("%s: 100 kills, old %d, new %d\n", twoNames ? "two names" : "one name", seenOld,
                    seenNew);
        EXPECT_GT(seenOld, 0);
        EXPECT_GT(seenNew, 0);
    }
}
