// Listed files looked at again: a record follows its file's size and time, a file that went
// is marked gone and comes back when it is there again, and only the directories named are
// looked at.
#include <gtest/gtest.h>

#include <unistd.h>

#include "filelist/refresh.h"
#include "platform/filetime.h"
#include "support/temp_tree.h"

namespace {

void Add(FoundFileTable& table, const std::string& dir, const std::string& name,
         std::uint64_t size) {
    std::uint64_t total = 0;
    const PackedDateTime packed = PackFileTime(LocalTime(2020, 1, 1));
    AddFoundFile(table, false, dir,
                 FileEntryInfo{name, size, packed.Date, packed.Time, LocalTime(2020, 1, 1)}, 0,
                 total);
}

}  // namespace

TEST(RefreshFoundFile, FollowsTheFile) {
    TempTree tree;
    tree.Write("a.txt", "12345");
    tree.SetTime("a.txt", 2024, 3, 9, 14, 5, 8);
    FoundFileTable table;
    Add(table, tree.Root(), "a.txt", 5);
    FoundFileRecord& record = *table.At(0);
    record.LastWrite = LocalTime(2024, 3, 9, 14, 5, 8);
    record.Date = PackFileTime(record.LastWrite).Date;
    record.Time = PackFileTime(record.LastWrite).Time;
    EXPECT_EQ(RefreshFoundFile(record), FileState::Unchanged);

    tree.Write("a.txt", "longer text");
    tree.SetTime("a.txt", 2025, 6, 1, 9, 30, 2);
    EXPECT_EQ(RefreshFoundFile(record), FileState::Changed);
    EXPECT_EQ(record.Size, 11u);
    EXPECT_EQ(record.LastWrite, LocalTime(2025, 6, 1, 9, 30, 2));
    EXPECT_EQ(record.Date, PackFileTime(record.LastWrite).Date);
    EXPECT_EQ(record.Time, PackFileTime(record.LastWrite).Time);

    ASSERT_EQ(::unlink(tree.Path("a.txt").c_str()), 0);
    EXPECT_EQ(RefreshFoundFile(record), FileState::Gone);
    EXPECT_TRUE(record.Gone);
    EXPECT_EQ(record.Size, 11u);  // what was last known stays
    EXPECT_EQ(RefreshFoundFile(record), FileState::Unchanged);
    tree.Write("a.txt", "back");
    EXPECT_EQ(RefreshFoundFile(record), FileState::Changed);
    EXPECT_FALSE(record.Gone);
    EXPECT_EQ(record.Size, 4u);

    // Another kind of file in its place is no change of the list's: opening it meets it.
    ASSERT_EQ(::unlink(tree.Path("a.txt").c_str()), 0);
    tree.Fifo("a.txt");
    EXPECT_EQ(RefreshFoundFile(record), FileState::Unchanged);
    EXPECT_FALSE(record.Gone);

    record.FileName.clear();  // deleted from the list's side: nothing to look at
    EXPECT_EQ(RefreshFoundFile(record), FileState::Unchanged);
}

TEST(RefreshFoundFile, OnlyTheDirectoriesNamed) {
    TempTree tree;
    tree.Write("one/a.txt", "aa");
    tree.Write("two/b.txt", "bb");
    tree.Write("one/c.txt", "cc");
    FoundFileTable table;
    Add(table, tree.Path("one"), "a.txt", 1);
    Add(table, tree.Path("two"), "b.txt", 1);
    Add(table, tree.Path("one"), "c.txt", 2);
    // c.txt's record already agrees with its file: only a.txt changed in one.
    FoundFileRecord& c = *table.At(2);
    struct stat st {};
    ASSERT_EQ(::stat(tree.Path("one/c.txt").c_str(), &st), 0);
    c.LastWrite = st.st_mtime;
    c.Date = PackFileTime(st.st_mtime).Date;
    c.Time = PackFileTime(st.st_mtime).Time;
    EXPECT_EQ(RefreshDirectories(table, {tree.Path("one")}), (std::vector<std::size_t>{0}));
    EXPECT_EQ(table.At(1)->Size, 1u);  // two was not looked at
    EXPECT_EQ(RefreshDirectories(table, {tree.Path("one"), tree.Path("two")}),
              (std::vector<std::size_t>{1}));
}
