// The text pattern matcher: plain and Regular search, the compiler's rewriting, folding for
// Case off, and the vectorised scans on every code path the processor offers.
#include "search/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/bytescan.h"
#include "search/criteria.h"
#include "support/naive_matcher.h"

namespace {

struct Found {
    std::ptrdiff_t Pos;
    int Length;
};

Found Find(std::string_view text, std::string_view pattern, int options) {
    int length = 0;
    const std::ptrdiff_t pos = FindInText(text, pattern, options, length);
    return {pos, pos < 0 ? 0 : length};
}

struct MatchCase {
    const char* Pattern;
    std::string Text;
    std::ptrdiff_t Pos;
    int Length;
};

TEST(FindInText, RegularPatterns) {
    const MatchCase cases[] = {
        {"b[aeiou]*t", "bat", 0, 3},
        {"b[aeiou]*t", "xx boat", 3, 4},
        {"b[aeiou]*t", "bt", -1, 0},
        {"<the>", "in the end", 2, 5},
        {"<the>", "the end", -1, 0},  // no separator before: the scanner's LF provides one
        {"a?c", "abc", 0, 3},
        {"a?c", "a\nc", 0, 3},
        {"[!,]@", "ab,cd", 0, 2},
        {"[!,]@", "a,b", -1, 0},
        {"[!,]@", "xy\nab", 0, 2},
        {"*abc", "abc", -1, 0},
        {"@a", "aa", -1, 0},
        {"]", "]", -1, 0},
        {"^abc", "x\nabc", 1, 4},
        {"^abc", "xabc", -1, 0},
        {"abc$", "abc\r\n", 0, 4},
        {"abc$", "abc\n", -1, 0},
        {"ab*c", "abc", 0, 3},
        {"ab*c", "abbbc", 0, 5},
        {"ab*c", "ac", -1, 0},
        {"a?*", "ab???x", 0, 5},
        {"a@", "a", -1, 0},
        {"a@", "xaay", 1, 2},
        {"a**", "aa**b", 0, 4},
        {"\\\\*", "a*b", 1, 1},   // escaped backslash: the star is literal
        {"\\?", "xyz", 0, 1},     // "?" survives compiling as the any-character operator
        {"\\\\[x", "a[x", 1, 2},  // a literal "[" needs an escaped backslash
        {"\\[x", "a[x", -1, 0},   // one backslash is dropped: "[x" is a set without "]"
        {"[!]", "abc", -1, 0},
        {"<", "abc ", -1, 0},  // a separator at the end starts no word
        {"<a", "  a", 1, 2},   // starts at the last separator before the word
        {"[a-c]@", "xxcabz", 2, 3},
        {"x", "", -1, 0},
        {"ab", "xa", -1, 0},        // text ends inside the attempt
        {"aab", "aaab", 1, 3},      // restart one past the attempt's start
        {"[!a]", "aa\r\nb", 4, 1},  // CR and LF join a negated set
    };
    for (const auto& c : cases) {
        const Found f = Find(c.Text, c.Pattern, TextRegular);
        EXPECT_EQ(f.Pos, c.Pos) << c.Pattern << " in " << c.Text;
        EXPECT_EQ(f.Length, c.Length) << c.Pattern << " in " << c.Text;
    }
}

TEST(FindInText, PlainIsLiteralAndExact) {
    const MatchCase cases[] = {
        {"a*c", "xxa*cx", 2, 3},  {"a*c", "abc", -1, 0}, {"ABC", "abc", -1, 0},
        {"abc", "xabc", 1, 3},    {"abc", "ab", -1, 0},  {"c", "abc", 2, 1},
        {"abc", "x\0abc", -1, 0}, {"", "abc", -1, 0},
    };
    for (const auto& c : cases) {
        const Found f = Find(c.Text, c.Pattern, 0);
        EXPECT_EQ(f.Pos, c.Pos) << c.Pattern << " in " << c.Text;
        EXPECT_EQ(f.Length, c.Length) << c.Pattern;
    }
}

TEST(FindInText, TextEndsAtFirstNul) {
    const std::string text("ab\0abc", 6);
    EXPECT_EQ(Find(text, "abc", 0).Pos, -1);
    EXPECT_EQ(Find(text, "abc", TextRegular).Pos, -1);
    EXPECT_EQ(Find(text, "a?", TextRegular).Pos, 0);
    EXPECT_EQ(Find(std::string("abc\0x", 5), "abc", 0).Pos, 0);
    EXPECT_EQ(Find(std::string("ab\0", 3), "ab?", TextRegular).Pos, -1);  // ? never takes the 0
}

TEST(FindInText, MatchLengthIsCappedAt128) {
    const std::string text(300, 'a');
    EXPECT_EQ(Find(text, "a*", TextRegular).Length, 128);
    EXPECT_EQ(Find(text, "a*", TextRegular).Pos, 0);
}

TEST(MatchPattern, MalformedSetGivesLengthMinusOne) {
    for (const char* compiled : {"[abc", "[]x", "x[ab"}) {
        int length = 0;
        EXPECT_EQ(MatchPattern("xabc[]x", compiled, length), -1) << compiled;
        EXPECT_EQ(length, -1) << compiled;
    }
}

TEST(CompilePattern, Rewrites) {
    struct Case {
        std::string Pattern;
        int Result;
        std::string Compiled;
    };
    const Case cases[] = {
        {"[a-e]", 7, "[abcde]"},
        {"x-z", 3, "xyz"},
        {"^end$", 5, "\nend\r"},
        {"\\\\*", 2, "\\*"},
        {"\\a", 1, "a"},
        {"\\^\\$\\-", 3, "^$-"},
        {"-a", 2, "-a"},
        {"a-b", 2, "ab"},
        {"a-a", 2, "aa"},
        {"z-a", 0, ""},
        {"abc-", 0, ""},
        {"a-\xe9", 0, ""},  // ranges compare signed bytes
        {"\xe0-\xe3", 4, "\xe0\xe1\xe2\xe3"},
        {"\\", 0, ""},
        {std::string(127, 'a'), 127, std::string(127, 'a')},
        {std::string(128, 'a'), -1, ""},
    };
    for (const auto& c : cases) {
        std::string compiled;
        const int result = CompilePattern(c.Pattern, compiled);
        EXPECT_EQ(result, c.Result) << c.Pattern;
        if (result > 0) {
            EXPECT_EQ(compiled, c.Compiled) << c.Pattern;
        }
    }
}

TEST(CompilePattern, RangeStopsAtTheLimit) {
    std::string compiled;
    // 81 characters, then a range of 58 that stops at 127; the backslash after it emits nothing.
    EXPECT_EQ(CompilePattern(std::string(80, 'x') + "!-\\", compiled), 127);
    EXPECT_EQ(compiled.size(), 127u);
    // The same range followed by an ordinary character: that would be the 128th.
    EXPECT_EQ(CompilePattern(std::string(80, 'x') + "!-~", compiled), -1);
}

TEST(TextMatcher, CaseOffFoldsAsciiLettersOnly) {
    struct Case {
        const char* Pattern;
        const char* Text;
        int Options;
        std::ptrdiff_t Pos;
    };
    const Case cases[] = {
        {"ABC", "xabcx", 0, 1},
        {"abc", "xABCx", 0, 1},
        {"quetzal", "a QuEtZaL", 0, 2},
        {"[", "{", 0, -1},  // folding is not OR-ing 0x20 into every byte
        {"a@", "A`", 0, -1},
        {"\xe9", "\xc9", 0, -1},  // bytes above 127 are no letters
        {"ABC", "xabcx", TextCase, -1},
        {"B[AEIOU]*T", "a BoAt", TextRegular, 2},
        {"b[aeiou]*t", "a BOAT", TextRegular, 2},
        {"[A-C]@", "xxBAC", TextRegular, 2},
        {"b[aeiou]*t", "a BOAT", TextRegular | TextCase, -1},
    };
    for (const auto& c : cases) {
        TextMatcher matcher;
        PrepareMatcher(matcher, c.Pattern, c.Options);
        int length = 0;
        EXPECT_EQ(FindNext(matcher, c.Text, length), c.Pos) << c.Pattern << " in " << c.Text;
    }
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(FoldByte(static_cast<std::uint8_t>(c)));
    return s;
}

std::string RandomText(std::mt19937& rng, std::size_t n, std::string_view alphabet) {
    std::string s(n, ' ');
    for (auto& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
}

// Folding inside the matcher must give what lower-casing text and pattern gives.
TEST(TextMatcher, FoldingEqualsLowerCasing) {
    std::mt19937 rng(7);
    const std::string_view textChars = "aAbB[`{@ \n\r,.\xc1\xe1";
    const std::string_view patternChars = "aAbB[]!?*@<>-^$\\`{ ,";
    for (int round = 0; round < 4000; ++round) {
        const std::string text = RandomText(rng, rng() % 40, textChars);
        const std::string pattern = RandomText(rng, 1 + rng() % 6, patternChars);
        for (int regular : {0, int{TextRegular}}) {
            TextMatcher matcher;
            PrepareMatcher(matcher, pattern, regular);
            int foldedLength = 0;
            const std::ptrdiff_t folded = FindNext(matcher, text, foldedLength);
            const Found lowered = Find(Lower(text), Lower(pattern), regular);
            ASSERT_EQ(folded, lowered.Pos) << pattern << " in " << text;
            if (folded >= 0) {
                ASSERT_EQ(foldedLength, lowered.Length) << pattern;
            }
        }
    }
}

// A span search (an editor's text) reads past 0 bytes, which nothing matches.
TEST(FindInSpan, ZeroBytesMatchNothingAndEndNothing) {
    struct Case {
        const char* Pattern;
        int Options;
        std::string Span;
        std::ptrdiff_t Pos;
        int Length;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"abc", 0, "ab\0abc"s, 3, 3},
        {"abc", 0, "\0\0\0"s, -1, 0},
        {"abc", TextRegular, "ab\0abc"s, 3, 3},
        {"b?c", TextRegular, "b\0c bxc"s, 4, 3},  // "?" never takes the 0
        {"[!x]", TextRegular, "\0\0y"s, 2, 1},    // nor does a negated set
        {"<a", TextRegular, "\0a ,a"s, 3, 2},     // nor a boundary
        {"a*", TextRegular, "aa\0aaa"s, 0, 2},    // a repeat stops at it
        {"ABC", 0, "\0xabc"s, 2, 3},              // folding reads past it too
        {"\xe9t\xe9", TextCase, "\0\xe9t\xe9"s, 1, 3},
    };
    for (const auto& c : cases) {
        TextMatcher matcher;
        PrepareMatcher(matcher, c.Pattern, c.Options);
        int length = 0;
        EXPECT_EQ(FindInSpan(matcher, c.Span, length), c.Pos) << c.Pattern;
        EXPECT_EQ(length, c.Pos < 0 ? 0 : c.Length) << c.Pattern;
    }
}

// Without 0 bytes a span search finds what the chunk search finds.
TEST(FindInSpan, AgreesWithFindNextOnTextsWithoutZero) {
    std::mt19937 rng(5);
    const std::string_view textChars = "abAB ,\n\r\xe9x";
    const std::string_view patternChars = "abAB[]!?*@<>-^$ ,x";
    for (int round = 0; round < 4000; ++round) {
        const std::string text = RandomText(rng, rng() % 60, textChars);
        const std::string pattern = RandomText(rng, 1 + rng() % 5, patternChars);
        for (int options : {0, int{TextCase}, int{TextRegular}, TextRegular | TextCase}) {
            TextMatcher matcher;
            PrepareMatcher(matcher, pattern, options);
            int chunkLength = 0;
            int spanLength = 0;
            ASSERT_EQ(FindInSpan(matcher, text, spanLength), FindNext(matcher, text, chunkLength))
                << pattern << " in " << text;
            ASSERT_EQ(spanLength, chunkLength) << pattern << " in " << text;
        }
    }
}

// The matcher skips restarts that cannot match, and must still find what a matcher trying
// every start finds: patterns that begin with elements of one character each and a repeat,
// over texts with long runs of the repeated characters.
TEST(MatchPattern, SkippedRestartsChangeNoResult) {
    std::mt19937 rng(5);
    const std::string_view patternChars = "ab?[!]<>*@x~";
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(rng, rng() % 60, "aaaabbx~ \n");
        std::string pattern = RandomText(rng, 1 + rng() % 3, "ab?<");
        pattern += rng() % 2 ? "*" : "@";
        pattern += RandomText(rng, rng() % 5, patternChars);
        std::string compiled;
        if (CompilePattern(pattern, compiled) < 1) continue;
        int length = 0;
        int naiveLength = 0;
        const std::ptrdiff_t pos = MatchPattern(text, compiled, length);
        ASSERT_EQ(pos, NaiveMatchPattern(text, compiled, naiveLength)) << pattern << " in " << text;
        ASSERT_EQ(length, naiveLength) << pattern << " in " << text;
    }
    const MatchCase cases[] = {
        {"a*b", "aaa\naab", 4, 3},
        {"x?*[!~]*~", "xxxx\nxab~", 3, 6},
        {"[!~]*~", "ab\ncd~", 3, 3},
        {"?a*q", "aaaaaq", 0, 6},
    };
    for (const MatchCase& c : cases) {
        const Found found = Find(c.Text, c.Pattern, TextRegular);
        EXPECT_EQ(found.Pos, c.Pos) << c.Pattern;
        EXPECT_EQ(found.Length, c.Length) << c.Pattern;
    }
}

class ScanLevels : public ::testing::TestWithParam<ScanLevel> {
  protected:
    void SetUp() override {
        m_saved = ActiveScanLevel();
        if (!UseScanLevel(GetParam()))
            GTEST_SKIP() << "processor lacks " << ScanLevelName(GetParam());
    }
    void TearDown() override { UseScanLevel(m_saved); }

  private:
    ScanLevel m_saved = ScanLevel::Portable;
};

// Every code path finds what a naive search finds, at every position up to the buffer's end;
// the text sits in a buffer of its exact size so that a read past it is caught.
TEST_P(ScanLevels, PlainSearchAgreesWithNaiveSearch) {
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(rng, rng() % 200, "abcAB xyz");
        const std::string needle = RandomText(rng, 1 + rng() % 5, "abcAB");
        const std::vector<char> exact(text.begin(), text.end());
        const std::string_view view(exact.data(), exact.size());
        for (int options : {0, int{TextCase}}) {
            TextMatcher matcher;
            PrepareMatcher(matcher, needle, options);
            int length = 0;
            const std::ptrdiff_t got = FindNext(matcher, view, length);
            const std::string hay = options ? text : Lower(text);
            const std::size_t want = hay.find(options ? needle : Lower(needle));
            ASSERT_EQ(got, want == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(want))
                << needle << " in " << text;
        }
    }
}

TEST_P(ScanLevels, FirstOf3FindsTheFirst) {
    std::string text(100, 'x');
    for (std::size_t at = 0; at < text.size(); ++at) {
        text[at] = 'b';
        const char* hit = FindFirstOf3(text.data(), text.size(), 'a', 'b', 0);
        ASSERT_EQ(hit, text.data() + at);
        EXPECT_EQ(FindFirstOf3(text.data(), at, 'a', 'b', 0), nullptr);
        text[at] = 'x';
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ScanLevels,
                         ::testing::Values(ScanLevel::Portable, ScanLevel::Sse2, ScanLevel::Avx2),
                         [](const auto& info) { return std::string(ScanLevelName(info.param)); });

TEST(ChooseNeedleFilter, PicksRareBytes) {
    const NeedleFilter f = ChooseNeedleFilter("quetzalmarmot", false);
    const std::string chosen{static_cast<char>(f.ByteA), static_cast<char>(f.ByteB)};
    EXPECT_TRUE(chosen == "qz" || chosen == "zq") << chosen;
    const NeedleFilter folded = ChooseNeedleFilter("quetzal", true);
    EXPECT_EQ(folded.MaskA, 0x20);
    const NeedleFilter one = ChooseNeedleFilter("x", true);
    EXPECT_EQ(one.OffsetA, 0u);
    EXPECT_EQ(one.OffsetB, 0u);
}

}  // namespace
