// The Line List builder: the Word test, entry texts at the 250-character limit, line counting.
#include "search/linelist.h"

#include <gtest/gtest.h>

#include <string>

#include "search/criteria.h"
#include "search/matcher.h"
#include "search/scanner.h"

namespace {

struct Built {
    std::int64_t Count;
    LineListCollector List;
};

// FindMatches over one chunk in line-list mode (the chunk gets its leading and final LF).
Built Build(const std::string& lines, const std::string& text, int options) {
    Built built;
    Scanner scanner;
    scanner.Mode = ScanMode::LineList;
    scanner.LineList = &built.List;
    TextMatcher matcher;
    PrepareMatcher(matcher, text, options);
    const std::string chunk = "\n" + lines + "\n";
    built.Count = FindMatches(scanner, matcher, chunk, options);
    return built;
}

TEST(FindMatches, WordTest) {
    struct Case {
        const char* Lines;
        const char* Text;
        int Options;
        std::int64_t Count;
    };
    const Case cases[] = {
        {"concatenate", "cat", TextWord, 0},
        {"a cat.", "cat", TextWord, 1},
        {"cat", "cat", TextWord, 1},  // line start and end are no letters
        {"cats cat_ 9cat cat9", "cat", TextWord, 1},
        {"\xe9"
         "cat\xe9",
         "cat", TextWord, 1},  // bytes above 127 are no letters
        {"concatenate", "cat", 0, 1},
        {"cat cat", "cat", TextWord, 2},
        {"catcat cat", "cat", TextWord, 1},  // the search goes on after one that did not count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(c.Lines, c.Text, c.Options).Count, c.Count) << c.Text << " in " << c.Lines;
    }
}

TEST(AddLineListEntry, EntryForms) {
    struct Case {
        std::string Line;
        std::string Entry;
        std::int64_t Column;
    };
    const std::string b300(300, 'b');
    const Case cases[] = {
        {"x xyz y\r", " 00001: x xyz y", 2},  // the carriage return is never part of an entry
        // Column 238: 250 - 3 > 8 + 238, the line from its start, cut at 250 characters.
        {std::string(238, 'a') + "xyz" + b300, " 00001: " + std::string(238, 'a') + "xyzb", 238},
        // Column 239: the occurrence is too far right; the line from the occurrence on.
        {std::string(239, 'a') + "xyz" + b300, "*00001: ...xyz" + std::string(236, 'b'), 239},
        {std::string(300, 'a') + "xyz", "*00001: ...xyz", 300},
    };
    for (const auto& c : cases) {
        const Built built = Build(c.Line, "xyz", TextCase);
        ASSERT_EQ(built.List.Entries.size(), 1u) << c.Column;
        const auto& entry = built.List.Entries[0];
        EXPECT_EQ(entry.Text, c.Entry) << c.Column;
        EXPECT_LE(entry.Text.size(), 250u);
        EXPECT_EQ(entry.Item.Column, c.Column);
        EXPECT_EQ(entry.Item.Length, 3);
    }
}

TEST(AddLineListEntry, TwoOccurrencesOnLineSeven) {
    const Built built = Build("1\n2\n3\n4\n5\n6\nab x ab\n8", "ab", 0);
    ASSERT_EQ(built.List.Entries.size(), 2u);
    for (const auto& e : built.List.Entries) {
        EXPECT_EQ(e.Text, " 00007: ab x ab");
        EXPECT_EQ(e.Item.Line, 7);
    }
    EXPECT_EQ(built.List.Entries[0].Item.Column, 0);
    EXPECT_EQ(built.List.Entries[1].Item.Column, 5);
}

TEST(AddLineListEntry, LineNumbersAboveFiveDigitsKeepFullWidth) {
    std::string lines;
    for (int i = 1; i < 100002; ++i) lines += "\n";
    const Built built = Build(lines + "hit", "hit", 0);
    ASSERT_EQ(built.List.Entries.size(), 1u);
    EXPECT_EQ(built.List.Entries[0].Text, " 100002: hit");
    EXPECT_EQ(built.List.Entries[0].Item.Line, 100002);
}

TEST(AdvanceLineCount, CountsFromTheMarkThroughThePosition) {
    const std::string text = "\nab\ncd\n\nef";
    struct Case {
        std::size_t Mark, Position;
        std::int64_t Added;
        std::size_t LineStart;
    };
    const Case cases[] = {
        {0, 0, 1, 1}, {0, 2, 1, 1}, {0, 5, 2, 4}, {1, 5, 1, 4},
        {4, 8, 2, 8}, {4, 4, 0, 4}, {5, 4, 0, 5},  // a position before the mark: nothing
    };
    for (const auto& c : cases) {
        std::int64_t line = 10;
        EXPECT_EQ(AdvanceLineCount(text, c.Mark, c.Position, line), c.LineStart) << c.Position;
        EXPECT_EQ(line, 10 + c.Added) << c.Mark << " " << c.Position;
    }
    EXPECT_EQ(CountLineBreaks(text.data(), text.size()), 4u);
    EXPECT_EQ(CountLineBreaks(text.data() + 1, 2), 0u);
}

}  // namespace
