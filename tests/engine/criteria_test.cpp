// File-name patterns, pattern lists and dates.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "search/criteria.h"
#include "support/temp_tree.h"

namespace {

struct NameCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(MatchFileName, FollowsTheWildCardRules) {
    const NameCase cases[] = {
        {"*.*", "readme.txt", true},
        {"*.*", "readme", true},
        {"*", "readme", true},
        {"*", "readme.txt", false},
        {"*.", "readme", true},
        {"*.", "readme.txt", false},
        {"*.t*", "notes.txt", true},
        {"*.t*", "notes.tex", true},
        {"*.t*", "notes.c", false},
        {"re*.txt", "readme.txt", true},
        {"re*x.txt", "readme.txt", true},
        {"a?.txt", "a.txt", false},
        {"a?.txt", "ab.txt", true},
        {"?", "", false},
        {"*.TXT", "a.txt", true},
        {"README.txt", "readme.TXT", true},
        {"abc", "abcd", false},
        {"", "", true},
        // Names with several dots: "*" skips to the dot that leaves as many dots as the
        // rest of the pattern holds.
        {"*.gz", "a.tar.gz", true},
        {"*.tar.gz", "a.b.tar.gz", true},
        {"*.tar.gz", "a.gz", false},
        {"*.*", "a.tar.gz", true},
        {"*.c", "a.tar.gz", false},
        {"*", "a.tar.gz", false},
        {"*.", "a.b.c", false},
        {"a.*", "a.tar.gz", false},
        {"a.*.*", "a.tar.gz", true},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(MatchFileName(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(IsExcluded, AppliesOnlyWhenEnabled) {
    SearchCriteria criteria;
    EXPECT_FALSE(IsExcluded(criteria, "setup.EXE"));
    criteria.ExcludeEnabled = true;
    EXPECT_TRUE(IsExcluded(criteria, "setup.EXE"));
    EXPECT_FALSE(IsExcluded(criteria, "setup.txt"));
}

class PatternList : public ::testing::Test {
  protected:
    std::vector<NextPattern> All(const std::string& list, const std::string& type = "*.txt") {
        std::vector<NextPattern> out;
        NextPattern next = NextSearchPattern(reader, &list, type, tree.Root());
        while (next.Result != 0) {
            out.push_back(next);
            next = NextSearchPattern(reader, nullptr, type, tree.Root());
        }
        return out;
    }
    TempTree tree;
    PatternReader reader;
};

TEST_F(PatternList, SplitsAtCommasAndSpaces) {
    for (const char* list : {"*.c, *.h", "*.c,,  *.h", " *.c *.h ,"}) {
        auto patterns = All(list);
        ASSERT_EQ(patterns.size(), 2u) << list;
        EXPECT_EQ(patterns[0].FilePattern, "*.c");
        EXPECT_EQ(patterns[1].FilePattern, "*.h");
        EXPECT_EQ(patterns[0].Directory, tree.Root());
    }
    EXPECT_TRUE(All(", ,  ,").empty());
}

TEST_F(PatternList, CompletesNamesWithTheDefaultType) {
    tree.Mkdir("docs");
    const std::pair<const char*, const char*> cases[] = {
        {"readme", "readme.txt"}, {"*", "*.txt"},
        {"docs/", "*.txt"},       {"*.", "*."},
        {"a.c", "a.c"},           {"docs\\notes", "notes.txt"},
    };
    for (const auto& [typed, expected] : cases) {
        auto patterns = All(typed);
        ASSERT_EQ(patterns.size(), 1u) << typed;
        EXPECT_EQ(patterns[0].FilePattern, expected) << typed;
    }
    EXPECT_EQ(All("readme", "*")[0].FilePattern, "readme");
}

TEST_F(PatternList, ResolvesDirectoriesAndRefusesBadOnes) {
    tree.Mkdir("sub");
    tree.Write("file.txt");
    auto patterns = All("sub/*.c ../*.c sub/../*.c");
    ASSERT_EQ(patterns.size(), 3u);
    EXPECT_EQ(patterns[0].Directory, tree.Path("sub"));
    EXPECT_EQ(patterns[2].Directory, tree.Root());
    EXPECT_EQ(All("missing/*.c")[0].Result, -1);
    EXPECT_EQ(All("file.txt/*.c")[0].Result, -1);
}

TEST(PatternHome, TildeStartsAtHome) {
    TempTree home;
    const char* old = std::getenv("HOME");
    std::string saved = old ? old : "";
    setenv("HOME", home.Root().c_str(), 1);
    PatternReader reader;
    std::string list = "~/*.c";
    NextPattern next = NextSearchPattern(reader, &list, "*.txt", "/");
    EXPECT_EQ(next.Result, 1);
    EXPECT_EQ(next.Directory, home.Root());
    setenv("HOME", saved.c_str(), 1);
}

class Dates : public ::testing::Test {
  protected:
    TodayOverride today{LocalDate{22, 12, 2026}};
    IntlSettings Intl(int iDate, char sDate = '/') {
        IntlSettings intl;
        intl.iDate = iDate;
        intl.sDate = sDate;
        return intl;
    }
};

TEST_F(Dates, ReadsEachOrderAndYearForm) {
    struct Case {
        const char* text;
        int iDate;
        int day, month, year, check;
    } cases[] = {
        {"12/21/96", 0, 21, 12, 1996, 1},
        {"21/12/96", 1, 21, 12, 1996, 1},
        {"96/12/21", 2, 21, 12, 1996, 1},
        {"12-21-1996", 0, 21, 12, 1996, 1},
        {"1/2/05", 0, 2, 1, 2005, 1},
        {"1/2/79", 0, 2, 1, 2079, 0},
        {"1/2/80", 0, 2, 1, 1980, 1},
        {"12/22/26", 0, 22, 12, 2026, 2},
        {"12/22/2026", 0, 22, 12, 2026, 2},
        {"12/23/26", 0, 23, 12, 2026, 0},
        {"31/2/96", 1, 31, 2, 1996, 1},
        {"0/2/96", 1, 0, 2, 1996, 0},
        {"32/1/96", 1, 32, 1, 1996, 0},
        {"1/13/96", 1, 1, 13, 1996, 0},
        {"1/2", 1, 1, 2, 0, 0},
        {"7 / 4 / 99", 0, 4, 7, 1999, 1},
        {"9/1/2026", 5, 1, 9, 2026, 1},
    };
    for (const Case& c : cases) {
        ParsedDate parsed = ParseDate(c.text, Intl(c.iDate));
        EXPECT_TRUE(parsed.Readable) << c.text;
        EXPECT_EQ(parsed.Date.Day, c.day) << c.text;
        EXPECT_EQ(parsed.Date.Month, c.month) << c.text;
        EXPECT_EQ(parsed.Date.Year, c.year) << c.text;
        EXPECT_EQ(parsed.Check, c.check) << c.text;
    }
}

TEST_F(Dates, NeedsASeparatorButAcceptsTheLocales) {
    EXPECT_FALSE(ParseDate("12.1.96", Intl(1)).Readable);
    ParsedDate dotted = ParseDate("12.1.96", Intl(1, '.'));
    EXPECT_TRUE(dotted.Readable);
    EXPECT_EQ(dotted.Date.Month, 1);
}

TEST_F(Dates, RangeResults) {
    SearchDate from, to;
    const IntlSettings intl = Intl(0);
    EXPECT_EQ(ParseDateRange("", "", intl, from, to), 1);
    EXPECT_EQ(to.Year, 2026);
    EXPECT_EQ(ParseDateRange("1/1/96", "12/22/26", intl, from, to), 1);
    EXPECT_EQ(ParseDateRange("12/22/26", "1/1/96", intl, from, to), 0);
    EXPECT_EQ(ParseDateRange("1.1.96", "", intl, from, to), -1);
    EXPECT_EQ(ParseDateRange("1/1/30", "", intl, from, to), -1);
    EXPECT_EQ(ParseDateRange("", "xx", intl, from, to), -2);
    EXPECT_EQ(ParseDateRange("", "12/23/26", intl, from, to), -2);
}

TEST_F(Dates, FileDatesCompareInclusively) {
    SearchDate from{1, 1, 1996}, to{31, 12, 1996};
    auto packed = [](int y, int m, int d) {
        return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d);
    };
    EXPECT_TRUE(FileDateInRange(packed(1996, 1, 1), from, to));
    EXPECT_TRUE(FileDateInRange(packed(1996, 12, 31), from, to));
    EXPECT_FALSE(FileDateInRange(packed(1995, 12, 31), from, to));
    EXPECT_FALSE(FileDateInRange(packed(1997, 1, 1), from, to));
}

TEST_F(Dates, TodayWrittenByFormatDateReadsBackAsToday) {
    const std::pair<int, char> forms[] = {{0, '/'}, {1, '.'}, {2, '-'}};
    for (auto [iDate, sep] : forms) {
        IntlSettings intl = Intl(iDate, sep);
        std::string today = FormatDate(nullptr, intl);
        EXPECT_EQ(ParseDate(today, intl).Check, 2) << today;
    }
    EXPECT_EQ(FormatDate(nullptr, Intl(0)), "12/22/26");
    SearchDate date{5, 3, 2001};
    EXPECT_EQ(FormatDate(&date, Intl(1, '-')), "5-3-1");
    EXPECT_EQ(FormatDate(&date, Intl(2, '-')), "1-3-5");
}

}  // namespace
