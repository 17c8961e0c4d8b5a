// Find and Replace on an edit buffer in memory: the search step in both directions with its
// options and encodings, the Find Next and Replace passes with their questions and messages,
// F3, Replace All without a window, the editor's limit, and the histories.
#include "search/findreplace.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/editfile.h"
#include "search/criteria.h"
#include "search/history.h"
#include "vaskor_ids.h"

namespace {

using namespace std::string_literals;

const TextFormat kUtf8{TextEncoding::Utf8, LineEnds::Lf};
const TextFormat kW1252{TextEncoding::Windows1252, LineEnds::Lf};
const TextFormat kCrLf{TextEncoding::Utf8, LineEnds::CrLf};
const TextFormat kBom8{TextEncoding::Utf8, LineEnds::Lf, true};
const TextFormat kUtf16{TextEncoding::Utf16Le, LineEnds::Lf, true};
const TextFormat kUtf16Be{TextEncoding::Utf16Be, LineEnds::CrLf, true};

// A text's bytes in UTF-16 with its mark, little- or big-endian.
std::string Wide(std::u16string_view text, bool big = false) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        bytes += big ? high : low;
        bytes += big ? low : high;
    }
    return bytes;
}

// Records what the pass did on FileView's side and answers the questions from a script.
class ScriptHost : public FindReplaceHost {
  public:
    void ShowMessage(const std::string& text) override { Log.push_back("message " + text); }
    bool AskYesNo(const std::string& text) override {
        Log.push_back("ask " + text);
        const bool yes = !Answers.empty() && Answers.front();
        if (!Answers.empty()) Answers.pop_front();
        return yes;
    }
    void ReportEditorFull() override { Log.push_back("editor full"); }
    void CloseDialog() override { Log.push_back("close"); }
    void FocusDialog() override { Log.push_back("focus"); }
    void KeepSelection() override { Log.push_back("keep"); }

    std::vector<std::string> Log;
    std::deque<bool> Answers;
};

using Log = std::vector<std::string>;

TextRange Range(std::size_t start, std::size_t end) {
    return {start, end};
}

struct StepCase {
    const char* What;
    std::string Text;
    TextFormat Format;
    std::string Find;
    bool Regular;
    bool MatchCase;
    bool WholeWord;
    bool Down;
    std::size_t Position;
    std::ptrdiff_t Start;  // -1: no hit
    std::size_t End;
};

TEST(SearchStep, FindsWhatTheOptionsAndTheDirectionSay) {
    const StepCase cases[] = {
        {"the last character counts", "abc", kUtf8, "c", false, false, false, true, 0, 2, 3},
        {"whole word skips a part", "foobar foo", kUtf8, "foo", false, false, true, true, 0, 7, 10},
        {"a byte above 127 before is a separator",
         "\xE9"
         "foo",
         kW1252, "foo", false, false, true, true, 0, 1, 4},
        {"and after", "foo\xC3\xA9", kUtf8, "foo", false, false, true, true, 0, 0, 3},
        {"a UTF-8 letter is bytes above 127 too", "caf\xC3\xA9", kUtf8, "caf", false, false, true,
         true, 0, 0, 3},
        {"digits are word characters", "foo1 foo", kUtf8, "foo", false, false, true, true, 0, 5, 8},
        {"case folds ASCII only", "x\xC3\x89T\xC3\xA9", kUtf8, "\xC3\xA9t\xC3\xA9", false, false,
         false, true, 0, -1, 0},
        {"match case", "Foo foo", kUtf8, "foo", false, true, false, true, 0, 4, 7},
        {"found in the file's encoding", "caf\xE9!", kW1252, "\xC3\xA9", false, false, false, true,
         0, 3, 4},
        {"the euro sign of windows-1252", "x\x80y", kW1252, "\xE2\x82\xAC", false, false, false,
         true, 0, 1, 2},
        {"a character windows-1252 lacks is never found", "x\x80y", kW1252, "\xC4\x81", false,
         false, false, true, 0, -1, 0},
        {"UTF-8 with a mark: offsets count the mark",
         "\xEF\xBB\xBF"
         "abc",
         kBom8, "abc", false, false, false, true, 0, 3, 6},
        {"UTF-16: the text found, in the file's bytes", Wide(u"caf\u00E9 caf\u00E9"), kUtf16,
         "\xC3\xA9", false, false, false, true, 9, 18, 20},
        {"UTF-16: ASCII letters fold", Wide(u"xFOO"), kUtf16, "foo", false, false, false, true, 0,
         4, 10},
        {"UTF-16: whole word", Wide(u"foobar foo"), kUtf16, "foo", false, false, true, true, 0, 16,
         22},
        {"UTF-16: ? takes a whole character", Wide(u"caf\u00E9!"), kUtf16, "caf?", true, false,
         false, true, 0, 2, 10},
        {"UTF-16: up", Wide(u"ab ab"), kUtf16, "ab", false, false, false, false, 12, 8, 12},
        {"UTF-16: up, not one ending after Position", Wide(u"ab ab"), kUtf16, "ab", false, false,
         false, false, 11, 2, 6},
        {"UTF-16: ^ on a later line", Wide(u"abc\nabc"), kUtf16, "^abc", true, false, false, true,
         4, 10, 16},
        {"UTF-16 BE: $ before a CR LF", Wide(u"abc\r\nabc", true), kUtf16Be, "c$", true, false,
         false, true, 0, 6, 8},
        {"UTF-16 BE: a character beyond U+FFFF", Wide(u"a\U0001F600b", true), kUtf16Be,
         "\xF0\x9F\x98\x80"
         "b",
         false, false, false, true, 0, 4, 10},
        {"past NUL bytes", "a\0b foo"s, kUtf8, "foo", false, false, false, true, 0, 4, 7},
        {"from Position on", "ab ab", kUtf8, "ab", false, false, false, true, 1, 3, 5},
        {"up: the nearest hit ending at Position", "xxab", kUtf8, "ab", false, false, false, false,
         4, 2, 4},
        {"up: not one ending after it", "ab ab", kUtf8, "ab", false, false, false, false, 4, 0, 2},
        {"up: the character after the hit is consulted", "foo foobar", kUtf8, "foo", false, false,
         true, false, 7, 0, 3},
        {"up, Regular: the last match, not a reversed pattern", "bat boat bt", kUtf8, "b[aeiou]*t",
         true, false, false, false, 11, 4, 8},
        {"up, Regular: a match must end by Position", "bat boat", kUtf8, "b[aeiou]*t", true, false,
         false, false, 7, 0, 3},
        {"^ on the first line, the line feed not taken", "abc\nabc", kUtf8, "^abc", true, false,
         false, true, 0, 0, 3},
        {"^ on a later line", "abc\nabc", kUtf8, "^abc", true, false, false, true, 1, 4, 7},
        {"^ at Position itself", "x\nabc", kUtf8, "^abc", true, false, false, true, 2, 2, 5},
        {"^ up", "abc\nabc", kUtf8, "^abc", true, false, false, false, 7, 4, 7},
        {"^ alone: a line feed of the text", "a\nb", kUtf8, "^", true, false, false, false, 3, 1,
         2},
        {"^ alone: the one before the text is none", "abc", kUtf8, "^", true, false, false, false,
         2, -1, 0},
        {"$ in CR LF: the line break stays out", "abc\r\nx", kCrLf, "c$", true, false, false, true,
         0, 2, 3},
        {"? takes a whole UTF-8 character", "caf\xC3\xA9!", kUtf8, "caf?", true, false, false, true,
         0, 0, 5},
        {"a pattern that does not compile", "abc", kUtf8, "z-a", true, false, false, true, 0, -1,
         0},
        {"an empty text", "abc", kUtf8, "", false, false, false, true, 0, -1, 0},
    };
    for (const auto& c : cases) {
        MemoryEditBuffer edit(c.Text, c.Format);
        FindReplaceState state;
        state.RegularMode = c.Regular;
        state.Position = c.Position;
        edit.Select({c.Position, c.Position});
        const FindRequest request{c.Find, "", c.Down, c.WholeWord, c.MatchCase};
        const int hit = SearchStep(edit, state, request, SearchAction::FindNext);
        EXPECT_EQ(hit, c.Start >= 0 ? 1 : 0) << c.What;
        if (c.Start >= 0) {
            EXPECT_EQ(edit.Selection(), Range(c.Start, c.End)) << c.What;
            EXPECT_EQ(state.Position, c.Down ? c.Start : c.Position) << c.What;
        }
        EXPECT_EQ(state.SearchDown, c.Down);
        EXPECT_EQ(state.WholeWord, c.WholeWord);
        EXPECT_EQ(state.MatchCase, c.MatchCase);
    }
}

TEST(SearchStep, MissPlacesTheCaretByDirectionAndAction) {
    struct Case {
        bool Down;
        SearchAction Action;
        std::size_t Caret;
    };
    for (const Case c :
         {Case{true, SearchAction::FindNext, 2}, Case{true, SearchAction::Replace, 5},
          Case{true, SearchAction::ReplaceAll, 5}, Case{true, SearchAction::FindAgain, 5},
          Case{false, SearchAction::FindAgain, 2}}) {
        MemoryEditBuffer edit("0123456789", kUtf8);
        edit.Select({2, 5});
        FindReplaceState state;
        state.Position = c.Down ? 5 : 2;
        EXPECT_EQ(SearchStep(edit, state, {"x", "", c.Down, false, false}, c.Action), 0);
        EXPECT_EQ(edit.Selection(), Range(c.Caret, c.Caret));
        EXPECT_EQ(state.Position, c.Caret);
    }
}

// The editor's limit counts bytes as Save would write them: a text that reaches it is not
// searched, and a replacement that would make it reach it is refused.
TEST(SearchStep, EditorLimitStays) {
    std::string text(limits::EditorLimit - 4, 'x');
    text += "abc";  // 61439 bytes: the most the editor holds
    MemoryEditBuffer edit(text, kUtf8);
    FindReplaceState state;
    const FindRequest grow{"abc", "abcd", true, false, false};
    ASSERT_EQ(SearchStep(edit, state, grow, SearchAction::Replace), 1);
    EXPECT_EQ(edit.Selection(), Range(limits::EditorLimit - 4, limits::EditorLimit - 1));
    EXPECT_EQ(ReplaceSelection(edit, state, grow), ReplaceEditorFull);
    EXPECT_EQ(edit.Bytes(), text);

    MemoryEditBuffer full(std::string(limits::EditorLimit, 'a'), kUtf8);
    full.Select({3, 5});
    EXPECT_EQ(SearchStep(full, state, {"a", "", true, false, false}, SearchAction::FindNext), 0);
    EXPECT_EQ(full.Selection(), Range(3, 5));  // nothing changed, not even the selection

    ScriptHost host;
    // 61439 bytes, but 61438 characters shown: the bytes count.
    MemoryEditBuffer crlf("ab\r\n"s + std::string(limits::EditorLimit - 5, 'y'), kCrLf);
    BeginReplace(state, crlf);
    ReplaceStep(crlf, state, {"ab", "abc", true, false, false}, SearchAction::ReplaceAll, host);
    EXPECT_EQ(host.Log, (Log{"editor full"}));
}

TEST(FindNextStep, WrapsOnceAndEndsWhereThePassBegan) {
    std::string text(100, '.');
    text.replace(10, 3, "hit");
    text.replace(70, 3, "hit");
    MemoryEditBuffer edit(text, kUtf8);
    ScriptHost host;
    FindReplaceState state;
    edit.Select({50, 50});
    BeginFind(state, edit);
    EXPECT_EQ(state.HelpContext, ids::CmdFvFind);
    const FindRequest request{"hit", "", true, false, false};

    FindNextStep(edit, state, request, host);
    EXPECT_EQ(edit.Selection(), Range(70, 73));
    EXPECT_EQ(host.Log, (Log{"keep"}));

    host.Log.clear();
    host.Answers = {true};
    FindNextStep(edit, state, request, host);
    EXPECT_EQ(edit.Selection(), Range(10, 13));
    EXPECT_EQ(host.Log,
              (Log{"ask End of file reached.\nStart from beginning of file?", "focus", "keep"}));

    host.Log.clear();
    FindNextStep(edit, state, request, host);
    EXPECT_EQ(edit.Selection(), Range(50, 50));
    EXPECT_EQ(host.Log, (Log{"close", "message Find complete!\t"}));
    EXPECT_EQ(state.HelpContext, 0);
}

TEST(FindNextStep, NoAnswersKeepTheDialogAndAPassFromTheTopEndsWithNotFound) {
    MemoryEditBuffer edit("one hit two hit", kUtf8);
    ScriptHost host;
    FindReplaceState state;
    edit.Select({5, 5});
    BeginFind(state, edit);
    const FindRequest request{"hit", "", true, false, false};
    FindNextStep(edit, state, request, host);
    EXPECT_EQ(edit.Selection(), Range(12, 15));
    host.Log.clear();
    host.Answers = {false};
    FindNextStep(edit, state, request, host);
    EXPECT_EQ(host.Log, (Log{"ask End of file reached.\nStart from beginning of file?"}));
    EXPECT_EQ(edit.Selection(), Range(12, 12));  // the miss left the caret at the hit's start

    // From offset 0 there is nothing to wrap to: the miss says so at once.
    MemoryEditBuffer top("one hit", kUtf8);
    top.Select({0, 0});
    BeginFind(state, top);
    host.Log.clear();
    FindNextStep(top, state, request, host);
    FindNextStep(top, state, request, host);
    EXPECT_EQ(host.Log, (Log{"keep", "close", "message Text 'hit' not found!\t"}));
}

// A pass that wrapped and then misses has visited every hit: it is complete, not "not found".
// Only a pass that found nothing at all says the text is not there.
TEST(FindNextStep, AWrappedPassThatFoundHitsIsComplete) {
    struct Case {
        const char* What;
        std::vector<std::size_t> Hits;
        std::size_t Opened;
        bool Down;
        int Presses;  // Find Next presses after the wrap's Yes
        std::string Last;
    };
    const Case cases[] = {
        {"down, every hit before the origin", {10, 20}, 50, true, 3, "message Find complete!\t"},
        {"up, every hit after the origin", {60, 70}, 50, false, 3, "message Find complete!\t"},
        {"no hit anywhere", {}, 50, true, 1, "message Text 'hit' not found!\t"},
    };
    for (const Case& c : cases) {
        std::string text(100, '.');
        for (std::size_t at : c.Hits) text.replace(at, 3, "hit");
        MemoryEditBuffer edit(text, kUtf8);
        ScriptHost host;
        host.Answers = {true};
        FindReplaceState state;
        edit.Select({c.Opened, c.Opened});
        BeginFind(state, edit);
        const FindRequest request{"hit", "", c.Down, false, false};
        for (int i = 0; i < c.Presses; ++i) FindNextStep(edit, state, request, host);
        ASSERT_FALSE(host.Log.empty()) << c.What;
        EXPECT_EQ(host.Log.back(), c.Last) << c.What;
        EXPECT_EQ(edit.Selection(), Range(c.Opened, c.Opened)) << c.What;
        EXPECT_EQ(state.HelpContext, 0) << c.What;
    }
}

// Upwards the pass wraps from the top to the end, after its own question.
TEST(FindNextStep, UpwardsWrapsToTheEnd) {
    MemoryEditBuffer edit("hit . hit", kUtf8);
    ScriptHost host;
    FindReplaceState state;
    edit.Select({4, 4});
    BeginFind(state, edit);
    const FindRequest up{"hit", "", false, false, false};
    FindNextStep(edit, state, up, host);
    EXPECT_EQ(edit.Selection(), Range(0, 3));
    host.Answers = {true};
    FindNextStep(edit, state, up, host);
    EXPECT_EQ(edit.Selection(), Range(6, 9));
    FindNextStep(edit, state, up, host);
    EXPECT_EQ(edit.Selection(), Range(4, 4));
    EXPECT_EQ(host.Log, (Log{"keep", "ask Beginning of file reached.\nStart from end of file?",
                             "focus", "keep", "close", "message Find complete!\t"}));

    // From the top the question comes at once; back at the top the pass ends.
    edit.Select({0, 0});
    BeginFind(state, edit);
    host.Log.clear();
    host.Answers = {true};
    for (int i = 0; i < 3; ++i) FindNextStep(edit, state, up, host);
    EXPECT_EQ(host.Log, (Log{"ask Beginning of file reached.\nStart from end of file?", "focus",
                             "keep", "keep", "close", "message Find complete!\t"}));
    EXPECT_EQ(edit.Selection(), Range(0, 0));

    // From the end an upward pass covers the whole text: no question.
    MemoryEditBuffer none("xyz", kUtf8);
    none.Select({3, 3});
    BeginFind(state, none);
    host.Log.clear();
    FindNextStep(none, state, up, host);
    EXPECT_EQ(host.Log, (Log{"close", "message Text 'hit' not found!\t"}));
}

TEST(ReplaceStep, ReplaceAllExamples) {
    struct Case {
        std::string Text;
        std::size_t Opened;
        std::string Find, With;
        std::string Result;
        std::size_t Caret;
        Log Expected;
    };
    const Case cases[] = {
        {"aaa", 0, "a", "aa", "aaaaaa", 0, {"close", "message Replace complete!\t"}},
        {"x a x a",
         4,
         "a",
         "ab",
         "x ab x ab",
         7,
         {"focus", "close", "message Replace complete!\t"}},
        {"abc", 1, "z", "y", "abc", 0, {"focus", "close", "message Text 'z' not found!\t"}},
    };
    for (const auto& c : cases) {
        MemoryEditBuffer edit(c.Text, kUtf8);
        ScriptHost host;
        FindReplaceState state;
        edit.Select({c.Opened, c.Opened});
        BeginReplace(state, edit);
        // Up or not, the Replace dialog searches down.
        ReplaceStep(edit, state, {c.Find, c.With, false, false, false}, SearchAction::ReplaceAll,
                    host);
        EXPECT_EQ(edit.Bytes(), c.Result) << c.Text;
        EXPECT_EQ(edit.Selection(), Range(c.Caret, c.Caret)) << c.Text;
        EXPECT_EQ(host.Log, c.Expected) << c.Text;
        EXPECT_EQ(state.HelpContext, 0);
    }
}

// Find Next shows the hit; Replace replaces it and shows the next; the last Replace ends it.
TEST(ReplaceStep, ReplaceOneAtATime) {
    MemoryEditBuffer edit("a1 a2 a3", kUtf8);
    ScriptHost host;
    FindReplaceState state;
    edit.Select({0, 0});
    BeginReplace(state, edit);
    const FindRequest request{"a", "bb", true, false, false};
    FindNextStep(edit, state, request, host);
    EXPECT_EQ(edit.Selection(), Range(0, 1));
    ReplaceStep(edit, state, request, SearchAction::Replace, host);
    EXPECT_EQ(edit.Bytes(), "bb1 a2 a3");
    EXPECT_EQ(edit.Selection(), Range(4, 5));
    ReplaceStep(edit, state, request, SearchAction::Replace, host);
    ReplaceStep(edit, state, request, SearchAction::Replace, host);
    EXPECT_EQ(edit.Bytes(), "bb1 bb2 bb3");
    EXPECT_EQ(host.Log, (Log{"keep", "close", "message Replace complete!\t"}));
}

// Replacing keeps the file's encoding and line ends, and never writes half a character.
TEST(ReplaceStep, KeepsTheEncodingAndLineEnds) {
    struct Case {
        std::string Text;
        TextFormat Format;
        std::string Find, With;
        bool Regular;
        std::string Result;
    };
    const Case cases[] = {
        {"caf\xE9 caf\xE9", kW1252, "\xC3\xA9", "e\xE2\x80\x94", false, "cafe\x97 cafe\x97"},
        {Wide(u"caf\u00E9\r\n"),
         {TextEncoding::Utf16Le, LineEnds::CrLf, true},
         "\xC3\xA9",
         "\xE2\x86\x92",
         false,
         Wide(u"caf\u2192\r\n")},
        {Wide(u"a\nb\n", true), kUtf16Be, "^b", "X", true, Wide(u"a\nX\n", true)},
        {"\xEF\xBB\xBF"
         "ab",
         kBom8, "a", "\xC3\xA9", false,
         "\xEF\xBB\xBF"
         "\xC3\xA9"
         "b"},
        {"abc\r\nabc\r\n", kCrLf, "c$", "Z", true, "abZ\r\nabZ\r\n"},
        {"abc\nabc", kUtf8, "^abc", "X", true, "X\nX"},
        {"caf\xC3\xA9! caf\xC3\xA9", kUtf8, "caf?", "X", true, "X! X"},
    };
    for (const auto& c : cases) {
        MemoryEditBuffer edit(c.Text, c.Format);
        ScriptHost host;
        FindReplaceState state;
        state.RegularMode = c.Regular;
        BeginReplace(state, edit);
        ReplaceStep(edit, state, {c.Find, c.With, true, false, false}, SearchAction::ReplaceAll,
                    host);
        EXPECT_EQ(edit.Bytes(), c.Result) << c.Text;
    }
}

// The refusal names the encoding and the character only where the encoding is what lacks it.
TEST(ReplaceStep, ARefusedReplaceTextChangesNothing) {
    struct Case {
        std::string Text;
        TextFormat Format;
        std::string With;
        std::string Message;
    };
    const Case cases[] = {
        {"caf\xE9", kW1252, "x\xE2\x86\x92",
         "message Text 'x\xE2\x86\x92' cannot be written in windows-1252, the encoding of this "
         "file: it has no '\xE2\x86\x92' (U+2192)."},
        {Wide(u"caf"), kUtf16, "a\rb", "message Text 'a\rb' cannot be written to this file."},
        {"caf\xC3\xA9", kUtf8, "\xEF\xB7\x90",  // U+FDD0, which the editor would break a line at
         "message Text '\xEF\xB7\x90' cannot be written to this file."},
    };
    for (const Case& c : cases) {
        MemoryEditBuffer edit(c.Text, c.Format);
        ScriptHost host;
        FindReplaceState state;
        BeginReplace(state, edit);
        ReplaceStep(edit, state, {"caf", c.With, true, false, false}, SearchAction::ReplaceAll,
                    host);
        EXPECT_EQ(edit.Bytes(), c.Text);
        EXPECT_EQ(host.Log, (Log{c.Message}));
        EXPECT_EQ(state.HelpContext, ids::CmdFvReplace);
    }
}

TEST(FindAgain, SearchesOnWithTheLastOptions) {
    MemoryEditBuffer edit("ab ab ab", kUtf8);
    ScriptHost host;
    FindReplaceState state;
    FindAgain(edit, state, host);  // no find text: nothing at all
    EXPECT_TRUE(host.Log.empty());
    state.FindWhat = "ab";
    edit.Select({3, 5});
    FindAgain(edit, state, host);
    EXPECT_EQ(edit.Selection(), Range(6, 8));
    state.SearchDown = false;
    FindAgain(edit, state, host);
    EXPECT_EQ(edit.Selection(), Range(3, 5));
    FindAgain(edit, state, host);
    FindAgain(edit, state, host);
    EXPECT_EQ(edit.Selection(), Range(0, 0));
    EXPECT_EQ(host.Log, (Log{"keep", "keep", "keep", "message Text 'ab' was not found.\t"}));
}

// Replace in all files runs Replace All on a file's bytes without a window.
TEST(ReplaceAllInEditView, OnAFilesBytesInMemory) {
    FindReplaceState state;
    state.Position = 5;  // from an earlier pass: Replace All starts at 0 all the same
    MemoryEditBuffer edit("Foo foo\r\nfood foo\r\n", kCrLf);
    EXPECT_EQ(ReplaceAllInEditView(edit, state, {"foo", "bar", false, true, false}), 3);
    EXPECT_EQ(edit.Bytes(), "bar bar\r\nfood bar\r\n");

    MemoryEditBuffer none("nothing here", kUtf8);
    EXPECT_EQ(ReplaceAllInEditView(none, state, {"foo", "bar", true, false, false}), 0);

    MemoryEditBuffer latin("a\xE9", kW1252);
    EXPECT_EQ(ReplaceAllInEditView(latin, state, {"a", "\xC4\x81", true, false, false}),
              ReplaceUnencodable);
    EXPECT_EQ(latin.Bytes(), "a\xE9");

    // Two replacements fit, the third would reach the limit.
    MemoryEditBuffer full(std::string(limits::EditorLimit - 12, 'x') + "a a a a a", kUtf8);
    EXPECT_EQ(ReplaceAllInEditView(full, state, {"a", "aa", true, false, false}),
              ReplaceEditorFull);
    EXPECT_EQ(full.Bytes().size(), limits::EditorLimit - 1);
}

TEST(AddToHistory, NewestFirstWithoutDuplicatesUpToTheLimit) {
    std::vector<std::string> history;
    for (int i = 1; i <= 9; ++i) AddToHistory(history, FindHistoryLimit, "t" + std::to_string(i));
    ASSERT_EQ(history.size(), 8u);
    EXPECT_EQ(history.front(), "t9");
    EXPECT_EQ(history.back(), "t2");  // the ninth pushed out the oldest
    AddToHistory(history, FindHistoryLimit, "T5");
    EXPECT_EQ(history.size(), 8u);
    EXPECT_EQ(history[4], "t5");  // already there, letter case aside: it keeps its place
    std::vector<std::string> accented{"\xC3\xA9"};
    AddToHistory(accented, FindHistoryLimit, "\xC3\x89");  // only ASCII letters fold
    EXPECT_EQ(accented.size(), 2u);
}

// The last search's options are the pass's until a dialog is used: F3 right after opening
// finds what LineView lists (a Regular pattern, Case, Word), not the pattern's own letters.
TEST(ResetFindReplace, TakesTheLastSearchsTextAndOptions) {
    struct Case {
        int Options;
        std::size_t Start;  // of F3's hit from offset 0
    };
    const Case cases[] = {{0, 0},           {TextCase, 15},
                          {TextWord, 8},    {TextRegular, 0},
                          {TextRegular | TextWord, 8}, {TextRegular | TextCase | TextWord, 15}};
    const std::string text = "Needles NEEDLE needle";
    for (const Case& c : cases) {
        FindReplaceState state;
        state.MatchCase = state.WholeWord = state.RegularMode = true;
        state.SearchDown = false;
        state.ReplaceWith = "kept";
        state.FindHistory = {"x"};
        const std::string find = c.Options & TextRegular ? "n??dle" : "needle";
        ResetFindReplace(state, find, c.Options);
        EXPECT_EQ(state.FindWhat, find);
        EXPECT_EQ(state.MatchCase, (c.Options & TextCase) != 0);
        EXPECT_EQ(state.WholeWord, (c.Options & TextWord) != 0);
        EXPECT_EQ(state.RegularMode, (c.Options & TextRegular) != 0);
        EXPECT_TRUE(state.SearchDown);
        EXPECT_EQ(state.ReplaceWith, "kept");
        EXPECT_TRUE(state.FindHistory.empty());

        MemoryEditBuffer edit(text, kUtf8);
        ScriptHost host;
        FindAgain(edit, state, host);
        EXPECT_EQ(host.Log, (Log{"keep"})) << c.Options;
        EXPECT_EQ(edit.Selection().Start, c.Start) << c.Options;
    }
}

}  // namespace
