// The freedesktop.org trash: the home trash and the trashes at the top of another file system,
// their records, unique names, the directories that must not be trusted, and a process killed
// while it trashes.
#include "platform/trash.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "platform/paths.h"
#include "support/file_faults.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
    TempTree Tree;
    DataHomeScope DataHome{Tree.Mkdir("data")};
    std::string Trash() const { return Tree.Path("data/Trash"); }
};

// The keys of a record, after checking that it is one whole record.
std::map<std::string, std::string> ReadRecord(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::istringstream in(ReadWholeFile(path));
    std::string line;
    EXPECT_TRUE(std::getline(in, line) && line == "[Trash Info]") << path;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    EXPECT_EQ(keys.size(), 2u) << path;
    return keys;
}

std::string CurrentUser() {
    return std::to_string(::getuid());
}

}  // namespace

TEST(MoveToTrash, IntoTheHomeTrashWithItsRecord) {
    Fixture f;
    const std::string a = f.Tree.Write("dir/a b.txt", "alpha");
    const TrashResult result = MoveToTrash(a);
    ASSERT_EQ(result.Result, 1) << result.Error;
    EXPECT_EQ(result.TrashedAs, f.Trash() + "/files/a b.txt");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(ReadWholeFile(result.TrashedAs), "alpha");
    auto record = ReadRecord(f.Trash() + "/info/a b.txt.trashinfo");
    char real[PATH_MAX];
    ASSERT_TRUE(::realpath(f.Tree.Path("dir").c_str(), real));
    EXPECT_EQ(record["Path"], EscapeTrashPath(std::string(real) + "/a b.txt"));
    EXPECT_NE(record["Path"].find("a%20b.txt"), std::string::npos);
    EXPECT_TRUE(
        std::regex_match(record["DeletionDate"], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
    EXPECT_EQ(ModeOf(f.Trash()), 0700u);
}

TEST(MoveToTrash, NamesAreMadeUniqueAndNothingIsReplaced) {
    Fixture f;
    const std::string first = f.Tree.Write("one/a.txt", "first");
    const std::string second = f.Tree.Write("two/a.txt", "second");
    const std::string third = f.Tree.Write("three/a.txt", "third");
    ASSERT_EQ(MoveToTrash(first).Result, 1);
    // A file left in the trash without its record holds its name too.
    f.Tree.Write("data/Trash/files/a.2.txt", "orphan");
    EXPECT_EQ(MoveToTrash(second).TrashedAs, f.Trash() + "/files/a.3.txt");
    EXPECT_EQ(MoveToTrash(third).TrashedAs, f.Trash() + "/files/a.4.txt");
    EXPECT_EQ(ReadWholeFile(f.Trash() + "/files/a.txt"), "first");
    EXPECT_EQ(ReadWholeFile(f.Trash() + "/files/a.2.txt"), "orphan");
    EXPECT_EQ(ReadWholeFile(f.Trash() + "/files/a.3.txt"), "second");
    EXPECT_NE(ReadRecord(f.Trash() + "/info/a.3.txt.trashinfo")["Path"].find("/two/a.txt"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(f.Trash() + "/info/a.2.txt.trashinfo"));
}

TEST(MoveToTrash, ASymbolicLinkGoesItselfAndItsTargetStays) {
    Fixture f;
    const std::string real = f.Tree.Write("real.txt", "real");
    const std::string link = f.Tree.Symlink(real, "link.txt");
    ASSERT_EQ(MoveToTrash(link).Result, 1);
    EXPECT_TRUE(fs::is_symlink(f.Trash() + "/files/link.txt"));
    EXPECT_EQ(ReadWholeFile(real), "real");
}

TEST(EscapeTrashPath, EveryByteThatIsNotPlainIsEscaped) {
    EXPECT_EQ(EscapeTrashPath("/home/ann/a-b_c.d~e"), "/home/ann/a-b_c.d~e");
    EXPECT_EQ(EscapeTrashPath("/x/line\nbreak"), "/x/line%0Abreak");
    EXPECT_EQ(EscapeTrashPath("/x/q\"u'o te%"), "/x/q%22u%27o%20te%25");
    EXPECT_EQ(EscapeTrashPath("/x/\xff\xfe\xc3\xa9"), "/x/%FF%FE%C3%A9");
}

TEST(MoveToTrash, ALongNameIsCutSoThatItsRecordFits) {
    Fixture f;
    // 250 bytes: "é" (two bytes) 124 times and ".txt"; its record's name would be 264 bytes.
    std::string name;
    for (int i = 0; i < 123; ++i) name += "\xc3\xa9";
    name += "ab.txt";
    ASSERT_EQ(name.size(), 252u);
    f.Tree.Write("one/" + name, "one");
    f.Tree.Write("two/" + name, "two");
    const TrashResult first = MoveToTrash(f.Tree.Path("one/" + name));
    const TrashResult second = MoveToTrash(f.Tree.Path("two/" + name));
    ASSERT_EQ(first.Result, 1) << first.Error;
    ASSERT_EQ(second.Result, 1) << second.Error;
    for (const TrashResult* r : {&first, &second}) {
        const std::string trashName = fs::path(r->TrashedAs).filename().string();
        EXPECT_LE(trashName.size() + 10, static_cast<std::size_t>(NAME_MAX));
        EXPECT_EQ(trashName.substr(trashName.size() - 4), ".txt");
        EXPECT_TRUE(fs::exists(f.Trash() + "/info/" + trashName + ".trashinfo"));
    }
    EXPECT_NE(first.TrashedAs, second.TrashedAs);
    // The record keeps the whole name for putting it back.
    const std::string firstName = fs::path(first.TrashedAs).filename().string();
    EXPECT_NE(ReadRecord(f.Trash() + "/info/" + firstName + ".trashinfo")["Path"].find(
                  EscapeTrashPath(name)),
              std::string::npos);
}

// On another file system the trash lies at its top: ".Trash/UID" in an administrator's shared
// ".Trash" only when that is a real directory with the sticky bit, else ".Trash-UID".
TEST(MoveToTrash, AtTheTopOfAnotherFileSystem) {
    Fixture f;
    const std::string top = f.Tree.Mkdir("usb");
    struct Case {
        const char* Name;
        std::function<void()> Prepare;
        std::string Expected;
    } cases[] = {
        {"no trash yet", [] {}, top + "/.Trash-" + CurrentUser()},
        {"shared sticky .Trash",
         [&] {
             fs::create_directory(top + "/.Trash");
             ::chmod((top + "/.Trash").c_str(), 01777);
         },
         top + "/.Trash/" + CurrentUser()},
        {"shared .Trash without the sticky bit",
         [&] {
             fs::create_directory(top + "/.Trash");
             ::chmod((top + "/.Trash").c_str(), 0777);
         },
         top + "/.Trash-" + CurrentUser()},
        {"shared .Trash that is a link",
         [&] {
             fs::create_directory(top + "/elsewhere");
             ::chmod((top + "/elsewhere").c_str(), 01777);
             fs::create_directory_symlink(top + "/elsewhere", top + "/.Trash");
         },
         top + "/.Trash-" + CurrentUser()},
    };
    for (const Case& c : cases) {
        ScratchMount mount(top);
        if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
        c.Prepare();
        const std::string file = top + "/sub/dir/x.txt";
        fs::create_directories(top + "/sub/dir");
        std::ofstream(file) << "on the stick";
        const TrashResult result = MoveToTrash(file);
        ASSERT_EQ(result.Result, 1) << c.Name << ": " << result.Error;
        EXPECT_EQ(result.TrashedAs, c.Expected + "/files/x.txt") << c.Name;
        EXPECT_EQ(ModeOf(c.Expected), 0700u) << c.Name;
        EXPECT_EQ(ReadRecord(c.Expected + "/info/x.txt.trashinfo")["Path"], EscapeTrashPath(file))
            << c.Name;
        EXPECT_FALSE(fs::exists(f.Trash())) << c.Name;
    }
}

// Under a bind mount the trash is the one at the top of that mount, where a rename can reach,
// as the mount table says; the device number is the same as the mount's source's all the way up.
TEST(MoveToTrash, UnderABindMountAtTheTopOfThatMount) {
    Fixture f;
    const std::string source = f.Tree.Mkdir("source");
    const std::string bound = f.Tree.Mkdir("bound");
    if (::geteuid() != 0 || ::mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here";
    struct Unmount {
        std::string Dir;
        ~Unmount() { ::umount2(Dir.c_str(), MNT_DETACH); }
    } unmount{bound};
    fs::create_directories(bound + "/sub");
    const std::string file = bound + "/sub/x.txt";
    std::ofstream(file) << "under the bind mount";
    const TrashResult result = MoveToTrash(file);
    ASSERT_EQ(result.Result, 1) << result.Error;
    EXPECT_EQ(result.TrashedAs, bound + "/.Trash-" + CurrentUser() + "/files/x.txt");
    EXPECT_EQ(ReadWholeFile(result.TrashedAs), "under the bind mount");
}

TEST(MoveToTrash, WhereNoTrashCanBeMadeTheFileStays) {
    Fixture f;
    const std::string top = f.Tree.Mkdir("usb");
    ScratchMount mount(top);
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::ofstream(top + "/.Trash-" + CurrentUser()) << "a file in the trash's place";
    std::ofstream(top + "/x.txt") << "x";
    const TrashResult result = MoveToTrash(top + "/x.txt");
    EXPECT_EQ(result.Result, 0);
    EXPECT_EQ(ReadWholeFile(top + "/x.txt"), "x");
    EXPECT_EQ(MoveToTrash(top + "/gone.txt").Result, -1);
}

// A home trash on the file's own file system that cannot be made (here under a read-only bind
// mount, which keeps the device number) hands the file to the trash at the top of its mount;
// only when that cannot be made either does the file stay, for the question before deleting.
TEST(MoveToTrash, AHomeTrashThatCannotBeMadeGivesWayToTheMountsTop) {
    Fixture f;
    const std::string top = f.Tree.Mkdir("disk");
    ScratchMount mount(top);
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string locked = top + "/locked";
    fs::create_directory(locked);
    if (::mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here";
    struct Unmount {
        std::string Dir;
        ~Unmount() { ::umount2(Dir.c_str(), MNT_DETACH); }
    } unmount{locked};
    ASSERT_EQ(::mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
              0);
    const DataHomeScope home(locked + "/share");
    const std::string topTrash = top + "/.Trash-" + CurrentUser();
    const std::string file = top + "/sub/x.txt";
    fs::create_directories(top + "/sub");
    std::ofstream(file) << "on the home's disk";
    const TrashResult result = MoveToTrash(file);
    ASSERT_EQ(result.Result, 1) << result.Error;
    EXPECT_EQ(result.TrashedAs, topTrash + "/files/x.txt");
    EXPECT_EQ(ReadWholeFile(result.TrashedAs), "on the home's disk");
    EXPECT_EQ(ReadRecord(topTrash + "/info/x.txt.trashinfo")["Path"], EscapeTrashPath(file));

    fs::remove_all(topTrash);
    std::ofstream(topTrash) << "a file in the trash's place";
    std::ofstream(file) << "stays";
    EXPECT_EQ(MoveToTrash(file).Result, 0);
    EXPECT_EQ(ReadWholeFile(file), "stays");
}
TEST(MoveToTrash, AFailureAtEachStepLeavesTheFileOrTrashesItWhole) {
    bool finished = false;
    for (int nth = 1; nth < 100 && !finished; ++nth) {
        Fixture f;
        const std::string a = f.Tree.Write("a.txt", "alpha");
        f.Tree.Mkdir("data/Trash/files");  // an existing trash: every step is about the file
        f.Tree.Mkdir("data/Trash/info");
        TrashResult result;
        {
            FailNthStep fault(nth, EIO);
            result = MoveToTrash(a);
            finished = !fault.Fired;
        }
        const bool inTrash = fs::exists(f.Trash() + "/files/a.txt");
        EXPECT_EQ(result.Result == 1, inTrash) << nth;
        EXPECT_NE(fs::exists(a), inTrash) << nth;
        EXPECT_EQ(fs::exists(f.Trash() + "/info/a.txt.trashinfo"), inTrash) << nth;
        EXPECT_EQ(ReadWholeFile(inTrash ? f.Trash() + "/files/a.txt" : a), "alpha") << nth;
        EXPECT_EQ(std::distance(fs::directory_iterator(f.Trash() + "/info"), {}), inTrash ? 1 : 0)
            << nth;
        if (!finished) {
            EXPECT_EQ(result.Result, -1) << nth;  // the trash is there: no deleting
        }
    }
    EXPECT_TRUE(finished);
}

// Killed at any moment, the file is in its place or in the trash, and every record is whole.
TEST(MoveToTrash, KilledAtRandomMoments) {
    Fixture f;
    const std::string a = f.Tree.Path("a.txt");
    f.Tree.Write("a.txt", "alpha");
    const auto duration = TimeInChild([&] { MoveToTrash(a); });
    std::mt19937 random(777);
    for (int round = 0; round < 30; ++round) {
        fs::remove_all(f.Trash());
        f.Tree.Write("a.txt", "alpha");
        std::uniform_int_distribution<long> pick(0, duration.count());
        RunAndKill([&] { MoveToTrash(a); }, std::chrono::microseconds(pick(random)));
        const bool inTrash = fs::exists(f.Trash() + "/files/a.txt");
        EXPECT_NE(fs::exists(a), inTrash) << round;
        EXPECT_EQ(ReadWholeFile(inTrash ? f.Trash() + "/files/a.txt" : a), "alpha") << round;
        if (inTrash) {
            EXPECT_TRUE(fs::exists(f.Trash() + "/info/a.txt.trashinfo")) << round;
        }
        if (!fs::exists(f.Trash() + "/info")) continue;
        for (const auto& entry : fs::directory_iterator(f.Trash() + "/info"))
            if (entry.path().extension() == ".trashinfo") ReadRecord(entry.path().string());
    }
}
