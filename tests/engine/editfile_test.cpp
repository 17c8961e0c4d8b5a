// The editor's file halves: loading within the limit and never cut short, the identity that
// tells whether another program changed the file, saving that keeps the permission bits, the
// real refusals, and a save killed at random moments that never leaves half a file.
#include "platform/editfile.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/temprecord.h"
#include "support/child_process.h"
#include "support/env_scope.h"
#include "support/temp_tree.h"

namespace {

FileIdentity IdentityOfPath(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return IdentityOf(info);
}

}  // namespace

TEST(LoadEditFile, ReadsWholeFilesWithinTheLimitOnly) {
    TempTree tree;
    const std::string text = "line one\nline two\n";
    const std::string path = tree.Write("f.txt", text);
    const std::string full = tree.Write("full.txt", std::string(limits::EditorLimit, 'x'));
    struct Case {
        std::string Path;
        std::uint64_t MaxSize;
        int Result;
    };
    const Case cases[] = {
        {path, text.size(), 1},
        {path, limits::EditorLimit, 1},
        {path, text.size() - 1, LoadTooLarge},  // refused, never cut short
        {path, limits::EditorLimit + 1, LoadTooLarge},
        {full, limits::EditorLimit, 1},  // exactly the limit is accepted
        {tree.Mkdir("dir"), 100, LoadNotAFile},
        {tree.Fifo("fifo"), 100, LoadNotAFile},  // refused without waiting for a writer
        {"/dev/null", 100, LoadNotAFile},
        {tree.Path("missing"), 100, LoadCannotOpen},
    };
    for (const auto& c : cases) {
        LoadedFile loaded;
        EXPECT_EQ(LoadEditFile(c.Path, c.MaxSize, loaded), c.Result) << c.Path << " " << c.MaxSize;
        if (c.Result == 1) {
            EXPECT_EQ(loaded.Bytes, ReadWholeFile(c.Path));
            EXPECT_EQ(loaded.Identity, IdentityOfPath(c.Path));
        } else {
            EXPECT_TRUE(loaded.Bytes.empty());
        }
    }
    LoadedFile missing;
    LoadEditFile(tree.Path("missing"), 100, missing);
    EXPECT_EQ(missing.Error, ENOENT);
}

TEST(LoadEditFile, UnreadableFileIsRefused) {
    TempTree tree;
    const std::string path = tree.Write("secret.txt", "x");
    tree.Chmod("", 0755);
    tree.Chmod("secret.txt", 0600);
    const int result = RunInChild(
        [&] {
            LoadedFile loaded;
            return LoadEditFile(path, 100, loaded) == LoadCannotOpen && loaded.Error == EACCES;
        },
        true);
    EXPECT_EQ(result, 1);
}

// Each way another program can change the file is seen; nothing else is.
TEST(DiskFileChanged, SeesEveryChangeOfTheVersionLoaded) {
    struct Case {
        const char* What;
        void (*Change)(TempTree&, const std::string&);
        int Changed;
    };
    const Case cases[] = {
        {"nothing", [](TempTree&, const std::string&) {}, 0},
        {"read", [](TempTree&, const std::string& p) { (void)ReadWholeFile(p); }, 0},
        // A change of status cannot be told from a change that set the size and time back.
        {"permission bits", [](TempTree& t, const std::string&) { t.Chmod("f.txt", 0600); }, 1},
        {"rewritten with size and modification time set back (cp -p, touch -r)",
         [](TempTree& t, const std::string& p) {
             struct stat before {};
             ::stat(p.c_str(), &before);
             std::ofstream(p, std::ios::binary | std::ios::in) << "XYZ";
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
             (void)t;
         },
         1},
        {"rewritten in place, same size, older time",
         [](TempTree& t, const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::in) << "XYZ";
             t.SetTime("f.txt", 2001, 2, 3);
         },
         1},
        {"modification time only",
         [](TempTree& t, const std::string&) { t.SetTime("f.txt", 2001, 2, 3); }, 1},
        {"appended",
         [](TempTree&, const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::app) << "more";
         },
         1},
        {"replaced by another file with the same bytes and time",
         [](TempTree& t, const std::string& p) {
             const std::string other = t.Write("other.txt", ReadWholeFile(p));
             std::filesystem::rename(other, p);
             t.SetTime("f.txt", 2020, 5, 6);
         },
         1},
        {"removed", [](TempTree&, const std::string& p) { std::filesystem::remove(p); }, 1},
    };
    for (const auto& c : cases) {
        TempTree tree;
        const std::string path = tree.Write("f.txt", "abcdef\n");
        tree.SetTime("f.txt", 2020, 5, 6);
        LoadedFile loaded;
        ASSERT_EQ(LoadEditFile(path, limits::EditorLimit, loaded), 1);
        c.Change(tree, path);
        EXPECT_EQ(DiskFileChanged(path, loaded.Identity), c.Changed) << c.What;
    }
}

TEST(SaveEditFile, KeepsPermissionBitsAndKnowsWhatItWrote) {
    for (unsigned mode : {0600u, 0640u, 0755u}) {
        TempTree tree;
        const std::string path = tree.Write("f.txt", "old\n");
        tree.Chmod("f.txt", mode);
        LoadedFile loaded;
        ASSERT_EQ(LoadEditFile(path, limits::EditorLimit, loaded), 1);
        const ReplaceResult saved = SaveEditFile(path, "new text\n");
        ASSERT_EQ(saved.Result, 1) << saved.Error;
        EXPECT_EQ(ReadWholeFile(path), "new text\n");
        EXPECT_EQ(ModeOf(path), mode);
        // The next save checks against what this one wrote, not against the file loaded.
        EXPECT_EQ(DiskFileChanged(path, saved.Written), 0);
        EXPECT_EQ(DiskFileChanged(path, loaded.Identity), 1);
        EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
    }
}

// The refusals a real system gives: the file keeps its bytes and no temporary file stays.
TEST(SaveEditFile, RealRefusalsLeaveTheFile) {
    struct Case {
        const char* What;
        int Error;
    };
    for (const Case c :
         {Case{"read-only directory", EACCES}, Case{"read-only file", EACCES},
          Case{"target became a directory", EISDIR}, Case{"directory vanished", ENOENT}}) {
        TempTree tree;
        const std::string path = tree.Write("d/f.txt", "old\n");
        tree.Chmod("", 0755);
        tree.Chmod("d", 0777);
        tree.Chmod("d/f.txt", 0666);
        const std::string what = c.What;
        if (what == "read-only directory") tree.Chmod("d", 0555);
        if (what == "read-only file") tree.Chmod("d/f.txt", 0444);
        if (what == "target became a directory") {
            std::filesystem::remove(path);
            tree.Write("d/f.txt/inside", "kept");
        }
        if (what == "directory vanished") std::filesystem::remove_all(tree.Path("d"));
        const int error = RunInChild([&] { return SaveEditFile(path, "new\n").Error; }, true);
        EXPECT_EQ(error, c.Error) << what;
        if (what == "target became a directory") {
            EXPECT_EQ(ReadWholeFile(path + "/inside"), "kept");
        } else if (what != "directory vanished") {
            EXPECT_EQ(ReadWholeFile(path), "old\n") << what;
        }
        if (std::filesystem::exists(tree.Path("d"))) {
            EXPECT_TRUE(TempFilesIn(tree.Path("d")).empty()) << what;
        }
    }
}

TEST(SaveEditFile, FullFileSystemLeavesTheFile) {
    TempTree tree;
    const std::string dir = tree.Mkdir("small");
    if (::geteuid() != 0 || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root and a system that allows it";
    struct Unmount {
        std::string Dir;
        ~Unmount() { ::umount2(Dir.c_str(), MNT_DETACH); }
    } unmount{dir};
    const std::string path = dir + "/f.txt";
    const std::string old(40000, 'o');
    ASSERT_EQ(SaveEditFile(path, old).Result, 1);
    const ReplaceResult result = SaveEditFile(path, std::string(limits::EditorLimit - 1, 'n'));
    EXPECT_EQ(result.Result, 0);
    EXPECT_EQ(result.Error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_TRUE(TempFilesIn(dir).empty());
}

// A child saves a 60 KB file over and over, alternating two contents, and is killed with
// SIGKILL at random moments. After every kill the file is one of the two, whole. A kill
// between naming the temporary file and renaming it leaves that "tmp" file behind: its bits
// are never more open than the file's own, later saves do not trip over it, and the next start
// removes it.
TEST(SaveEditFile, KilledAtRandomMomentsLeavesOldOrNewContent) {
    TempTree tree;
    const std::string oldText(60 * 1024, 'o');
    std::string newText(60 * 1024, 'n');
    newText.back() = '\n';
    const EnvScope state("XDG_STATE_HOME", tree.Mkdir("state").c_str());
    const std::string path = tree.Write("f.txt", oldText);
    tree.Chmod("f.txt", 0640);

    // How long one save takes here, so that the kills spread over a few saves.
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(SaveEditFile(path, i % 2 ? oldText : newText).Result, 1);
    const auto perSave = (std::chrono::steady_clock::now() - begin) / 5;
    const auto window = std::chrono::duration_cast<std::chrono::microseconds>(perSave * 3);
    ASSERT_EQ(SaveEditFile(path, oldText).Result, 1);

    std::mt19937 rng(2024);
    int seenOld = 0;
    int seenNew = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            if (::write(ready[1], "r", 1) != 1) ::_exit(1);
            for (int i = 0;; ++i) (void)SaveEditFile(path, i % 2 ? oldText : newText);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, window.count() + 1)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string now = ReadWholeFile(path);
        ASSERT_TRUE(now == oldText || now == newText) << "kill " << kill << ": " << now.size();
        ++(now == oldText ? seenOld : seenNew);
        ASSERT_EQ(ModeOf(path), 0640u);
    }
    const std::vector<std::string> leftovers = TempFilesIn(tree.Root());
    for (const std::string& tmp : leftovers) {
        const unsigned mode = ModeOf(tmp);
        EXPECT_TRUE(mode == 0600u || mode == 0640u) << tmp << " " << mode;
    }
    std::printf("200 kills: old %d, new %d, %zu tmp files left\n", seenOld, seenNew,
                leftovers.size());
    EXPECT_GT(seenNew, 0);
    EXPECT_GT(seenOld, 0);
    // Later saves and loads work beside the leftovers, and leave none of their own.
    ASSERT_EQ(SaveEditFile(path, "after\n").Result, 1);
    LoadedFile loaded;
    ASSERT_EQ(LoadEditFile(path, limits::EditorLimit, loaded), 1);
    EXPECT_EQ(loaded.Bytes, "after\n");
    EXPECT_EQ(TempFilesIn(tree.Root()).size(), leftovers.size());
    EXPECT_EQ(RemoveLeftTemporaryFiles(), static_cast<int>(leftovers.size()));
    EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
}
