// Replacing a file atomically: content and permission bits, links, and the failure paths that
// must leave the target as it was and no temporary file behind.
#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/filefaults.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/temp_tree.h"

TEST(ReplaceFileAtomically, NewFileTakesTheUmask) {
    struct Case {
        mode_t Umask;
        unsigned Mode;
    };
    for (Case c : {Case{022, 0644}, Case{077, 0600}, Case{0, 0644}}) {
        TempTree tree;
        UmaskScope mask(c.Umask);
        std::string path = tree.Path("new.txt");
        ReplaceResult result = ReplaceFileAtomically(path, "hello\n");
        ASSERT_EQ(result.Result, 1) << result.Error;
        EXPECT_EQ(ReadWholeFile(path), "hello\n");
        EXPECT_EQ(ModeOf(path), c.Mode) << "umask " << c.Umask;
        EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
    }
}

TEST(ReplaceFileAtomically, ExistingFileKeepsItsPermissionBits) {
    for (unsigned mode : {0600u, 0640u, 0755u, 0444u}) {
        TempTree tree;
        std::string path = tree.Write("f.txt", "old content that is longer");
        tree.Chmod("f.txt", mode);
        ASSERT_EQ(ReplaceFileAtomically(path, "new").Result, 1);
        EXPECT_EQ(ReadWholeFile(path), "new");
        EXPECT_EQ(ModeOf(path), mode);
    }
}

TEST(ReplaceFileAtomically, OldContentIsNeverTruncatedInPlace) {
    TempTree tree;
    std::string path = tree.Write("f.txt", "old");
    FILE* old = std::fopen(path.c_str(), "rb");
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(ReplaceFileAtomically(path, "new content").Result, 1);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer - 1, old), 3u);
    EXPECT_STREQ(buffer, "old");  // the old inode was replaced, not rewritten
    std::fclose(old);
    EXPECT_EQ(ReadWholeFile(path), "new content");
}

TEST(ReplaceFileAtomically, SymbolicLinkStaysAndItsTargetIsReplaced) {
    TempTree tree;
    std::string real = tree.Write("real/vaskor.ini", "old");
    tree.Chmod("real/vaskor.ini", 0640);
    std::string link = tree.Symlink(real, "link.ini");
    ASSERT_EQ(ReplaceFileAtomically(link, "new").Result, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
    EXPECT_TRUE(TempFilesIn(tree.Path("real")).empty());
}

TEST(ReplaceFileAtomically, RefusesWhatIsNotAFile) {
    TempTree tree;
    std::string dir = tree.Mkdir("target");
    tree.Write("target/inside", "x");
    ReplaceResult result = ReplaceFileAtomically(dir, "bytes");
    EXPECT_EQ(result.Result, 0);
    EXPECT_EQ(result.Error, EISDIR);
    EXPECT_EQ(ReadWholeFile(tree.Path("target/inside")), "x");
    EXPECT_TRUE(TempFilesIn(tree.Root()).empty());

    std::string fifo = tree.Fifo("pipe");
    EXPECT_EQ(ReplaceFileAtomically(fifo, "bytes").Error, EINVAL);
    EXPECT_EQ(ReplaceFileAtomically(tree.Path("missing/f.txt"), "bytes").Error, ENOENT);
    EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
}

TEST(ReplaceFileAtomically, ReadOnlyDirectoryLeavesTheFile) {
    TempTree tree;
    std::string path = tree.Write("ro/f.txt", "old");
    tree.Chmod("", 0755);
    tree.Chmod("ro/f.txt", 0666);
    tree.Chmod("ro", 0555);
    const int error = RunInChild([&] { return ReplaceFileAtomically(path, "new").Error; }, true);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_TRUE(TempFilesIn(tree.Path("ro")).empty());
}

// Every step that can fail leaves the target as it was and no temporary file, and reports the
// step's error.
TEST(ReplaceFileAtomically, InjectedFailureAtEachStepLeavesTheFile) {
    const std::string old(5000, 'o');
    for (FileStep step : {FileStep::CreateTemp, FileStep::Write, FileStep::Flush,
                          FileStep::Permissions, FileStep::Close, FileStep::Rename}) {
        TempTree tree;
        std::string path = tree.Write("f.txt", old);
        tree.Chmod("f.txt", 0640);
        {
            FileFault fault(step, EIO);
            ReplaceResult result = ReplaceFileAtomically(path, std::string(9000, 'n'));
            EXPECT_EQ(result.Result, 0) << static_cast<int>(step);
            EXPECT_EQ(result.Error, EIO) << static_cast<int>(step);
            EXPECT_EQ(fault.Failures(), 1);
        }
        EXPECT_EQ(ReadWholeFile(path), old) << static_cast<int>(step);
        EXPECT_EQ(ModeOf(path), 0640u);
        EXPECT_TRUE(TempFilesIn(tree.Root()).empty()) << static_cast<int>(step);
        ASSERT_EQ(ReplaceFileAtomically(path, "after").Result, 1);  // the fault is gone
        EXPECT_EQ(ReadWholeFile(path), "after");
    }
}

// A fault can wait for a number of replaces and last a number of times, so that a run over
// many files can fail at one of them, and a retry can succeed.
TEST(ReplaceFileAtomically, InjectedFailureCountsReplaces) {
    TempTree tree;
    std::string path = tree.Write("f.txt", "0");
    FileFault fault(FileStep::Rename, ENOSPC, 1, 1);
    EXPECT_EQ(ReplaceFileAtomically(path, "1").Result, 1);
    EXPECT_EQ(ReplaceFileAtomically(path, "2").Error, ENOSPC);
    EXPECT_EQ(ReplaceFileAtomically(path, "3").Result, 1);
    EXPECT_EQ(fault.Failures(), 1);
    EXPECT_EQ(ReadWholeFile(path), "3");
}

TEST(ReplaceFileAtomically, ReportsTheIdentityOfTheFileWritten) {
    TempTree tree;
    std::string path = tree.Write("f.txt", "old");
    ReplaceResult result = ReplaceFileAtomically(path, "new text");
    ASSERT_EQ(result.Result, 1);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(result.Written, IdentityOf(info));
    EXPECT_EQ(result.Written.Size, 8);
}

// A write cut short by the file-size limit stands for a full disk that anyone can simulate.
TEST(ReplaceFileAtomically, FailedWriteLeavesTheFileAndNoTemporary) {
    TempTree tree;
    std::string path = tree.Write("f.txt", "old");
    ReplaceResult result;
    {
        const FileSizeLimitScope limit(4096);
        ASSERT_TRUE(limit.Set());
        result = ReplaceFileAtomically(path, std::string(65536, 'x'));
    }
    EXPECT_EQ(result.Result, 0);
    EXPECT_EQ(result.Error, EFBIG);
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_TRUE(TempFilesIn(tree.Root()).empty());
}

// A really full file system: a small tmpfs, which only a privileged process can mount.
TEST(ReplaceFileAtomically, FullDiskLeavesTheFileAndNoTemporary) {
    TempTree tree;
    std::string dir = tree.Mkdir("small");
    SmallTmpfs small(dir);
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    std::string path = dir + "/f.txt";
    ASSERT_EQ(ReplaceFileAtomically(path, "old").Result, 1);
    ReplaceResult result = ReplaceFileAtomically(path, std::string(1 << 20, 'x'));
    EXPECT_EQ(result.Result, 0);
    EXPECT_EQ(result.Error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_TRUE(TempFilesIn(dir).empty());
}
