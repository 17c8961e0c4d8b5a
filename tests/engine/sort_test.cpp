// Sorting the found-file table: by name, size and date, by directory or across directories,
// ascending and descending, with emptied slots gathered at the end.
#include "filelist/sort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Row {
    const char* Directory;
    const char* Name;
    std::uint64_t Size;
    std::uint16_t Date;
    std::uint16_t Time;
};

// Rows with a null Directory are emptied slots.
FoundFileTable MakeTable(const std::vector<Row>& rows) {
    FoundFileTable table;
    std::uint64_t total = 0;
    for (const Row& r : rows) {
        const bool empty = r.Directory == nullptr;
        AddFoundFile(table, false, empty ? "/" : r.Directory,
                     FileEntryInfo{empty ? "-" : r.Name, r.Size, r.Date, r.Time}, 0, total);
        if (empty) table.Free(table.HandleAt(table.Used() - 1));
    }
    return table;
}

// "dir/name" per slot, "-" for an empty one.
std::vector<std::string> Order(const FoundFileTable& table) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.Used(); ++i) {
        const FoundFileRecord* slot = table.At(i);
        std::string line = slot ? slot->Directory : "-";
        if (slot) line.append("/").append(slot->FileName);
        out.push_back(line);
    }
    return out;
}

const std::vector<Row> Rows = {
    {"/b", "z.txt", 10, 0x5000, 0x0100},
    {nullptr, nullptr, 0, 0, 0},
    {"/A", "y.txt", 3000000000ull, 0x5001, 0x0000},  // above 2^31: compared unsigned
    {"/a", "X.txt", 20, 0x5000, 0x0200},
    {nullptr, nullptr, 0, 0, 0},
    {"/b", "a.txt", 5, 0x4fff, 0xffff},
};

TEST(SortFoundFiles, Orders) {
    struct Case {
        SortOptions Options;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        // By name, directories first ("/A" and "/a" are equal directories).
        {{1, 1, 0}, {"/a/X.txt", "/A/y.txt", "/b/a.txt", "/b/z.txt", "-", "-"}},
        {{1, -1, 0}, {"/b/z.txt", "/b/a.txt", "/A/y.txt", "/a/X.txt", "-", "-"}},
        {{1, 1, 1}, {"/b/a.txt", "/a/X.txt", "/A/y.txt", "/b/z.txt", "-", "-"}},
        {{2, 1, 1}, {"/b/a.txt", "/b/z.txt", "/a/X.txt", "/A/y.txt", "-", "-"}},
        {{2, -1, 1}, {"/A/y.txt", "/a/X.txt", "/b/z.txt", "/b/a.txt", "-", "-"}},
        {{2, 1, 0}, {"/a/X.txt", "/A/y.txt", "/b/a.txt", "/b/z.txt", "-", "-"}},
        // By date: the same day ordered by time, newest first when descending.
        {{3, -1, 1}, {"/A/y.txt", "/a/X.txt", "/b/z.txt", "/b/a.txt", "-", "-"}},
        {{3, 1, 1}, {"/b/a.txt", "/b/z.txt", "/a/X.txt", "/A/y.txt", "-", "-"}},
    };
    for (const auto& c : cases) {
        FoundFileTable table = MakeTable(Rows);
        SortFoundFiles(table, table.Used(), c.Options);
        EXPECT_EQ(Order(table), c.Expected)
            << c.Options.SortMode << " " << c.Options.SortOrder << " " << c.Options.SortDir;
    }
}

TEST(SortFoundFiles, NothingMovesWithoutSortModeOrOrder) {
    const std::vector<std::string> unsorted = Order(MakeTable(Rows));
    for (const SortOptions options : {SortOptions{0, 1, 0}, SortOptions{1, 0, 0}}) {
        FoundFileTable table = MakeTable(Rows);
        SortFoundFiles(table, table.Used(), options);
        EXPECT_EQ(Order(table), unsorted);
    }
    FoundFileTable table = MakeTable(Rows);
    SortFoundFiles(table, 0, SortOptions{1, 1, 0});
    EXPECT_EQ(Order(table), unsorted);
}

// A window holds a handle while the list is sorted, an entry deleted or the list cleared: the
// handle keeps naming its own record, and nothing once that record is gone.
TEST(FoundFileTable, HandlesFollowTheirRecordsAndDieWithThem) {
    FoundFileTable table = MakeTable(Rows);
    const RecordHandle z = table.HandleAt(0), y = table.HandleAt(2), x = table.HandleAt(3);
    SortFoundFiles(table, table.Used(), SortOptions{1, 1, 1});
    EXPECT_NE(table.HandleAt(0), z);
    ASSERT_NE(table.Lookup(z), nullptr);
    EXPECT_EQ(table.Lookup(z)->FileName, "z.txt");
    EXPECT_EQ(table.Lookup(y)->FileName, "y.txt");
    EXPECT_EQ(table.Free(y), 1);
    EXPECT_EQ(table.Lookup(y), nullptr);
    EXPECT_EQ(table.Free(y), 0);
    EXPECT_EQ(table.Lookup(x)->FileName, "X.txt");
    EXPECT_EQ(Order(table),
              (std::vector<std::string>{"/b/a.txt", "/a/X.txt", "-", "/b/z.txt", "-", "-"}));
    EXPECT_EQ(table.Lookup(RecordHandle{}), nullptr);
    // A new search numbers its slots afresh; the old handles name none of its records.
    table.Clear();
    std::uint64_t total = 0;
    AddFoundFile(table, false, "/n", FileEntryInfo{"new.txt"}, 0, total);
    EXPECT_EQ(table.HandleAt(0).Slot, z.Slot);
    EXPECT_EQ(table.Lookup(z), nullptr);
    EXPECT_EQ(table.Lookup(table.HandleAt(0))->FileName, "new.txt");
}

FoundFileRecord Named(std::string directory, std::string name) {
    FoundFileRecord r;
    r.Directory = std::move(directory);
    r.FileName = std::move(name);
    return r;
}

TEST(CompareByName, CaseOnlyDifferenceIsEqualAndEmptySlotsGoLast) {
    const FoundFileRecord upper = Named("/d", "A.TXT");
    const FoundFileRecord lower = Named("/d", "a.txt");
    const FoundFileRecord shorter = Named("/d", "a.tx");
    const SortOptions ascending{1, 1, 0};
    const SortOptions descending{1, -1, 0};
    EXPECT_EQ(CompareByName(&upper, &lower, ascending), 0);
    EXPECT_LT(CompareByName(&shorter, &lower, ascending), 0);
    EXPECT_GT(CompareByName(&shorter, &lower, descending), 0);
    for (const SortOptions& o : {ascending, descending}) {
        EXPECT_GT(CompareByName(nullptr, &lower, o), 0);
        EXPECT_LT(CompareBySize(&lower, nullptr, o), 0);
        EXPECT_EQ(CompareByDate(nullptr, nullptr, o), 0);
    }
    const FoundFileRecord high = Named("/d", "\xe9");
    const FoundFileRecord low = Named("/d", "z");
    EXPECT_GT(CompareByName(&high, &low, ascending), 0);  // bytes above 127 compare unsigned
}

}  // namespace

// A sort long enough to go in steps (the window answers between them) orders the table as one
// sort does, for every mode, with emptied slots among the records, and tells of its steps.
TEST(SortFoundFiles, InStepsOrdersAsAtOnce) {
    struct Count : ListProgress {
        int Steps = 0;
        void Step() override { ++Steps; }
    };
    FoundFileTable once;
    FoundFileTable stepped;
    std::uint64_t total = 0;
    std::uint32_t x = 12345;
    for (int i = 0; i < 30000; ++i) {
        x = x * 1103515245 + 12345;  // every key different: the order is the same whatever the sort
        const std::string dir = "/d" + std::to_string(x % 97);
        const FileEntryInfo info{"f" + std::to_string(i) + ".txt", x % 100000 * 30000 + i,
                                 static_cast<std::uint16_t>(x >> 16),
                                 static_cast<std::uint16_t>(i)};
        for (FoundFileTable* table : {&once, &stepped}) {
            AddFoundFile(*table, false, dir, info, 0, total);
            if (i % 1000 == 7) table->Free(table->HandleAt(table->Used() - 1));
        }
    }
    for (int mode : {1, 2, 3})
        for (int order : {1, -1})
            for (int dir : {0, 1}) {
                const SortOptions options{mode, order, dir};
                Count count;
                SortFoundFiles(once, once.Used(), options);
                SortFoundFiles(stepped, stepped.Used(), options, &count);
                EXPECT_EQ(Order(stepped), Order(once)) << mode << " " << order << " " << dir;
                EXPECT_GT(count.Steps, 3);
            }
}
