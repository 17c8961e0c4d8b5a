// The non-GUI platform layer: [intl] from locale formats, path resolution, packed file times,
// the mount table, the process's room for open files, maps of files that shrink, the test
// seams.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/dirlist.h"
#include "platform/filebatch.h"
#include "platform/filefaults.h"
#include "platform/filetime.h"
#include "platform/intl.h"
#include "platform/mappedfile.h"
#include "platform/mounts.h"
#include "platform/openfile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/temp_tree.h"

namespace {

TEST(Intl, FromLocaleFormats) {
    struct Case {
        const char* date;
        const char* time;
        int iDate;
        char sDate;
        int iTime;
    } cases[] = {
        {"%m/%d/%y", "%r", 0, '/', 0},                                    // en_US
        {"%d.%m.%Y", "%T", 1, '.', 1},                                    // de_DE
        {"%Y-%m-%d", "%H:%M:%S", 2, '-', 1},                              // sv_SE
        {"%d/%m/%y", "%l:%M:%S %p", 1, '/', 0}, {"%D", "%T", 0, '/', 1},  // C
    };
    for (const Case& c : cases) {
        IntlSettings intl = IntlFromFormats(c.date, c.time, "", "");
        EXPECT_EQ(intl.iDate, c.iDate) << c.date;
        EXPECT_EQ(intl.sDate, c.sDate) << c.date;
        EXPECT_EQ(intl.iTime, c.iTime) << c.time;
        EXPECT_EQ(intl.sTime, ':') << c.time;
        EXPECT_EQ(intl.s1159, "AM");
    }
    EXPECT_EQ(IntlFromFormats("%D", "%T", "vorm", "nachm").s2359, "nachm");
}

TEST(ResolveFullPath, NormalisesTypedPaths) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "/base/dir"},
        {".", "/base/dir"},
        {"..", "/base"},
        {"sub", "/base/dir/sub"},
        {"sub\\x", "/base/dir/sub/x"},
        {"/a//b/", "/a/b"},
        {"/../..", "/"},
        {"/a/./b/../c", "/a/c"},
        {"~x", "/base/dir/~x"},
    };
    for (const auto& [typed, full] : cases)
        EXPECT_EQ(ResolveFullPath(typed, "/base/dir").value_or("?"), full) << typed;
    EXPECT_FALSE(ResolveFullPath(std::string("a\0b", 3), "/").has_value());
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(ResolveFullPath("~", "/x").value_or("?"), "/home/ann");
    EXPECT_EQ(ResolveFullPath("~/src", "/x").value_or("?"), "/home/ann/src");
}

TEST(PackFileTime, ClampsToTheRangeOfThePackedFields) {
    setenv("TZ", "UTC", 1);
    tzset();
    PackedDateTime early = PackFileTime(0);
    EXPECT_EQ(PackedYear(early.Date), 1980);
    EXPECT_EQ(PackedMonth(early.Date), 1);
    EXPECT_EQ(PackedDay(early.Date), 1);
    EXPECT_EQ(early.Time, 0);
    PackedDateTime t = PackFileTime(851180646);  // 1996-12-21 15:04:06 UTC
    EXPECT_EQ(PackedYear(t.Date), 1996);
    EXPECT_EQ(PackedMonth(t.Date), 12);
    EXPECT_EQ(PackedDay(t.Date), 21);
    EXPECT_EQ(PackedHours(t.Time), 15);
    EXPECT_EQ(PackedMinutes(t.Time), 4);
    EXPECT_EQ(PackedSeconds(t.Time), 6);
    PackedDateTime late = PackFileTime(static_cast<std::time_t>(4200000000LL));  // 2103
    EXPECT_EQ(PackedYear(late.Date), 2103);
    PackedDateTime beyond = PackFileTime(static_cast<std::time_t>(4300000000LL));  // 2106
    EXPECT_LE(PackedYear(beyond.Date), 2107);
}

// The drives are the real file systems, each mount point once, none inside a pseudo file
// system's tree (/dev/shm under devtmpfs, /sys/fs/cgroup under sysfs).
TEST(Mounts, DrivesAreRealMountPointsOnceEach) {
    const std::vector<MountPoint> mounts = {
        {"/proc", "proc", true},
        {"/sys", "sysfs", true},
        {"/dev", "devtmpfs", true},
        {"/dev/shm", "tmpfs", false},
        {"/", "ext4", false},
        {"/dev/shm", "tmpfs", false},
        {"/sys/fs/cgroup", "tmpfs", false},
        {"/devices", "ext4", false},
        {"/home", "ext4", false},
        {"/home", "ext4", false},
    };
    EXPECT_EQ(ListDrives(mounts), (std::vector<std::string>{"/", "/devices", "/home"}));
    const std::vector<MountPoint> machine = ListMounts();
    const std::vector<std::string> drives = ListDrives(machine);
    for (const std::string& drive : drives) {
        EXPECT_EQ(std::count(drives.begin(), drives.end(), drive), 1) << drive;
        for (const MountPoint& m : machine) {
            if (m.Pseudo && m.Path != "/") {
                EXPECT_NE((drive + "/").rfind(m.Path + "/", 0), 0u) << drive << " in " << m.Path;
            }
        }
    }
}

// Paths longer than the system's limit are opened, entered and tested a piece at a time.
TEST(OpenPath, PathsBeyondTheLimit) {
    TempTree tree;
    const std::string deepest = tree.Comb("deep", 50, 1, std::string(100, 'n'), "x");
    ASSERT_GT(deepest.size(), 5000u);
    UniqueFd file = OpenPath(deepest + "/f.txt", O_RDONLY);
    ASSERT_TRUE(file.Valid()) << std::strerror(errno);
    char c = 0;
    EXPECT_EQ(::read(file.Get(), &c, 1), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_TRUE(CanEnterDirectory(deepest));
    EXPECT_FALSE(CanEnterDirectory(deepest + "/f.txt"));
    EXPECT_FALSE(OpenPath(deepest + "/missing", O_RDONLY).Valid());
    EXPECT_EQ(errno, ENOENT);
    const std::string before = CurrentDirectory();
    ASSERT_TRUE(ChangeDirectory(deepest));
    EXPECT_EQ(CurrentDirectory(), deepest);
    ASSERT_TRUE(ChangeDirectory(before));
}

// A listing that could not keep its descriptor (the cache had no room) still opens and
// examines its entries, by their paths: nothing in it goes missing.
TEST(DirListing, WithoutItsDescriptorOpensEntriesByPath) {
    TempTree tree;
    tree.Write("dir/a.txt", "abc");
    tree.Write("dir/sub/b.txt");
    auto none = std::make_shared<DirectoryCache>(DescriptorRoom{0, 1});
    DirListing listing;
    ReadDirListing(tree.Path("dir"), listing, nullptr, "", none, PseudoFileSystems{});
    EXPECT_FALSE(listing.HasDescriptor());
    ASSERT_EQ(listing.Entries.size(), 2u);
    UniqueFd file = listing.OpenEntry("a.txt", O_RDONLY);
    EXPECT_TRUE(file.Valid());
    std::uint64_t size = 0;
    std::time_t lastWrite = 0;
    EXPECT_TRUE(listing.FileInfo("a.txt", size, lastWrite));
    EXPECT_EQ(size, 3u);
    DirListing sub;
    ReadDirListing(tree.Path("dir/sub"), sub, &listing, "sub", none, PseudoFileSystems{});
    ASSERT_EQ(sub.Entries.size(), 1u);
    EXPECT_EQ(sub.Entries[0].Name, "b.txt");
    EXPECT_EQ(none->Kept(), 0u);
}

// The current directory, once removed, has no path: nothing may take "/" for it.
TEST(CurrentDirectory, ARemovedOneHasNoPath) {
    TempTree tree;
    const std::string before = CurrentDirectory();
    const std::string gone = tree.Mkdir("gone");
    ASSERT_TRUE(ChangeDirectory(gone));
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    EXPECT_EQ(CurrentDirectory(), "");
    EXPECT_FALSE(ResolveFullPath("sub", CurrentDirectory()).has_value());
    EXPECT_EQ(ResolveFullPath("/abs", CurrentDirectory()).value_or("?"), "/abs");
    setenv("PWD", gone.c_str(), 1);
    EXPECT_EQ(CurrentDirectoryShownName(), ".");
    ASSERT_TRUE(ChangeDirectory(before));
    setenv("PWD", before.c_str(), 1);
    EXPECT_EQ(CurrentDirectoryShownName(), before);
}

TEST(Mounts, ProcIsPseudoAndRootIsADrive) {
    EXPECT_TRUE(IsPseudoFileSystemType("proc"));
    EXPECT_FALSE(IsPseudoFileSystemType("ext4"));
    bool procSeen = false;
    for (const MountPoint& m : ListMounts())
        if (m.Path == "/proc") procSeen = m.Pseudo;
    EXPECT_TRUE(procSeen);
    auto drives = ListDrives();
    EXPECT_NE(std::find(drives.begin(), drives.end(), "/"), drives.end());
}

// The descriptor table must already be large when the scanning threads start opening files:
// growing it while they run stalls them all.
TEST(Process, RoomForOpenFilesIsMadeAtOnce) {
    RaiseOpenFileLimit();
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
    std::ifstream status("/proc/self/status");
    long tableSize = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("FDSize:", 0) == 0) tableSize = std::stol(line.substr(7));
    EXPECT_GE(tableSize, static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 4096)));
}

// A file cut short while mapped: reading the pages it lost must not raise SIGBUS and end the
// process; they read as zeros, and the map says that it faulted.
TEST(MappedFile, PagesAFileLostReadAsZerosAndAreReported) {
    TempTree tree;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::string path = tree.Write("f.txt", std::string(8 * page, 'x'));
    RegularFile file = OpenRegularFile(path);
    ASSERT_TRUE(file.Fd);
    const MappedFile map(file.Fd.Get(), file.Size);
    ASSERT_TRUE(map.Valid());
    EXPECT_EQ(map.Data()[5 * page], 'x');
    EXPECT_FALSE(map.Faulted());
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(2 * page)), 0);
    EXPECT_EQ(map.Data()[page], 'x');
    EXPECT_FALSE(map.Faulted());
    EXPECT_EQ(map.Data()[6 * page + 7], 0);
    EXPECT_TRUE(map.Faulted());
    EXPECT_EQ(map.Data()[3 * page], 0);
    // Another map of the same file is a map of its own.
    const MappedFile again(file.Fd.Get(), 2 * page);
    ASSERT_TRUE(again.Valid());
    EXPECT_EQ(again.Data()[page + 1], 'x');
    EXPECT_FALSE(again.Faulted());
}

// A test's date, [intl] values and file faults hold for the thread that made them: the scanning
// threads of a run beside it, or any other thread, see the system's. Two of a kind at once on
// one thread are a mistake that stops the program.
TEST(TestSeams, HoldOnlyForTheThreadThatMadeThem) {
    const LocalDate system = Today();
    const char systemSeparator = CurrentIntl().sDate;
    IntlSettings own;
    own.sDate = systemSeparator == '.' ? '-' : '.';
    TodayOverride today(LocalDate{1, 2, 1999});
    IntlOverride intl(own);
    FileStepHook faults([](FileStep) { return EIO; });
    LocalDate other{};
    char otherSeparator = 0;
    int otherFault = -1;
    std::thread([&] {
        other = Today();
        otherSeparator = CurrentIntl().sDate;
        otherFault = InjectedFault(FileStep::Write);
    }).join();
    EXPECT_EQ(Today().Year, 1999);
    EXPECT_EQ(CurrentIntl().sDate, own.sDate);
    EXPECT_EQ(InjectedFault(FileStep::Write), EIO);
    EXPECT_EQ(other.Year, system.Year);
    EXPECT_EQ(otherSeparator, systemSeparator);
    EXPECT_EQ(otherFault, 0);
    EXPECT_DEATH(TodayOverride second(LocalDate{}), "a second one on the same thread");
}

}  // namespace

// A batch reads the files it can whole from the page cache, byte for byte, and leaves the
// others to the caller: one too large for it, one missing, a directory, and a FIFO with a
// writer but no data, which must neither hang the batch nor pass for a file.
TEST(FileBatch, ReadsWholeFilesAndLeavesTheRest) {
    constexpr std::size_t MostBytes = 96 * 1024;
    constexpr std::size_t Slot = FileBatch::SlotBytes;
    FileBatch batch(MostBytes);
    if (!batch.Valid()) GTEST_SKIP() << "this system gives no io_uring";
    TempTree tree;
    const auto bytes = [](std::size_t n) {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
        return s;
    };
    struct Case {
        std::string Name;
        std::string Content;
        bool Whole;
    };
    const std::vector<Case> files = {
        {"empty.txt", "", true},
        {"small.txt", "one line\n", true},
        {"slot.txt", bytes(Slot), true},
        {"slot-and-one.txt", bytes(Slot + 1), true},
        {"mid.txt", bytes(MostBytes / 2), true},
        {"large.txt", bytes(2 * MostBytes), false},
    };
    for (const Case& c : files) tree.Write(c.Name, c.Content);
    tree.Mkdir("dir");
    const std::string fifo = tree.Fifo("fifo");
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // a writer, no data
    ASSERT_GE(writer, 0);
    const UniqueFd dir = OpenPath(tree.Root(), O_RDONLY | O_DIRECTORY);
    // Two batches, the second in the slots the first one used.
    const std::vector<std::vector<std::string>> batches = {
        {"empty.txt", "small.txt", "slot.txt", "slot-and-one.txt", "mid.txt", "large.txt",
         "missing.txt", "dir"},
        {"fifo", "mid.txt", "slot-and-one.txt", "small.txt"}};
    for (const std::vector<std::string>& names : batches) {
        batch.Clear();
        for (const std::string& name : names) batch.Add(dir.Get(), name.c_str());
        batch.Read();
        ASSERT_EQ(batch.Count(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto c = std::find_if(files.begin(), files.end(),
                                        [&](const Case& f) { return f.Name == names[i]; });
            const FileBatch::File got = batch.Get(i);
            EXPECT_EQ(got.Whole, c != files.end() && c->Whole) << names[i];
            if (got.Whole && c != files.end()) {
                EXPECT_EQ(std::string(got.Data, got.Size), c->Content) << names[i];
            }
        }
    }
    ::close(writer);
}
