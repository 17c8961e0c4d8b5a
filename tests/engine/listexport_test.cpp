// The list written out as CSV and JSON Lines: quoting that keeps every field whole, names that
// are not UTF-8 carried as their bytes, and the time with its offset.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>

#include "filelist/listexport.h"
#include "platform/filefaults.h"
#include "platform/filetime.h"
#include "support/env_scope.h"
#include "support/file_faults.h"
#include "support/temp_tree.h"

namespace {

// A time zone for the scope of a test, so that local times and offsets are known.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) : m_tz("TZ", tz) { tzset(); }
    ~TimeZone() { tzset(); }

  private:
    EnvScope m_tz;
};

FoundFileRecord Record(const std::string& dir, const std::string& name, std::time_t when) {
    const PackedDateTime packed = PackFileTime(when);
    FoundFileRecord record;
    record.Directory = dir;
    record.FileName = name;
    record.Size = 1234;
    record.Date = packed.Date;
    record.Time = packed.Time;
    record.LastWrite = when;
    return record;
}

}  // namespace

TEST(ListExport, CsvQuotesWhatWouldSplitAField) {
    TimeZone zone("UTC0");
    const std::time_t when = LocalTime(2026, 1, 5, 14, 3, 22);
    IntlSettings intl;  // month-day-year, 12-hour clock
    EXPECT_EQ(CsvHeader(), "Filename,Size,Date,Time,Path\r\n");
    struct Case {
        const char* Dir;
        const char* Name;
        const char* Expected;
    };
    const Case cases[] = {
        {"/home/ann", "plain.txt", "plain.txt,1234,01/05/26,02:03:22pm,/home/ann\r\n"},
        {"/a,b", "x, y.txt", "\"x, y.txt\",1234,01/05/26,02:03:22pm,\"/a,b\"\r\n"},
        {"/d", "say \"hi\".txt", "\"say \"\"hi\"\".txt\",1234,01/05/26,02:03:22pm,/d\r\n"},
        {"/d", "two\nlines", "\"two\nlines\",1234,01/05/26,02:03:22pm,/d\r\n"},
        {"/d", "cr\r.txt", "\"cr\r.txt\",1234,01/05/26,02:03:22pm,/d\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvRecord(Record(c.Dir, c.Name, when), intl), c.Expected) << c.Name;
    intl.iTime = 1;
    intl.iDate = 2;
    intl.sDate = '-';
    EXPECT_EQ(CsvRecord(Record("/d", "f", when), intl), "f,1234,26-01-05,14:03:22,/d\r\n");
}

TEST(ListExport, Base64) {
    const char* const cases[][2] = {{"", ""},
                                    {"f", "Zg=="},
                                    {"fo", "Zm8="},
                                    {"foo", "Zm9v"},
                                    {"foob", "Zm9vYg=="},
                                    {"fooba", "Zm9vYmE="},
                                    {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) EXPECT_EQ(Base64(c[0]), c[1]) << c[0];
    EXPECT_EQ(Base64(std::string("\xff\x00\xfe", 3)), "/wD+");
}

TEST(ListExport, JsonTextIsAStringOrItsBytes) {
    const struct {
        std::string Bytes;
        const char* Expected;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
        {std::string("nul\0esc\x1b", 8), "\"nul\\u0000esc\\u001b\""},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 stays as it is
        {"caf\xe9", "{\"bytes\":\"Y2Fm6Q==\"}"},                       // Latin-1
        {"\xc0\xaf", "{\"bytes\":\"wK8=\"}"},                          // an overlong "/"
        {"cut \xe2\x82", "{\"bytes\":\"Y3V0IOKC\"}"},                  // a character cut short
    };
    for (const auto& c : cases) EXPECT_EQ(JsonText(c.Bytes), c.Expected) << c.Bytes;
}

TEST(ListExport, JsonObjects) {
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const FoundFileRecord winter =
        Record("/home/ann", "a \"b\".txt", LocalTime(2026, 1, 5, 14, 3, 22));
    EXPECT_EQ(JsonRecord(winter),
              "{\"name\":\"a \\\"b\\\".txt\",\"directory\":\"/home/ann\","
              "\"path\":\"/home/ann/a \\\"b\\\".txt\",\"size\":1234,"
              "\"modified\":\"2026-01-05T14:03:22+01:00\"}");
    const FoundFileRecord summer = Record("/", "x\xff", LocalTime(2026, 7, 1, 0, 0, 1));
    EXPECT_EQ(JsonRecord(summer),
              "{\"name\":{\"bytes\":\"eP8=\"},\"directory\":\"/\",\"path\":{\"bytes\":\"L3j/\"},"
              "\"size\":1234,\"modified\":\"2026-07-01T00:00:01+02:00\"}");
    TimeZone west("EST5EDT");
    EXPECT_EQ(LocalIsoTime(winter.LastWrite), "2026-01-05T08:03:22-05:00");
    EXPECT_EQ(JsonLineEntry(12, 5, 6, "a needle\there"),
              "{\"line\":12,\"column\":5,\"length\":6,\"text\":\"a needle\\there\"}");
}

namespace {

struct SavedList {
    std::vector<FoundFileRecord> Records;
    std::vector<const FoundFileRecord*> Pointers;
    explicit SavedList(int count) {
        for (int i = 0; i < count; ++i)
            Records.push_back(Record("/srv/data/d" + std::to_string(i % 7),
                                     "file, number " + std::to_string(i) + ".txt", 1700000000 + i));
        for (const FoundFileRecord& r : Records) Pointers.push_back(&r);
    }
};

}  // namespace

TEST(SaveFoundList, WholeListInEitherForm) {
    TempTree tree;
    SavedList list(3);
    IntlSettings intl;
    const std::string csv = tree.Path("list.csv");
    ASSERT_EQ(SaveFoundList(csv, ListFormat::Csv, list.Pointers, intl).Result, 1);
    std::string expected = CsvHeader();
    for (const FoundFileRecord& r : list.Records) expected += CsvRecord(r, intl);
    EXPECT_EQ(ReadWholeFile(csv), expected);
    const std::string jsonl = tree.Path("list.jsonl");
    ASSERT_EQ(SaveFoundList(jsonl, ListFormat::JsonLines, list.Pointers, intl).Result, 1);
    EXPECT_EQ(ReadWholeFile(jsonl), JsonRecord(list.Records[0]) + "\n" +
                                        JsonRecord(list.Records[1]) + "\n" +
                                        JsonRecord(list.Records[2]) + "\n");
    EXPECT_EQ(FoundListText(ListFormat::JsonLines, {}, intl), "");
    EXPECT_EQ(FoundListText(ListFormat::Csv, {}, intl), CsvHeader());
}

// Saving over an existing file: a failure at any step of the replace leaves it as it was and
// reports the system's error; a process killed at any moment leaves it old or new, whole.
TEST(SaveFoundList, FailuresAndCrashesLeaveTheOldFile) {
    TempTree tree;
    const std::string path = tree.Write("list.csv", "the old list\n");
    SavedList list(20000);
    IntlSettings intl;
    const std::string whole = FoundListText(ListFormat::Csv, list.Pointers, intl);
    for (FileStep step : {FileStep::CreateTemp, FileStep::Write, FileStep::Flush,
                          FileStep::Permissions, FileStep::Close, FileStep::Rename}) {
        FileFault fault(step, ENOSPC);
        const ReplaceResult result = SaveFoundList(path, ListFormat::Csv, list.Pointers, intl);
        EXPECT_EQ(result.Result, 0) << int(step);
        EXPECT_EQ(result.Error, ENOSPC) << int(step);
        EXPECT_EQ(ReadWholeFile(path), "the old list\n") << int(step);
        EXPECT_TRUE(TempFilesIn(tree.Root()).empty()) << int(step);
    }
    auto save = [&] { SaveFoundList(path, ListFormat::Csv, list.Pointers, intl); };
    const auto duration = TimeInChild(save);
    std::mt19937 random(2323);
    int killedMidway = 0;
    for (int round = 0; round < 20; ++round) {
        tree.Write("list.csv", "the old list\n");
        std::uniform_int_distribution<long> pick(0, duration.count());
        killedMidway += RunAndKill(save, std::chrono::microseconds(pick(random)));
        const std::string now = ReadWholeFile(path);
        EXPECT_TRUE(now == "the old list\n" || now == whole)
            << "round " << round << ": " << now.size();
        for (const std::string& temp : TempFilesIn(tree.Root())) std::remove(temp.c_str());
    }
    EXPECT_GT(killedMidway, 0);
}
