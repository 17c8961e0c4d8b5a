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
    for (const Row& r : rows) {
        if (r.Directory == nullptr) {
            table.Slots.push_back(nullptr);
            continue;
        }
        auto record = std::make_unique<FoundFileRecord>();
        record->Directory = r.Directory;
        record->FileName = r.Name;
        record->Size = r.Size;
        record->Date = r.Date;
        record->Time = r.Time;
        table.Slots.push_back(std::move(record));
    }
    return table;
}

// "dir/name" per slot, "-" for an empty one.
std::vector<std::string> Order(const FoundFileTable& table) {
    std::vector<std::string> out;
    for (const auto& slot : table.Slots) {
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
        SortFoundFiles(table, table.Slots.size(), c.Options);
        EXPECT_EQ(Order(table), c.Expected)
            << c.Options.SortMode << " " << c.Options.SortOrder << " " << c.Options.SortDir;
    }
}

TEST(SortFoundFiles, NothingMovesWithoutSortModeOrOrder) {
    const std::vector<std::string> unsorted = Order(MakeTable(Rows));
    for (const SortOptions options : {SortOptions{0, 1, 0}, SortOptions{1, 0, 0}}) {
        FoundFileTable table = MakeTable(Rows);
        SortFoundFiles(table, table.Slots.size(), options);
        EXPECT_EQ(Order(table), unsorted);
    }
    FoundFileTable table = MakeTable(Rows);
    SortFoundFiles(table, 0, SortOptions{1, 1, 0});
    EXPECT_EQ(Order(table), unsorted);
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
