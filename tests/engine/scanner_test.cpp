// The file text scanner: what search mode finds in small and large files, the chunking around
// the 61440-byte read, its messages, line numbers across chunks and the context window; a large
// file read from its map, and split across threads.
#include "search/scanner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/limits.h"
#include "platform/mappedfile.h"
#include "platform/openfile.h"
#include "search/criteria.h"
#include "search/splitscan.h"
#include "support/temp_tree.h"

namespace {

using namespace std::string_literals;

class Messages : public ErrorReporter {
  public:
    std::vector<std::string> Texts;
    void ReportError(const std::string& text) override { Texts.push_back(text); }
};

class Pane : public EditViewSink {
  public:
    std::string Text;
    std::string Selected;
    std::optional<TextEncoding> Encoding;
    int Shown = 0;
    void ShowText(std::string_view text, std::optional<TextEncoding> encoding, std::size_t start,
                  std::size_t length) override {
        Text.assign(text);
        Encoding = encoding;
        Selected.assign(text.substr(start, length));
        ++Shown;
    }
};

class ScanFileTest : public ::testing::Test {
  protected:
    ScanFileTest() { m_scanner.Errors = &m_messages; }

    std::int64_t Search(const std::string& content, const std::string& text, int options) {
        return ScanFile(m_scanner, m_tree.Write("f.txt", content), text, options);
    }
    // A line-list scan as FileView runs it.
    std::int64_t Lines(const std::string& content, const std::string& text, int options) {
        m_scanner.Mode = ScanMode::LineList;
        m_scanner.FileViewExists = true;
        m_scanner.LineList = &m_list;
        m_list.Entries.clear();  // the list starts afresh only with a scan's first entry
        return ScanFile(m_scanner, m_tree.Write("f.txt", content), text, options);
    }
    std::vector<std::int64_t> LineNumbers() const {
        std::vector<std::int64_t> lines;
        for (const auto& e : m_list.Entries) lines.push_back(e.Item.Line);
        return lines;
    }

    TempTree m_tree;
    Messages m_messages;
    Scanner m_scanner;
    LineListCollector m_list;
};

// Numbered lines "line 00001" .. (11 bytes each with the line feed).
std::string NumberedLines(int count) {
    std::string s;
    char line[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "line %05d\n", i);
        s += line;
    }
    return s;
}

TEST_F(ScanFileTest, SearchModeInSmallFiles) {
    struct Case {
        std::string Content;
        const char* Text;
        int Options;
        std::int64_t Count;
    };
    const Case cases[] = {
        {"xx abc yy\n", "ABC", 0, 1},
        {"xx abc yy\n", "ABC", TextCase, 0},
        {"one\ntwo", "two", TextCase, 1},  // the last line counts without a line feed
        {std::string("x\0abc\n", 6), "abc", 0, 0},
        {std::string("abc\0x\n", 6), "abc", 0, 1},
        {"", "a", 0, 0},
        {"abc\n", "^abc", TextRegular, 1},  // the scanner's leading line feed
        {"concatenate\n", "cat", TextWord, 0},
        {"a cat.\n", "cat", TextWord, 1},
        {"abc", "abc^", TextRegular, 1},  // the appended line feed ends the last line
        {"cat cat cat\n", "cat", 0, 1},   // search mode stops at the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Search(c.Content, c.Text, c.Options), c.Count) << c.Text << " in " << c.Content;
    }
    EXPECT_TRUE(m_messages.Texts.empty());
}

TEST_F(ScanFileTest, EmptyTextOrPathAndUnopenableFiles) {
    EXPECT_EQ(ScanFile(m_scanner, m_tree.Path("missing"), "", 0), 1);
    EXPECT_EQ(ScanFile(m_scanner, m_tree.Path("missing"), "x", 0), 0);
    EXPECT_EQ(ScanFile(m_scanner, "", "x", 0), 0);
    EXPECT_TRUE(m_messages.Texts.empty());
}

TEST_F(ScanFileTest, LineStraddlingTheFirstReadIsSearchedWhole) {
    std::string content = NumberedLines(6000);  // 66000 bytes: two reads
    const std::size_t at = limits::TextBufferSize - 3;
    content.replace(at, 6, "NEEDLE");
    EXPECT_EQ(Search(content, "needle", 0), 1);
    EXPECT_EQ(Lines(content, "needle", 0), 1);
    EXPECT_EQ(LineNumbers(), std::vector<std::int64_t>{static_cast<std::int64_t>(at / 11 + 1)});
    EXPECT_TRUE(m_messages.Texts.empty());
}

TEST_F(ScanFileTest, LastLineOfALargeFileWithoutLineFeed) {
    const std::string content = NumberedLines(7000) + "tail needle";
    EXPECT_EQ(Search(content, "needle", 0), 1);
    EXPECT_EQ(Lines(content, "needle", 0), 1);
    EXPECT_EQ(LineNumbers(), std::vector<std::int64_t>{7001});
    EXPECT_EQ(m_scanner.LineNumber, 7001);
}

TEST_F(ScanFileTest, LargeFileWithoutLineFeedIsNotText) {
    const std::string path = m_tree.Write("big.bin", std::string(70000, 'x') + "needle");
    EXPECT_EQ(ScanFile(m_scanner, path, "needle", 0), 0);
    EXPECT_EQ(m_messages.Texts,
              std::vector<std::string>{path + ": Not a text file.\n Search not possible!"});
}

// A line feed or an escape in the file's name is shown escaped: the message keeps its lines.
TEST_F(ScanFileTest, MessagesShowNamesEscaped) {
    const std::string path = m_tree.Write("two\nlines\x1b[2J.bin", std::string(70000, 'x'));
    EXPECT_EQ(ScanFile(m_scanner, path, "needle", 0), 0);
    EXPECT_EQ(m_messages.Texts,
              std::vector<std::string>{m_tree.Path("two\\nlines\\x1b[2J.bin") +
                                       ": Not a text file.\n Search not possible!"});
}

TEST_F(ScanFileTest, LongIncompleteLineIsReadAgain) {
    // The first read ends 300 bytes into a line that holds the text across the cut.
    std::string content(limits::TextBufferSize - 300, 'a');
    content[content.size() - 1] = '\n';
    content += std::string(150, 'b') + "needle" + std::string(200, 'c') + "\n";
    const std::string path = m_tree.Write("long.txt", content);
    EXPECT_EQ(ScanFile(m_scanner, path, "needle", 0), 1);
    EXPECT_EQ(Lines(content, "needle", 0), 1);
}

// The long-line warning says that Line List entries are cut: it is given where a Line List is
// built, once for a file however many of its lines are long, and never by a search.
TEST_F(ScanFileTest, LongLinesAreWarnedOfOnceAndOnlyForALineList) {
    std::string content;
    for (int i = 0; i < 20; ++i) content += std::string(320, 'a') + "x\n";
    m_scanner.ChunkSize = 600;  // every read ends in the middle of a 322-byte line
    EXPECT_EQ(Search(content, "x", 0), 1);
    EXPECT_EQ(Search(content, "absent", 0), 0);
    EXPECT_TRUE(m_messages.Texts.empty());
    EXPECT_EQ(Lines(content, "x", 0), 20);
    EXPECT_EQ(m_messages.Texts,
              std::vector<std::string>{m_tree.Path("f.txt") + ": Lines longer than 253!\n"
                                                              "Lines will be truncated!"});
}

// A name that is not a regular file is not opened for reading: a FIFO would block forever.
TEST_F(ScanFileTest, OnlyRegularFilesAreScanned) {
    const std::string fifo = m_tree.Fifo("pipe.txt");
    m_tree.Symlink(fifo, "link.txt");
    for (const std::string& path : {fifo, m_tree.Path("link.txt"), m_tree.Root()})
        EXPECT_EQ(ScanFile(m_scanner, path, "x", 0), 0) << path;
    EXPECT_TRUE(m_messages.Texts.empty());
}

// Asked to stop, a scan ends at once with what it counted, whatever the pattern.
TEST_F(ScanFileTest, InterruptEndsAScan) {
    class StopAtOnce : public StopCheck {
      protected:
        bool StopNow() override { return true; }
    } stop;
    m_scanner.Interrupt = &stop;
    // Quadratic without the stop: every x starts a run to the end of the line.
    const std::string line = std::string(60000, 'x') + "\n";
    EXPECT_EQ(Search(line, "x?*[!~]*~", TextRegular), 0);
    EXPECT_TRUE(m_scanner.Interrupted);
    // A plain text in a large file is stopped between reads.
    EXPECT_EQ(Search(NumberedLines(200000), "absent", 0), 0);
    EXPECT_TRUE(m_scanner.Interrupted);
    m_scanner.Interrupt = nullptr;
    EXPECT_EQ(Search("xab~\n", "x?*[!~]*~", TextRegular), 1);
    EXPECT_FALSE(m_scanner.Interrupted);
}

TEST_F(ScanFileTest, LineNumbersAcrossChunks) {
    std::string content = NumberedLines(20000);  // 220000 bytes: four reads
    std::vector<std::int64_t> expected;
    for (int line : {1, 5585, 5586, 11170, 16000, 20000}) {
        content.replace(static_cast<std::size_t>(line - 1) * 11, 4, "LINE");
        expected.push_back(line);
    }
    EXPECT_EQ(Lines(content, "LINE", TextCase), 6);
    EXPECT_EQ(LineNumbers(), expected);
    EXPECT_EQ(m_scanner.LineNumber, 20001);  // the empty line after the last line feed
}

// Whatever the read size, as long as lines fit into it, the entries are the same.
TEST_F(ScanFileTest, EntriesDoNotDependOnTheReadSize) {
    const std::string content = "ab\nxxab\r\nabab\n\nzab" + NumberedLines(30) + "ab";
    Lines(content, "ab", 0);
    const auto whole = m_list.Entries;
    ASSERT_EQ(whole.size(), 6u);
    for (std::size_t size = 24; size < 200; size += 7) {
        m_scanner.ChunkSize = size;
        Lines(content, "ab", 0);
        ASSERT_EQ(m_list.Entries.size(), whole.size()) << size;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(m_list.Entries[i].Text, whole[i].Text) << size;
            EXPECT_EQ(m_list.Entries[i].Item.Line, whole[i].Item.Line) << size;
            EXPECT_EQ(m_list.Entries[i].Item.Column, whole[i].Item.Column) << size;
        }
    }
}

TEST_F(ScanFileTest, RegularOccurrenceAtALineStartBelongsToThatLine) {
    EXPECT_EQ(Lines("abc\nx\nabcd\n", "^abc", TextRegular), 2);
    ASSERT_EQ(m_list.Entries.size(), 2u);
    EXPECT_EQ(m_list.Entries[0].Text, " 00001: abc");
    EXPECT_EQ(m_list.Entries[1].Text, " 00003: abcd");
    const LineListItem item = m_list.Entries[1].Item;
    EXPECT_EQ(item.Line, 3);
    EXPECT_EQ(item.Column, 0);
    EXPECT_EQ(item.Length, 3);
}

TEST_F(ScanFileTest, LineFeedEndingAChunkBeginsNoOccurrence) {
    // '^' alone is the line feed: one occurrence per line, none for the scanner's own.
    EXPECT_EQ(Lines("a\nb\nc", "^", TextRegular), 3);
    EXPECT_EQ(LineNumbers(), (std::vector<std::int64_t>{1, 2, 3}));
    m_scanner.ChunkSize = 4;
    EXPECT_EQ(Lines("a\nb\nc\nd\ne\n", "^", TextRegular), 6);
    EXPECT_EQ(LineNumbers(), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    // Empty lines: each occurrence is the line feed before its own line.
    m_scanner.ChunkSize = limits::TextBufferSize;
    EXPECT_EQ(Lines("\n\nx\n", "^", TextRegular), 4);
    EXPECT_EQ(LineNumbers(), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(m_list.Entries[2].Text, " 00003: x");
    EXPECT_EQ(m_list.Entries[0].Item.Length, 0);
}

TEST_F(ScanFileTest, LineListFullAtThe1001stOccurrence) {
    std::string content;
    for (int i = 0; i < 1001; ++i) content += "x\n";
    Lines(content, "x", 0);
    EXPECT_EQ(m_list.Entries.size(), 1000u);
    EXPECT_EQ(m_messages.Texts, std::vector<std::string>{"Line List full!"});
    EXPECT_TRUE(m_scanner.Stop);
}

TEST_F(ScanFileTest, RefusedEntryStopsTheScan) {
    m_list.RefuseFrom = 2;
    Lines("x\nx\nx\nx\n", "x", 0);
    EXPECT_EQ(m_list.Entries.size(), 2u);
    EXPECT_EQ(m_messages.Texts, std::vector<std::string>{"Out of memory! Line List incomplete."});
}

// A UTF-8 text as a file in encoding, with the encoding's byte-order mark.
std::string Encoded(std::string_view utf8, TextEncoding encoding) {
    std::string body;
    EXPECT_TRUE(ConvertUtf8(utf8, encoding, body));
    return std::string(ByteOrderMarkOf(encoding)) + body;
}

// The UTF-16 units of a UTF-8 text.
std::int64_t Units(std::string_view utf8) {
    std::string wide;
    EXPECT_TRUE(ConvertUtf8(utf8, TextEncoding::Utf16Le, wide));
    return static_cast<std::int64_t>(wide.size() / 2);
}

// A UTF-16 file is searched as its text: the occurrences, line numbers and entry texts (in UTF-8)
// of its UTF-8 twin, with columns and lengths in its own bytes, for any read size that lines fit
// into, both byte orders, every option.
TEST_F(ScanFileTest, Utf16FilesAreSearchedAsTheirText) {
    const std::string pieces[] = {
        "needle",       "NEEDLE",           "ne", "edle", " ", "x", "\t", "\xC3\xA9",
        "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\n", "\r\n", "."};
    const struct {
        const char* Text;
        int Options;
    } searches[] = {{"needle", 0},
                    {"needle", TextCase},
                    {"needle", TextWord},
                    {"n?edle", TextRegular},
                    {"^needle", TextRegular},
                    {"e\xE2\x82\xAC", 0},
                    {"[!x]@", TextRegular},
                    {"\xC3\xA9?\xC3\xA9", TextRegular}};
    std::mt19937 rng(11);
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        std::string utf8;
        for (std::size_t n = rng() % 40; n > 0; --n) utf8 += pieces[rng() % std::size(pieces)];
        const TextEncoding encoding = round % 2 ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        const std::string wide = Encoded(utf8, encoding);
        for (const auto& search : searches) {
            {
                // Whole files, and reads that cut them between lines.
                m_scanner.ChunkSize = round % 3 == 0 ? std::size_t{61440} : std::size_t{1001};
                const std::int64_t count = Lines(utf8, search.Text, search.Options);
                const auto twin = m_list.Entries;
                const std::int64_t lines = m_scanner.LineNumber;
                ASSERT_EQ(Lines(wide, search.Text, search.Options), count) << utf8;
                ASSERT_EQ(m_scanner.LineNumber, lines);
                ASSERT_EQ(m_list.Entries.size(), twin.size());
                for (std::size_t i = 0; i < twin.size(); ++i) {
                    const LineListItem& item = twin[i].Item;
                    const std::size_t lineStart = ByteOffsetOfLine(utf8, {}, item.Line);
                    const std::string_view line = std::string_view(utf8).substr(lineStart);
                    const auto column = static_cast<std::size_t>(item.Column);
                    const auto length = static_cast<std::size_t>(item.Length);
                    EXPECT_EQ(m_list.Entries[i].Text, twin[i].Text);
                    EXPECT_EQ(m_list.Entries[i].Item.Line, item.Line);
                    EXPECT_EQ(m_list.Entries[i].Item.Column, 2 * Units(line.substr(0, column)));
                    EXPECT_EQ(m_list.Entries[i].Item.Length,
                              2 * Units(line.substr(column, length)));
                }
                m_scanner.Mode = ScanMode::Search;
                ASSERT_EQ(Search(wide, search.Text, search.Options) > 0, count > 0);
                found += count > 0;
            }
        }
    }
    EXPECT_GT(found, 100);
    EXPECT_TRUE(m_messages.Texts.empty());
}

// The reads of a UTF-16 file keep to its units: a line feed is a unit, not a byte 10 of another
// one; a full read without a line feed unit is no text; a NUL unit ends the text of its chunk as
// a 0 byte does; a last odd byte is a unit cut short; a file of nothing but its mark is empty.
TEST_F(ScanFileTest, Utf16ReadsKeepToItsUnits) {
    const auto LE = TextEncoding::Utf16Le;
    // U+0A0D is the bytes 0D 0A in UTF-16 LE: neither a line feed nor a CR LF.
    EXPECT_EQ(Lines(Encoded("\xE0\xA8\x8D needle\nneedle", LE), "needle", 0), 2);
    EXPECT_EQ(LineNumbers(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(m_list.Entries[0].Item.Column, 4);
    // The last line of a file larger than a read, and a line across the first read's end.
    m_scanner.ChunkSize = 64;
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(Lines(Encoded(lines + "needle", LE), "needle", 0), 1);
    EXPECT_EQ(LineNumbers(), std::vector<std::int64_t>{21});
    EXPECT_EQ(Lines(Encoded(lines + "Line 5 needle\n" + lines, LE), "5 needle", 0), 1);
    EXPECT_EQ(LineNumbers(), std::vector<std::int64_t>{21});
    EXPECT_TRUE(m_messages.Texts.empty());
    EXPECT_EQ(Search(Encoded(std::string(40, 'x') + "needle", LE), "needle", 0), 0);
    EXPECT_EQ(m_messages.Texts,
              std::vector<std::string>{m_tree.Path("f.txt") + ": Not a text file.\n Search not "
                                                              "possible!"});
    m_messages.Texts.clear();
    m_scanner.ChunkSize = limits::TextBufferSize;
    m_scanner.Mode = ScanMode::Search;
    EXPECT_EQ(Search(Encoded(std::string("x\0needle", 8), LE), "needle", 0), 0);
    EXPECT_EQ(Search(Encoded(std::string("needle\0x", 8), LE), "needle", 0), 1);
    EXPECT_EQ(Search("\xFF\xFE"
                     "n\0e\0e\0d\0l\0e\0x"s,
                     "needle", 0),
              1);
    EXPECT_EQ(Search("\xFF\xFE", "needle", 0), 0);
    EXPECT_EQ(Lines("\xFF\xFE", "^", TextRegular), Lines("", "^", TextRegular));
    EXPECT_TRUE(m_messages.Texts.empty());
}

// A file without a mark is UTF-8 or windows-1252, so a text beyond ASCII is looked for in both
// forms; a file whose mark says UTF-8 or UTF-16 is searched in its own form only.
TEST_F(ScanFileTest, TextsBeyondAsciiInWindows1252Files) {
    struct Case {
        std::string Content;
        const char* Text;
        int Options;
        std::int64_t Count;
    };
    const Case cases[] = {
        {"caf\xE9 au lait\n", "caf\xC3\xA9", 0, 1},
        {"caf\xC3\xA9 au lait\n", "caf\xC3\xA9", 0, 1},
        {"CAF\xE9\n", "caf\xC3\xA9", 0, 1},  // ASCII letters fold
        {"caf\xC9\n", "caf\xC3\xA9", 0, 0},  // others match exactly
        {"5 \x80\n", "\xE2\x82\xAC", 0, 1},  // the euro sign is 0x80
        {"\x93quoted\x94\n", "\xE2\x80\x9Cquoted\xE2\x80\x9D", TextWord, 1},
        {"x\x92y\n", "\xE2\x86\x92", 0, 0},  // windows-1252 has no arrow
        {"caf\xE8 caf\xE9\n", "caf[\xC3\xA8\xC3\xA9]", TextRegular, 1},
        {"\xEF\xBB\xBF"
         "caf\xE9\n",
         "caf\xC3\xA9", 0, 0},  // the mark says UTF-8
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\n",
         "caf\xC3\xA9", 0, 1},
        {"\xFF\xFE"
         "c\0a\0f\0\xE9\0"s,
         "caf\xC3\xA9", 0, 1},
        {"\xFF\xFE"
         "c\0a\0f\0\xC3\0\xA9\0"s,
         "caf\xC3\xA9", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Search(c.Content, c.Text, c.Options), c.Count) << c.Text << " in " << c.Content;
    }
    // Both forms in one file: every occurrence, in file order.
    EXPECT_EQ(Lines("caf\xE9 x caf\xC3\xA9\nnone\ncaf\xC3\xA9\xE9 caf\xE9\n", "caf\xC3\xA9", 0), 4);
    std::vector<std::int64_t> columns;
    for (const auto& e : m_list.Entries) columns.push_back(e.Item.Column);
    EXPECT_EQ(columns, (std::vector<std::int64_t>{0, 7, 0, 7}));
    EXPECT_EQ(LineNumbers(), (std::vector<std::int64_t>{1, 1, 3, 3}));
    EXPECT_EQ(m_list.Entries[1].Item.Length, 5);
    EXPECT_EQ(m_list.Entries[3].Item.Length, 4);
    EXPECT_TRUE(m_messages.Texts.empty());
}

// The mark of a UTF-8 file is no text: the first line begins after it.
TEST_F(ScanFileTest, AUtf8MarkIsNoText) {
    EXPECT_EQ(Lines("\xEF\xBB\xBFneedle\r\nneedle", "^needle", TextRegular | TextWord), 2);
    ASSERT_EQ(m_list.Entries.size(), 2u);
    EXPECT_EQ(m_list.Entries[0].Text, " 00001: needle");
    EXPECT_EQ(m_list.Entries[0].Item.Column, 0);
    EXPECT_EQ(m_list.Entries[0].Item.Length, 6);
    EXPECT_EQ(m_scanner.LineNumber, 2);
    EXPECT_EQ(Lines("\xEF\xBB\xBF", "x", 0), 0);
}

class ContextTest : public ScanFileTest {
  protected:
    Pane m_pane;
    std::string Show(const std::string& content, std::int64_t first, std::int64_t count,
                     std::int64_t selected, std::int64_t column = 5, std::int64_t length = 5) {
        m_scanner.Mode = ScanMode::Context;
        m_scanner.FileViewExists = true;
        m_scanner.EditView = &m_pane;
        m_scanner.Context = {first, count, selected, column, length};
        m_pane = Pane{};
        ScanFile(m_scanner, m_tree.Write("f.txt", content), "\n", TextCase);
        return m_pane.Text;
    }
};

std::string LinesFrom(int first, int count) {
    const std::string all = NumberedLines(first + count - 1);
    return all.substr(static_cast<std::size_t>(first - 1) * 11);
}

TEST_F(ContextTest, WindowAnywhereInALargeFile) {
    const std::string content = NumberedLines(10000);
    // At the start, across the first read's end, and in a later read.
    for (int first : {1, 5580, 5585, 8000}) {
        EXPECT_EQ(Show(content, first, 11, first + 5), LinesFrom(first, 11)) << first;
        char selected[16];
        std::snprintf(selected, sizeof selected, "%05d", first + 5);
        EXPECT_EQ(m_pane.Selected, selected) << first;
    }
    // Near the end: shown up to the file's last line, without the scanner's line feed.
    EXPECT_EQ(Show(content + "end", 9995, 20, 10001), LinesFrom(9995, 6) + "end");
    EXPECT_TRUE(m_messages.Texts.empty());
}

// The window of a UTF-16 file is its own bytes of those lines, with the entry's column and
// length, which count those bytes, selected.
TEST_F(ContextTest, AWindowOfAUtf16File) {
    for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const std::string content = Encoded(NumberedLines(10000), encoding);
        for (int first : {1, 2790, 5000}) {
            EXPECT_EQ(Show(content, first, 3, first + 1, 10, 10),
                      Encoded(LinesFrom(first, 3), encoding).substr(2))
                << first;
            char selected[16];
            std::snprintf(selected, sizeof selected, "%05d", first + 1);
            EXPECT_EQ(m_pane.Selected, Encoded(selected, encoding).substr(2)) << first;
            EXPECT_EQ(m_pane.Encoding, encoding);
        }
    }
    EXPECT_EQ(Show("\xEF\xBB\xBF" + NumberedLines(3), 1, 2, 1), LinesFrom(1, 2));
    EXPECT_EQ(m_pane.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(Show(NumberedLines(3), 1, 2, 1), LinesFrom(1, 2));
    EXPECT_EQ(m_pane.Encoding, std::nullopt);
    EXPECT_TRUE(m_messages.Texts.empty());
}

TEST_F(ContextTest, WindowLargerThanAReadShowsTheCompleteLines) {
    m_scanner.ChunkSize = 64;
    const std::string content = NumberedLines(100);
    EXPECT_EQ(Show(content, 20, 10, 21), LinesFrom(20, 5));  // 5 whole lines fit into 64 bytes
    for (int first = 1; first <= 96; ++first) {
        ASSERT_EQ(Show(content, first, 3, first), LinesFrom(first, 3)) << first;
    }
}

// What a search-mode scan gives: its count and its messages.
struct Outcome {
    std::int64_t Count = 0;
    std::vector<std::string> Messages;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << o.Count;
    for (const std::string& m : o.Messages) out << " [" << m << "]";
    return out;
}

// The same search of one file read on one thread, read from its map, and split across threads,
// in chunks of Chunk bytes: ranges of 32 chunks, 2048 bytes.
class SplitTest : public ::testing::Test {
  protected:
    static constexpr std::size_t Chunk = 64;
    static constexpr std::size_t Range = SplitScan::RangeChunks * Chunk;

    Outcome OneThread(const std::string& path, const std::string& text, int options, bool map) {
        Messages messages;
        Scanner scanner;
        scanner.Errors = &messages;
        scanner.ChunkSize = Chunk;
        scanner.MapLargeFiles = map;
        const std::int64_t count = ScanFile(scanner, path, text, options);
        return {count, messages.Texts};
    }

    Outcome Split(const std::string& path, const std::string& text, int options, int threads) {
        RegularFile file = OpenRegularFile(path);
        Messages messages;
        Scanner owner;
        owner.Errors = &messages;
        owner.ChunkSize = Chunk;
        SplitScan split(file.Fd.Get(), file.Size, text, options, Chunk);
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i)
            helpers.emplace_back([&split] {
                Scanner helper;
                helper.ChunkSize = Chunk;
                while (split.SearchNextRange(helper)) {
                }
            });
        while (split.SearchNextRange(owner)) {
        }
        split.AwaitRanges();
        for (std::thread& helper : helpers) helper.join();
        const std::int64_t count =
            FinishSplitScan(owner, split, file.Fd.Get(), file.Size, path, text, options);
        return {count, messages.Texts};
    }

    TempTree m_tree;
};

// A change to the numbered lines: bytes written over them at an offset from a position.
struct Change {
    int Offset;
    std::string Bytes;
};

// Hits, 0 bytes before hits, and lines too long for a chunk (line feeds overwritten), at and
// around every range boundary, in files whose lines start at the boundaries or between them:
// the split gives what one thread gives, however many threads search the ranges.
TEST_F(SplitTest, GivesTheOneThreadAnswerAroundEveryRangeBoundary) {
    const std::string needle = "NeEdLe";
    const std::string nul(1, '\0');
    const std::string longLine(Chunk, 'x');
    struct Case {
        std::vector<Change> Changes;
        std::vector<int> Options;
    };
    const std::vector<Case> cases = {
        {{{0, needle}}, {0, TextCase, TextWord}},
        {{{0, "needle"}}, {TextCase, TextWord | TextCase}},
        {{{0, nul}, {3, needle}}, {0}},
        {{{0, nul}, {40, needle}}, {0}},
        {{{0, nul}, {70, needle}}, {0}},
        {{{-70, needle}, {0, nul}, {5, needle}}, {0}},
        {{{0, longLine.substr(1)}}, {0}},
        {{{0, longLine}}, {0}},
        {{{0, longLine + "y"}, {80, needle}}, {0}},
        {{{0, longLine + longLine}, {-30, needle}}, {0}},
        {{{0, longLine + longLine}, {200, needle}}, {0, TextWord}},
    };
    const int offsets[] = {-66, -65, -64, -63, -12, -11, -6, -3, -2, -1, 0,
                           1,   2,   3,   5,   10,  11,  12, 63, 64, 65};
    int compared = 0;
    for (const char* head : {"", "x\n"}) {  // the boundaries between lines, or at line starts
        const std::string lines = head + NumberedLines(600);
        for (std::size_t boundary = Range; boundary < lines.size(); boundary += Range) {
            for (int offset : offsets) {
                for (const Case& c : cases) {
                    std::string content = lines;
                    for (const Change& change : c.Changes) {
                        const std::size_t at = boundary + offset + change.Offset;
                        content.replace(at, std::min(change.Bytes.size(), content.size() - at),
                                        change.Bytes);
                    }
                    const std::string path = m_tree.Write("f.txt", content);
                    for (int options : c.Options) {
                        const Outcome read = OneThread(path, "needle", options, false);
                        const std::string where = "boundary " + std::to_string(boundary) +
                                                  ", offset " + std::to_string(offset) +
                                                  ", options " + std::to_string(options);
                        ASSERT_EQ(OneThread(path, "needle", options, true), read) << where;
                        ASSERT_EQ(Split(path, "needle", options, 1), read) << where;
                        if (++compared % 5 == 0) {
                            ASSERT_EQ(Split(path, "needle", options, 3), read) << where;
                        }
                    }
                }
            }
        }
    }
}

// Whole files: without any line feed, a hit in the last line without one, a long last line.
TEST_F(SplitTest, GivesTheOneThreadAnswerForWholeFiles) {
    const std::string lines = NumberedLines(600);
    const std::string contents[] = {
        std::string(3 * Range, 'x'),
        lines + "needle",
        lines + std::string(Chunk, 'x') + "needle",
        std::string(Chunk - 1, 'x') + "\n" + lines,
        "needle" + std::string(3 * Range, 'x'),
        lines.substr(0, Range - 20) + std::string(Range + 2 * Chunk, 'x') + "\nneedle\n",
        // A file with a mark is searched by the one-thread scan, after its mark.
        Encoded(lines + "needle", TextEncoding::Utf16Le),
        Encoded(lines + "needle", TextEncoding::Utf16Be),
        "\xEF\xBB\xBF" + lines + "needle",
    };
    for (const std::string& content : contents) {
        const std::string path = m_tree.Write("f.txt", content);
        const Outcome read = OneThread(path, "needle", 0, false);
        if (DetectByteOrderMark(content).Length != 0) {
            EXPECT_EQ(read, (Outcome{1, {}}));
        }
        EXPECT_EQ(OneThread(path, "needle", 0, true), read) << content.size();
        for (int threads : {1, 4}) EXPECT_EQ(Split(path, "needle", 0, threads), read);
    }
}

// A file's bytes scanned in memory (as the scanning threads' batches hold them), and a file
// read first without its size (as one thread reads a candidate), give what reads of the sized
// file give, messages included: whole files, files a byte either side of the chunk and of the
// first read, lines too long for a chunk, a hit in the last line.
TEST_F(ScanFileTest, BytesInMemoryAndAFirstReadGiveWhatReadsGive) {
    const std::string lines = NumberedLines(20);  // 220 bytes
    struct Case {
        std::string Content;
        const char* Text;
    };
    std::vector<Case> cases = {
        {"", "line"},
        {"needle", "needle"},
        {lines + "the needle", "needle"},
        {lines, "needle"},
        {std::string(63, 'x') + "\nneedle\n", "needle"},  // exactly one chunk and one byte more
        {std::string(64, 'x') + "needle\n", "needle"},    // no line feed within a chunk
        {lines + std::string(100, 'y') + "\n" + lines + "NEEDLE", "needle"},
        {lines.substr(0, 62) + "\n", "line 00005"},  // 63 bytes: the chunk and a byte
        {lines.substr(0, 64), "00006"},
        {lines.substr(0, 65), "00006"},
        {lines.substr(0, 66), "00006"},
    };
    m_scanner.ChunkSize = 64;
    for (const Case& c : cases) {
        const std::string path = m_tree.Write("f.txt", c.Content);
        m_messages.Texts.clear();
        const std::int64_t read = ScanFile(m_scanner, path, c.Text, 0);
        const std::vector<std::string> readMessages = m_messages.Texts;

        m_messages.Texts.clear();
        std::string bytes = "\n" + c.Content + "  ";
        EXPECT_EQ(ScanFileBytes(m_scanner, bytes.data() + 1, c.Content.size(), path, c.Text, 0),
                  read)
            << c.Content;
        EXPECT_EQ(m_messages.Texts, readMessages) << c.Content;

        m_messages.Texts.clear();
        RegularFile file = OpenRegularFile(path);
        bool whole = false;
        const ssize_t got = ReadFirstChunk(m_scanner, file.Fd.Get(), whole);
        ASSERT_GE(got, 0);
        EXPECT_EQ(whole, c.Content.size() < 64 + 2)
            << c.Content;  // a chunk and two bytes asked for
        const std::int64_t first =
            whole ? ScanFirstChunk(m_scanner, static_cast<std::size_t>(got), path, c.Text, 0)
                  : ScanOpenFile(m_scanner, file.Fd.Get(), file.Size, path, c.Text, 0,
                                 static_cast<std::size_t>(got));
        EXPECT_EQ(first, read) << c.Content;
        EXPECT_EQ(m_messages.Texts, readMessages) << c.Content;
    }
}

// Regular patterns and texts with a line feed depend on where chunks are cut: they are not split.
TEST(SplitScanChoice, OnlyPlainTextsWithoutALineFeedInLargeFiles) {
    const std::uint64_t large = 2 * SplitScan::RangeChunks * limits::TextBufferSize;
    EXPECT_TRUE(SplitScan::Splits(large, "needle", TextCase | TextWord, limits::TextBufferSize));
    EXPECT_TRUE(SplitScan::Splits(large, std::string("a\0\nb", 4), 0, limits::TextBufferSize));
    EXPECT_FALSE(SplitScan::Splits(large - 1, "needle", 0, limits::TextBufferSize));
    EXPECT_FALSE(SplitScan::Splits(large, "need*", TextRegular, limits::TextBufferSize));
    EXPECT_FALSE(SplitScan::Splits(large, "a\nb", 0, limits::TextBufferSize));
    EXPECT_FALSE(SplitScan::Splits(large, "", 0, limits::TextBufferSize));
    // A text beyond ASCII is also looked for in its windows-1252 form.
    EXPECT_FALSE(SplitScan::Splits(large, "caf\xC3\xA9", 0, limits::TextBufferSize));
}

// A file cut short while it is searched from its map: the scan reads it again and gives what
// the file now holds, and the process lives on.
TEST_F(ScanFileTest, AFileThatShrinksWhileMappedIsReadAgain) {
    class CutShort : public StopCheck {
      public:
        std::string Path;
        off_t To = 0;

      protected:
        bool StopNow() override {
            if (!Path.empty()) {
                EXPECT_EQ(truncate(Path.c_str(), To), 0);
            }
            Path.clear();
            return false;
        }
    } cut;
    std::string content = NumberedLines(400000);  // 4.4 MB: read from its map
    content.replace(content.size() - 20, 6, "needle");
    const std::string path = m_tree.Write("f.txt", content);
    m_scanner.Interrupt = &cut;
    for (off_t to : {off_t{3000000}, off_t{0}}) {
        m_tree.Write("f.txt", content);
        cut.Path = path;
        cut.To = to;
        EXPECT_EQ(ScanFile(m_scanner, path, "needle", 0), 0);
        EXPECT_TRUE(cut.Path.empty());
    }
    // Cut by another thread at any moment, again and again.
    m_scanner.Interrupt = nullptr;
    m_tree.Write("f.txt", content);
    std::atomic<bool> done = false;
    std::thread cutter([&] {
        // The file is always a part of content from its start: cut, then written out again.
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        constexpr std::size_t Kept = 1000000;
        while (!done) {
            EXPECT_EQ(ftruncate(fd, Kept), 0);
            std::this_thread::yield();
            EXPECT_EQ(pwrite(fd, content.data() + Kept, content.size() - Kept, Kept),
                      static_cast<ssize_t>(content.size() - Kept));
        }
        close(fd);
    });
    for (int i = 0; i < 40; ++i) {
        const std::int64_t count = ScanFile(m_scanner, path, "needle", 0);
        EXPECT_TRUE(count == 0 || count == 1);
    }
    done = true;
    cutter.join();
    EXPECT_TRUE(m_messages.Texts.empty());
}

}  // namespace
