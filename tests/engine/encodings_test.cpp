// Every text file in its own encoding, over the fixtures of support/encoding_fixtures.h: a
// search finds exactly the files that hold the text (the scanner, and vaskor-find over the
// whole directory), the Line List has the right lines, texts and positions, and a file read
// for the editor and written back unchanged is byte for byte what it was. Replace All Files
// over the same fixtures is in replaceall_test.cpp, the windows' side in the GUI tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "base/limits.h"
#include "platform/editfile.h"
#include "platform/textfile.h"
#include "search/criteria.h"
#include "search/scanner.h"
#include "support/encoding_fixtures.h"
#include "support/temp_tree.h"
#include "support/tool_run.h"

namespace {

using fixtures::EncodingFixture;

class Quiet : public ErrorReporter {
  public:
    std::vector<std::string> Texts;
    void ReportError(const std::string& text) override { Texts.push_back(text); }
};

// The fixtures written into one directory.
struct FixtureTree {
    FixtureTree() : Files(fixtures::EncodingFixtures()) {
        for (const EncodingFixture& f : Files) Tree.Write(f.Name, f.Bytes);
    }
    std::vector<EncodingFixture> Files;
    TempTree Tree;
};

struct SearchCase {
    const char* Text;
    int Options;
    std::function<bool(const EncodingFixture&)> Holds;
};

std::vector<SearchCase> SearchCases() {
    // The files with a text whose form is one of forms; every file with a text for none.
    const auto in = [](std::set<std::string> forms) {
        return [forms](const EncodingFixture& f) {
            return !f.MarkOnly() && (forms.empty() || forms.count(f.Form) != 0);
        };
    };
    const auto none = [](const EncodingFixture&) { return false; };
    const std::set<std::string> unicode = {"utf8", "utf8-mark", "utf16le", "utf16be"};
    std::set<std::string> euro = unicode;
    euro.insert("cp1252");
    return {
        {"needle", 0, in({})},
        {"NEEDLE", 0, in({})},  // ASCII letters fold
        {"NEEDLE", TextCase, none},
        {"caf\xC3\xA9", 0, in({})},  // in every form, windows-1252 and Latin-1 too
        {"CAF\xC3\xA9", 0, in({})},
        {"caf\xC3\x89", 0, none},  // É is not é
        {"5 \xE2\x82\xAC", 0, in(euro)},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", TextWord, in(euro)},
        {"\xE2\x86\x92 needle", 0, in(unicode)},
        {"na\xC3\xAFve", 0, in({"latin1"})},
        {"needle$", TextRegular,  // "$" is the CR of a CR LF line end
         [](const EncodingFixture& f) { return !f.MarkOnly() && f.End == fixtures::Ending::CrLf; }},
        {"^plain l?ne", TextRegular, in({})},
        // A set of bytes: that of the windows-1252 form holds the one byte of é, that of UTF-8
        // the first byte of é.
        {"caf[\xC3\xA9\xC3\xA8]", TextRegular, in({})},
        {"caf[\xC3\xA8]", TextRegular, in(unicode)},
    };
}

TEST(Encodings, SearchFindsExactlyTheFilesThatHoldTheText) {
    FixtureTree fixtures;
    Quiet quiet;
    Scanner scanner;
    scanner.Errors = &quiet;
    for (const SearchCase& c : SearchCases()) {
        for (const EncodingFixture& f : fixtures.Files) {
            EXPECT_EQ(ScanFile(scanner, fixtures.Tree.Path(f.Name), c.Text, c.Options) > 0,
                      c.Holds(f))
                << c.Text << " in " << f.Name;
        }
    }
    EXPECT_TRUE(quiet.Texts.empty());
}

// The built vaskor-find with args, an empty settings directory and the C locale.
ToolRun VaskorFind(std::vector<std::string> args) {
    const char* tool = std::getenv("VASKOR_FIND");
    EXPECT_NE(tool, nullptr) << "VASKOR_FIND names the built tool";
    TempTree config;
    ToolCall call;
    call.Args = std::move(args);
    call.Env = {"XDG_CONFIG_HOME=" + config.Root(), "XDG_STATE_HOME=" + config.Path("state"),
                "LC_ALL=C"};
    return RunTool(tool ? tool : "", call);
}

// vaskor-find lists the same files, on one thread and on many.
TEST(Encodings, VaskorFindListsTheSameFiles) {
    FixtureTree fixtures;
    for (const SearchCase& c : SearchCases()) {
        std::set<std::string> expected;
        for (const EncodingFixture& f : fixtures.Files)
            if (c.Holds(f)) expected.insert(fixtures.Tree.Path(f.Name));
        for (const char* jobs : {"1", "8"}) {
            std::vector<std::string> args = {"--paths", "--jobs", jobs, "-d", fixtures.Tree.Root(),
                                             "-s",      c.Text};
            if (c.Options & TextCase) args.push_back("-c");
            if (c.Options & TextWord) args.push_back("-w");
            if (c.Options & TextRegular) args.push_back("-g");
            args.push_back("*.txt");
            const ToolRun run = VaskorFind(args);
            ASSERT_EQ(run.Status, 0) << run.Err;
            std::set<std::string> listed;
            for (std::size_t at = 0, lf; (lf = run.Out.find('\n', at)) != std::string::npos;
                 at = lf + 1)
                listed.insert(run.Out.substr(at, lf - at));
            EXPECT_EQ(listed, expected) << c.Text << " with --jobs " << jobs;
            EXPECT_EQ(run.Err, "");
        }
    }
}

std::u16string Entry(int line, const std::u16string& text) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, " %05d: ", line);
    return std::u16string(prefix, prefix + 8) + text;
}

// The Line List of "needle": lines 1 and 3, their texts shown as the file's own, the column
// and length in bytes of the file; a UTF-16 file's entries are UTF-8.
TEST(Encodings, TheLineListShowsTheLinesOfEachFile) {
    FixtureTree fixtures;
    Quiet quiet;
    for (const EncodingFixture& f : fixtures.Files) {
        LineListCollector list;
        Scanner scanner;
        scanner.Errors = &quiet;
        scanner.Mode = ScanMode::LineList;
        scanner.FileViewExists = true;
        scanner.LineList = &list;
        const std::int64_t count = ScanFile(scanner, fixtures.Tree.Path(f.Name), "needle", 0);
        if (f.MarkOnly()) {
            EXPECT_EQ(count, 0) << f.Name;
            continue;
        }
        ASSERT_EQ(count, 2) << f.Name;
        ASSERT_EQ(list.Entries.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const LineListCollector::Entry& e = list.Entries[i];
            const int line = i == 0 ? 1 : 3;
            EXPECT_EQ(e.Item.Line, line) << f.Name;
            EXPECT_EQ(e.Item.Column, f.NeedleColumns[i]) << f.Name;
            EXPECT_EQ(e.Item.Length, f.NeedleLength) << f.Name;
            EXPECT_TRUE(DecodeShownText(e.Text) == Entry(line, f.Shown[line - 1])) << f.Name;
            if (f.Unicode()) {
                EXPECT_TRUE(IsValidUtf8(e.Text)) << f.Name;
            }
        }
        // Each line and its column lead to the occurrence in the file's own bytes.
        const FileText text = DecodeFileText(f.Bytes);
        for (const LineListCollector::Entry& e : list.Entries) {
            const std::size_t at = ByteOffsetOfLine(f.Bytes, text.Format, e.Item.Line) +
                                   static_cast<std::size_t>(e.Item.Column);
            std::string needle;
            ASSERT_EQ(EncodeUtf8Text("needle", text.Format, needle), 1);
            EXPECT_EQ(f.Bytes.substr(at, static_cast<std::size_t>(e.Item.Length)), needle)
                << f.Name;
        }
    }
    EXPECT_TRUE(quiet.Texts.empty());
}

// vaskor-find --lines prints a UTF-16 file's entries as UTF-8, with positions in its bytes.
TEST(Encodings, VaskorFindPrintsUtf16LinesAsUtf8) {
    FixtureTree fixtures;
    const ToolRun run = VaskorFind(
        {"-s", "needle", "--positions", "--lines", fixtures.Tree.Path("utf16be-crlf.txt")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "1:18:12\t 00001: \xE2\x80\x9Cquoted\xE2\x80\x9D needle \xE2\x80\x93 5 "
              "\xE2\x82\xAC\n"
              "3:14:12\t 00003: caf\xC3\xA9 \xE2\x86\x92 needle\nMatches: 2\n");
}

// vaskor-find --replace --yes writes every file in its own encoding, mark and line ends, the
// bytes written by hand for it; a replace text that windows-1252 cannot hold passes those files
// over, each named on standard error, and the status says that not all were replaced.
TEST(Encodings, VaskorFindReplacesInEachFilesOwnForm) {
    for (const bool arrow : {false, true}) {
        FixtureTree fixtures;
        const ToolRun run =
            VaskorFind({"-d", fixtures.Tree.Root(), "-s", "needle", "--replace",
                        arrow ? "\xE2\x86\x92" : "f\xC3\xA9" "e", "--yes", "*.txt"});
        EXPECT_EQ(run.Status, arrow ? 4 : 0) << run.Err;
        for (const EncodingFixture& f : fixtures.Files) {
            EXPECT_EQ(ReadWholeFile(fixtures.Tree.Path(f.Name)), arrow ? f.Arrowed : f.Replaced)
                << f.Name;
            const bool passedOver = arrow && !f.Unicode();
            EXPECT_EQ(run.Err.find(f.Name + " is left as it was.") != std::string::npos,
                      passedOver)
                << f.Name;
        }
    }
}

// Read for the editor and written back unchanged, every fixture is the same bytes; its text is
// its lines in its line ends.
TEST(Encodings, TheEditorsTextWritesBackTheSameBytes) {
    FixtureTree fixtures;
    for (const EncodingFixture& f : fixtures.Files) {
        LoadedFile loaded;
        ASSERT_EQ(LoadEditFile(fixtures.Tree.Path(f.Name), limits::EditorLimit - 1, loaded), 1);
        const FileText text = DecodeFileText(loaded.Bytes);
        EXPECT_TRUE(text.Writable) << f.Name << ": " << text.ReadOnlyReason;
        std::u16string lines;
        for (std::size_t i = 0; i < f.Shown.size(); ++i)
            lines += f.Shown[i] +
                     (i + 1 < f.Shown.size() || f.End != fixtures::Ending::None ? u"\n" : u"");
        EXPECT_TRUE(text.Text == lines) << f.Name;
        EXPECT_EQ(text.Format.LineEnd,
                  f.End == fixtures::Ending::CrLf ? LineEnds::CrLf : LineEnds::Lf);
        std::string back;
        ASSERT_EQ(EncodeFileText(text.Text, text.Format, back), 1);
        EXPECT_EQ(back, f.Bytes) << f.Name;
    }
}

}  // namespace
