// File Info List lines in each date and time form, path shortening and filling the list.
#include <gtest/gtest.h>

#include "filelist/listline.h"
#include "platform/filetime.h"
#include "support/recording_host.h"
#include "support/temp_tree.h"

namespace {

// The record of a file last written at the given local time, its date and time packed as the
// walk packs a file's.
FoundFileRecord Record(const std::string& name, std::uint64_t size, int y, int mo, int d, int h,
                       int mi, int s, const std::string& dir = "/home/ann/docs") {
    const PackedDateTime packed = PackFileTime(LocalTime(y, mo, d, h, mi, s));
    FoundFileRecord record;
    record.Directory = dir;
    record.FileName = name;
    record.Size = size;
    record.Date = packed.Date;
    record.Time = packed.Time;
    return record;
}

IntlSettings Intl(int iDate, char sDate, int iTime, char sTime = ':') {
    IntlSettings intl;
    intl.iDate = iDate;
    intl.sDate = sDate;
    intl.iTime = iTime;
    intl.sTime = sTime;
    return intl;
}

TEST(FormatListLine, TheUsualForm) {
    EXPECT_EQ(FormatListLine(Record("README.TXT", 1234, 1996, 12, 21, 15, 4, 6), Intl(0, '/', 0)),
              " README.TXT \t00001234 \t12/21/96 \t03:04:06pm \t/home/ann/docs");
}

TEST(FormatListLine, DateAndTimeForms) {
    struct Case {
        IntlSettings intl;
        int hour, minute;
        const char* date;
        const char* time;
    } cases[] = {
        {Intl(0, '/', 0), 0, 30, "12/21/96", "12:30:00am"},
        {Intl(0, '/', 0), 12, 0, "12/21/96", "12:00:00pm"},
        {Intl(1, '.', 1), 0, 30, "21.12.96", "00:30:00 "},
        {Intl(2, '-', 1, '.'), 23, 59, "96-12-21", "23.59.00 "},
        {Intl(7, '/', 0), 11, 5, "12/21/96", "11:05:00am"},
    };
    for (const Case& c : cases) {
        std::string line =
            FormatListLine(Record("a.c", 1, 1996, 12, 21, c.hour, c.minute, 0), c.intl);
        EXPECT_EQ(line, std::string(" a.c \t00000001 \t") + c.date + " \t" + c.time +
                            " \t/home/ann/docs");
    }
    IntlSettings custom = Intl(0, '/', 0);
    custom.s1159 = "vorm";
    custom.s2359 = "NACHM";
    EXPECT_NE(FormatListLine(Record("a", 1, 2026, 1, 2, 13, 0, 0), custom).find("01:00:00nach \t"),
              std::string::npos);
}

TEST(FormatListLine, NameWithoutDotAndWideSizes) {
    std::string line =
        FormatListLine(Record("readme", 123456789, 2005, 1, 2, 3, 4, 6), Intl(0, '/', 1));
    EXPECT_EQ(line.substr(0, 20), " readme. \t123456789 ");
    EXPECT_NE(line.find("01/02/05"), std::string::npos);
    line = FormatListLine(Record("big.iso", 12345678901ull, 2005, 1, 2, 3, 4, 6), Intl(0, '/', 1));
    EXPECT_NE(line.find("\t12345678901 \t"), std::string::npos);
}

TEST(ShortenPath, DropsWholeLeadingNamesNeverTheRootOrTheLast) {
    CharMeasure wide(45 + 100);
    EXPECT_EQ(ShortenPath("/home/ann/projects/vaskor", wide), "/home/ann/projects/vaskor");
    CharMeasure room20(45 + 20);
    EXPECT_EQ(ShortenPath("/home/ann/projects/vaskor", room20), "/.../projects/vaskor");
    CharMeasure room5(45 + 5);
    EXPECT_EQ(ShortenPath("/home/ann/projects/vaskor", room5), "/.../vaskor");
    EXPECT_EQ(ShortenPath("/averyveryverylongname", room5), "/averyveryverylongname");
}

TEST(FillFileInfoList, SkipsEmptySlotsAndStopsWhenRefused) {
    FoundFileTable table;
    std::uint64_t total = 0;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        AddFoundFile(table, false, "/d", FileEntryInfo{name, 1, 0x21, 0}, 0, total);
    table.Free(table.HandleAt(1));
    RecordingHost host;
    RecordingList list;
    EXPECT_EQ(FillFileInfoList(table, table.Used(), list, IntlSettings{}, host), 1);
    ASSERT_EQ(list.Records.size(), 2u);
    EXPECT_EQ(list.Records[1]->FileName, "c.txt");

    RecordingList refusing;
    refusing.RefuseAfter = 1;
    EXPECT_EQ(FillFileInfoList(table, table.Used(), refusing, IntlSettings{}, host), 0);
    EXPECT_EQ(refusing.Lines.size(), 1u);
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0], "Out of memory! File list incomplete.");
}

// Each line shows its own directory, shortened to the Path column, whatever the lines before
// it showed.
TEST(FillFileInfoList, EachLineShowsItsOwnDirectoryShortened) {
    FoundFileTable table;
    std::uint64_t total = 0;
    const char* const dirs[] = {"/home/ann/projects/vaskor", "/home/bob",
                                "/srv/archive/old/versions/two", "/home/ann/projects/vaskor",
                                "/home/bob"};
    for (const char* dir : dirs)
        AddFoundFile(table, false, dir, FileEntryInfo{"f.txt", 1, 0x21, 0}, 0, total);
    CharMeasure room20(45 + 20);
    RecordingHost host;
    RecordingList list;
    EXPECT_EQ(FillFileInfoList(table, table.Used(), list, IntlSettings{}, host, &room20), 1);
    ASSERT_EQ(list.Lines.size(), std::size(dirs));
    for (std::size_t i = 0; i < std::size(dirs); ++i) {
        EXPECT_EQ(list.Records[i]->Directory, dirs[i]);
        EXPECT_EQ(list.Lines[i], FormatListLine(*list.Records[i], IntlSettings{}, &room20));
    }
    EXPECT_NE(list.Lines[2].find("/.../versions/two"), std::string::npos) << list.Lines[2];
}

TEST(AddFoundFile, DuplicateCheckComparesExactly) {
    FoundFileTable table;
    std::uint64_t total = 0;
    EXPECT_EQ(AddFoundFile(table, true, "/d", FileEntryInfo{"a.txt", 3}, 0, total), 1);
    EXPECT_EQ(AddFoundFile(table, true, "/d", FileEntryInfo{"a.txt", 3}, 1, total), 1);
    EXPECT_EQ(AddFoundFile(table, true, "/d", FileEntryInfo{"A.txt", 3}, 1, total), 2);
    EXPECT_EQ(AddFoundFile(table, false, "/d", FileEntryInfo{"a.txt", 3}, 2, total), 3);
    EXPECT_EQ(total, 9u);
    ASSERT_EQ(table.Used(), 3u);
    EXPECT_EQ(SameFile(*table.At(0), *table.At(2)), 0);
    EXPECT_EQ(SameFile(*table.At(0), *table.At(1)), 1);
}

}  // namespace
