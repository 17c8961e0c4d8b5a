// A file's text in the editor: which bytes are UTF-8, UTF-16 or windows-1252 (by the byte-order
// mark, else by validity), line ends, what cannot be written back exactly, the exact round trip,
// the offsets between bytes and shown UTF-16 units, and the text as the matcher searches it.
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

struct DecodeCase {
    std::string Bytes;
    TextEncoding Encoding;
    bool Bom;
    LineEnds LineEnd;
    bool Writable;
    std::u16string Text;
};

TEST(DecodeFileText, EncodingLineEndsAndWhatStaysReadOnly) {
    const auto U8 = TextEncoding::Utf8;
    const auto W = TextEncoding::Windows1252;
    const auto LE = TextEncoding::Utf16Le;
    const auto BE = TextEncoding::Utf16Be;
    const auto LF = LineEnds::Lf;
    const auto CRLF = LineEnds::CrLf;
    const DecodeCase cases[] = {
        {"", U8, false, LF, true, u""},
        {"a\nb\n", U8, false, LF, true, u"a\nb\n"},
        {"a\r\nb\r\n", U8, false, CRLF, true, u"a\nb\n"},
        {"a\r\nb", U8, false, CRLF, true, u"a\nb"},
        {"\tx\n\t\ty", U8, false, LF, true, u"\tx\n\t\ty"},
        {"caf\xC3\xA9\n", U8, false, LF, true, u"caf\u00E9\n"},
        {"caf\xE9\n", W, false, LF, true, u"caf\u00E9\n"},
        {"\xF0\x9F\x98\x80", U8, false, LF, true, u"\U0001F600"},
        {"\xE2\x80\xA8\xC2\xA0", U8, false, LF, true, u"\u2028\u00A0"},
        {"\xA0\x85\xFF", W, false, LF, true, u"\u00A0\u2026\u00FF"},
        // The quotes, dashes and the euro sign; the five bytes WHATWG leaves to C1 controls.
        {"\x93q\x94 \x96 \x80 \x81\x8D\x8F\x90\x9D\x9F", W, false, LF, true,
         u"\u201Cq\u201D \u2013 \u20AC \u0081\u008D\u008F\u0090\u009D\u0178"},
        {"\xC0\xAF", W, false, LF, true, u"\u00C0\u00AF"},                      // overlong
        {"\xED\xA0\x80", W, false, LF, true, u"\u00ED\u00A0\u20AC"},            // a surrogate
        {"\xF4\x90\x80\x80", W, false, LF, true, u"\u00F4\u0090\u20AC\u20AC"},  // > U+10FFFF
        {"\xE2\x82", W, false, LF, true, u"\u00E2\u201A"},                      // cut short
        {"a\0b"s, U8, false, LF, false, u"a\0b"s},
        {"a\nb\r\n", U8, false, LF, false, u"a\nb\n"},
        {"a\rb", U8, false, LF, false, u"a\nb"},
        {"a\r\nb\r", U8, false, CRLF, false, u"a\nb\n"},
        {"x\xE2\x80\xA9y", U8, false, LF, false, u"x\u2029y"},
        {"\xEF\xB7\x90", U8, false, LF, false, u"\uFDD0"},
        // The byte-order mark says the encoding and is no part of the text.
        {"\xEF\xBB\xBFx\r\n", U8, true, CRLF, true, u"x\n"},
        {"\xEF\xBB\xBF", U8, true, LF, true, u""},
        {"\xEF\xBB\xBF\xE9t\xC3\xA9", U8, true, LF, false, u"\uFFFDt\u00E9"},
        {"\xFF\xFE", LE, true, LF, true, u""},
        {"\xFE\xFF", BE, true, LF, true, u""},
        {"\xFF\xFE"
         "a\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE"s,
         LE, true, CRLF, true, u"a\n\u00E9\U0001F600"},
        {"\xFE\xFF"
         "\0a\0\n\x20\xAC"s,
         BE, true, LF, true, u"a\n\u20AC"},
        {"\xFF\xFE"
         "a\0b"s,
         LE, true, LF, false, u"a\uFFFD"},  // a cut unit
        {"\xFF\xFE"
         "\x00\xD8z\0"s,
         LE, true, LF, false, u"\uFFFDz"},  // a lone surrogate
        {"\xFF\xFE"
         "a\0\0\0"s,
         LE, true, LF, false, u"a\0"s},
        {"\xFF\xFE"
         "a\0\n\0\r\0\n\0"s,
         LE, true, LF, false, u"a\n\n"},
    };
    for (const auto& c : cases) {
        const FileText text = DecodeFileText(c.Bytes);
        EXPECT_EQ(text.Format.Encoding, c.Encoding) << c.Bytes;
        EXPECT_EQ(text.Format.Bom, c.Bom) << c.Bytes;
        EXPECT_EQ(text.Format.LineEnd, c.LineEnd) << c.Bytes;
        EXPECT_EQ(text.Writable, c.Writable) << c.Bytes;
        EXPECT_EQ(text.ReadOnlyReason.empty(), c.Writable) << c.Bytes;
        EXPECT_TRUE(text.Text == c.Text) << c.Bytes;
        if (text.Writable) {
            std::string back;
            ASSERT_EQ(EncodeFileText(text.Text, text.Format, back), 1) << c.Bytes;
            EXPECT_EQ(back, c.Bytes);
        }
    }
}

std::string RandomBytes(std::mt19937& rng, std::size_t pieces) {
    static const std::string kPieces[] = {"a",
                                          "Z",
                                          " ",
                                          "\t",
                                          "\n",
                                          "\r\n",
                                          "\r",
                                          "\xC3\xA9",
                                          "\xE9",
                                          "\xE2\x82\xAC",
                                          "\xF0\x9F\x98\x80",
                                          "\xE2\x80\xA9",
                                          "\x80",
                                          "\x81",
                                          "\xC3",
                                          "\xEF\xBB\xBF",
                                          std::string(1, '\0')};
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i) bytes += kPieces[rng() % std::size(kPieces)];
    return bytes;
}

// A UTF-16 file of random units, little- or big-endian, now and then with a cut last unit.
std::string RandomUtf16(std::mt19937& rng, std::size_t units) {
    static const char16_t kUnits[] = {u'a',   u' ',   u'\n', u'\r',  0x00E9, 0x20AC, 0xD83D,
                                      0xDE00, 0x2029, 0,     0x0A0D, 0x0D0A, 0xFEFF};
    const bool little = rng() % 2 == 0;
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = kUnits[rng() % std::size(kUnits)];
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    if (rng() % 8 == 0) bytes += 'x';
    return bytes;
}

// A writable text is written back to exactly its bytes; the offsets agree with the decoded
// text at every character boundary, whatever the bytes.
TEST(DecodeFileText, RoundTripAndOffsetsAgreeOnAnyBytes) {
    std::mt19937 rng(3);
    int writable = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::string bytes =
            round % 2 == 0 ? RandomBytes(rng, rng() % 12) : RandomUtf16(rng, rng() % 10);
        const FileText text = DecodeFileText(bytes);
        if (text.Writable) {
            ++writable;
            std::string back;
            ASSERT_EQ(EncodeFileText(text.Text, text.Format, back), 1);
            ASSERT_EQ(back, bytes);
            ASSERT_EQ(EncodeForSearch(text.Text, text.Format), bytes);
        }
        const TextFormat f = text.Format;
        ASSERT_EQ(ShownOffsetOf(bytes, f, bytes.size(), Round::Down), text.Text.size());
        for (std::size_t u = 0; u <= text.Text.size(); ++u) {
            const std::size_t b = ByteOffsetOf(bytes, f, u, Round::Down);
            const std::size_t back = ShownOffsetOf(bytes, f, b, Round::Down);
            const bool lowSurrogate =
                u < text.Text.size() && text.Text[u] >= 0xDC00 && text.Text[u] <= 0xDFFF;
            ASSERT_EQ(back, lowSurrogate ? u - 1 : u) << bytes << " at " << u;
        }
    }
    EXPECT_GT(writable, 1000);  // the table above is not all read-only texts
}

TEST(EncodeFileText, RefusesWhatTheFormatCannotHold) {
    const TextFormat w1252{TextEncoding::Windows1252, LineEnds::Lf};
    const TextFormat utf8Crlf{TextEncoding::Utf8, LineEnds::CrLf};
    const TextFormat utf16{TextEncoding::Utf16Le, LineEnds::CrLf, true};
    std::string bytes;
    std::size_t bad = 99;
    EXPECT_EQ(EncodeFileText(u"caf\u00E9 \u20AC\u0101", w1252, bytes, &bad), 0);
    EXPECT_EQ(bad, 6u);
    EXPECT_EQ(EncodeFileText(u"\u0080", w1252, bytes, &bad), 0);  // 0x80 is the euro sign
    EXPECT_EQ(EncodeFileText(u"ab\rc", utf8Crlf, bytes, &bad), 0);
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(EncodeFileText(u"x\xD800y"s, utf8Crlf, bytes, &bad), 0);  // lone surrogate
    EXPECT_EQ(bad, 1u);
    EXPECT_EQ(EncodeFileText(u"x\xDC00"s, utf16, bytes, &bad), 0);
    // Nothing that would open read-only afterwards.
    EXPECT_EQ(EncodeFileText(u"x\0"s, utf8Crlf, bytes, &bad), 0);
    EXPECT_EQ(EncodeFileText(u"x\0"s, utf16, bytes, &bad), 0);
    EXPECT_EQ(EncodeFileText(u"x\uFDD0", utf8Crlf, bytes, &bad), 0);
    ASSERT_EQ(EncodeFileText(u"a\nb\u2029c\u20AC", utf8Crlf, bytes), 1);
    EXPECT_EQ(bytes, "a\r\nb\r\nc\xE2\x82\xAC");
    ASSERT_EQ(EncodeFileText(u"\u00FF\u20AC\u0081\n", w1252, bytes), 1);
    EXPECT_EQ(bytes, "\xFF\x80\x81\n");
    ASSERT_EQ(EncodeFileText(u"a\n\U0001F600", utf16, bytes), 1);
    EXPECT_EQ(bytes,
              "\xFF\xFE"
              "a\0\r\0\n\0\x3D\xD8\x00\xDE"s);
    ASSERT_EQ(EncodeFileText(u"", {TextEncoding::Utf8, LineEnds::Lf, true}, bytes), 1);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF");

    ASSERT_EQ(EncodeUtf8Text("caf\xC3\xA9 \xE2\x82\xAC", w1252, bytes), 1);
    EXPECT_EQ(bytes, "caf\xE9 \x80");
    EXPECT_EQ(EncodeUtf8Text("\xC4\x81", w1252, bytes), 0);
    EXPECT_EQ(EncodeUtf8Text("caf\xE9", utf8Crlf, bytes), 0);  // not UTF-8
    ASSERT_EQ(EncodeUtf8Text("\xE2\x82\xAC", utf8Crlf, bytes), 1);
    EXPECT_EQ(bytes, "\xE2\x82\xAC");
    ASSERT_EQ(EncodeUtf8Text("\xE2\x82\xAC", utf16, bytes), 1);  // a text has no mark
    EXPECT_EQ(bytes, "\xAC\x20");

    EXPECT_EQ(UnwritableCharacter("ok \xC4\x81 \xE2\x86\x92", w1252), "'\xC4\x81' (U+0101)");
    EXPECT_EQ(UnwritableCharacter("a\rb", utf16), "U+000D");
    EXPECT_EQ(UnwritableCharacter("\xC4\x81", utf16), "");
}

// What Save cannot write yet is searched as NUL, one per UTF-16 unit, so that the offsets of
// the bytes still count the text's units.
TEST(EncodeForSearch, UnwritableCharactersBecomeNul) {
    const std::u16string text = u"a\u0101\U0001F600b\xE9";
    const TextFormat w1252{TextEncoding::Windows1252, LineEnds::CrLf};
    const std::string bytes = EncodeForSearch(text, w1252);
    EXPECT_EQ(bytes, "a\0\0\0b\xE9"s);
    EXPECT_EQ(ShownOffsetOf(bytes, w1252, 4, Round::Down), 4u);
    EXPECT_TRUE(HoldsUnwritable(bytes, w1252));
    EXPECT_EQ(EncodeForSearch(u"x\ny", {TextEncoding::Utf8, LineEnds::CrLf}), "x\r\ny");
    const TextFormat utf16{TextEncoding::Utf16Be, LineEnds::Lf, true};
    const std::string wide = EncodeForSearch(u"x\ry", utf16);
    EXPECT_EQ(wide,
              "\xFE\xFF"
              "\0x\0\0\0y"s);
    EXPECT_EQ(ShownOffsetOf(wide, utf16, 6, Round::Down), 2u);
    EXPECT_TRUE(HoldsUnwritable(wide, utf16));
    EXPECT_FALSE(
        HoldsUnwritable("\xFE\xFF"
                        "\0x\x01\0"s,
                        utf16));
}

// a CR LF b é c 😀 d: bytes 0, 1-2, 3, 4-5, 6, 7-10, 11; shown 0, 1, 2, 3, 4, 5-6, 7.
const std::string kMixed =
    "a\r\nb\xC3\xA9"
    "c\xF0\x9F\x98\x80"
    "d";
const TextFormat kUtf8{TextEncoding::Utf8, LineEnds::CrLf};
// The same text in UTF-16 LE after its mark: bytes 2, 4-7, 8, 10, 12, 14-17, 18, end 20.
const std::string kWide =
    "\xFF\xFE"
    "a\0\r\0\n\0b\0\xE9\0c\0\x3D\xD8\x00\xDE"
    "d\0"s;
const TextFormat kUtf16{TextEncoding::Utf16Le, LineEnds::CrLf, true};

TEST(Offsets, BytesToShownAndBack) {
    struct Case {
        const std::string& Bytes;
        TextFormat Format;
        std::size_t Byte, Down, Up;
    };
    const Case cases[] = {
        {kMixed, kUtf8, 0, 0, 0},  {kMixed, kUtf8, 1, 1, 1},  {kMixed, kUtf8, 2, 1, 2},
        {kMixed, kUtf8, 3, 2, 2},  {kMixed, kUtf8, 5, 3, 4},  {kMixed, kUtf8, 6, 4, 4},
        {kMixed, kUtf8, 8, 5, 7},  {kMixed, kUtf8, 11, 7, 7}, {kMixed, kUtf8, 12, 8, 8},
        {kMixed, kUtf8, 99, 8, 8}, {kWide, kUtf16, 0, 0, 0},  {kWide, kUtf16, 1, 0, 0},
        {kWide, kUtf16, 2, 0, 0},  {kWide, kUtf16, 3, 0, 1},  {kWide, kUtf16, 4, 1, 1},
        {kWide, kUtf16, 6, 1, 2},  {kWide, kUtf16, 8, 2, 2},  {kWide, kUtf16, 15, 5, 7},
        {kWide, kUtf16, 18, 7, 7}, {kWide, kUtf16, 20, 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownOffsetOf(c.Bytes, c.Format, c.Byte, Round::Down), c.Down) << c.Byte;
        EXPECT_EQ(ShownOffsetOf(c.Bytes, c.Format, c.Byte, Round::Up), c.Up) << c.Byte;
    }
    EXPECT_EQ(ByteOffsetOf(kMixed, kUtf8, 2, Round::Down), 3u);
    EXPECT_EQ(ByteOffsetOf(kMixed, kUtf8, 6, Round::Down), 7u);  // inside the surrogate pair
    EXPECT_EQ(ByteOffsetOf(kMixed, kUtf8, 6, Round::Up), 11u);
    EXPECT_EQ(ByteOffsetOf(kMixed, kUtf8, 50, Round::Down), kMixed.size());
    EXPECT_EQ(ByteOffsetOf(kWide, kUtf16, 0, Round::Down), 2u);  // the text begins after the mark
    EXPECT_EQ(ByteOffsetOf(kWide, kUtf16, 6, Round::Down), 14u);
    EXPECT_EQ(ByteOffsetOf(kWide, kUtf16, 6, Round::Up), 18u);
    // In windows-1252 every byte but the CR LF pair is one character.
    EXPECT_EQ(ShownOffsetOf(kMixed, {TextEncoding::Windows1252}, 6, Round::Down), 5u);
}

TEST(Offsets, RangesSelectWholeCharactersButNotHalfALineEnd) {
    struct Case {
        const std::string& Bytes;
        TextFormat Format;
        TextRange Bytes_;
        TextRange Shown;
    };
    const Case cases[] = {
        {kMixed, kUtf8, {0, 2}, {0, 1}},    // "a" and the CR of "$": the line break unselected
        {kMixed, kUtf8, {2, 4}, {2, 3}},    // the LF of a pair and "b"
        {kMixed, kUtf8, {1, 2}, {1, 2}},    // nothing but the CR: the line break
        {kMixed, kUtf8, {2, 3}, {1, 2}},    // nothing but the LF
        {kMixed, kUtf8, {0, 3}, {0, 2}},    // the whole pair
        {kMixed, kUtf8, {5, 6}, {3, 4}},    // half of é
        {kMixed, kUtf8, {8, 9}, {5, 7}},    // a quarter of 😀
        {kMixed, kUtf8, {2, 2}, {1, 1}},    // a caret inside the pair
        {kMixed, kUtf8, {12, 12}, {8, 8}},  // a caret at the end
        {kWide, kUtf16, {2, 6}, {0, 1}},    // "a" and the CR unit
        {kWide, kUtf16, {4, 6}, {1, 2}},    // nothing but the CR unit
        {kWide, kUtf16, {0, 4}, {0, 1}},    // the mark and "a"
        {kWide, kUtf16, {11, 12}, {3, 4}},  // half of é
        {kWide, kUtf16, {16, 18}, {5, 7}},  // the low surrogate of 😀
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownRangeOf(c.Bytes, c.Format, c.Bytes_), c.Shown)
            << c.Bytes_.Start << "-" << c.Bytes_.End;
        const TextRange snapped = SnapToCharacters(c.Bytes, c.Format, c.Bytes_);
        EXPECT_EQ(ShownRangeOf(c.Bytes, c.Format, snapped), c.Shown) << c.Bytes_.Start;
        EXPECT_EQ(ByteRangeOf(c.Bytes, c.Format, c.Shown), snapped) << c.Bytes_.Start;
    }
    EXPECT_EQ(ByteRangeOf(kMixed, kUtf8, TextRange{6, 6}), (TextRange{7, 11}));  // a cut pair
}

TEST(ByteOffsetOfLine, CountsLineFeedsAsTheLineListDoes) {
    const std::string bytes = "a\nbb\r\nc\rd";
    const TextFormat utf8{};
    EXPECT_EQ(ByteOffsetOfLine(bytes, utf8, 0), 0u);
    EXPECT_EQ(ByteOffsetOfLine(bytes, utf8, 1), 0u);
    EXPECT_EQ(ByteOffsetOfLine(bytes, utf8, 2), 2u);
    EXPECT_EQ(ByteOffsetOfLine(bytes, utf8, 3), 6u);  // a lone CR begins no line
    EXPECT_EQ(ByteOffsetOfLine(bytes, utf8, 4), bytes.size());
    // In UTF-16 a line feed is a unit: the 0x0A byte of U+0A0D is none.
    const std::string wide =
        "\xFF\xFE"
        "a\0\n\0\r\x0A\n\0z\0"s;
    const TextFormat utf16{TextEncoding::Utf16Le, LineEnds::Lf, true};
    EXPECT_EQ(ByteOffsetOfLine(wide, utf16, 1), 2u);
    EXPECT_EQ(ByteOffsetOfLine(wide, utf16, 2), 6u);
    EXPECT_EQ(ByteOffsetOfLine(wide, utf16, 3), 10u);
    EXPECT_EQ(ByteOffsetOfLine(wide, utf16, 4), wide.size());
}

// The matcher's view of a text: a line feed, the text after its mark in UTF-8 (or the file's
// own bytes), and each byte's text offset.
TEST(SearchedText, UnitsMapBackToTheFileBytes) {
    SearchedText text;
    MakeSearchedText(kWide, kUtf16, text);
    EXPECT_EQ(text.Bytes,
              "\na\r\nb\xC3\xA9"
              "c\xF0\x9F\x98\x80"
              "d");
    const std::vector<std::uint32_t> offsets = {2, 2, 4, 6, 8, 10, 10, 12, 14, 14, 14, 14, 18, 20};
    EXPECT_EQ(text.Offsets, offsets);
    EXPECT_EQ(text.IndexOf(10), 5u);
    EXPECT_EQ(text.IndexOf(11), 7u);  // inside é: the next character
    EXPECT_EQ(text.IndexOf(20), text.Bytes.size());
    EXPECT_EQ(text.IndexOf(0), 1u);
    EXPECT_EQ(text.EndOffset(6), 12u);  // the first byte of é: the character ends at 12
    EXPECT_EQ(text.EndOffset(7), 12u);
    EXPECT_EQ(text.CutAt(12), 7u);
    EXPECT_EQ(text.CutAt(11), 5u);  // é, cut at 11, is left out

    MakeSearchedText(
        "\xEF\xBB\xBF"
        "ab",
        {TextEncoding::Utf8, LineEnds::Lf, true}, text);
    EXPECT_EQ(text.Bytes, "\nab");
    EXPECT_EQ(text.TextOffset(1), 3u);
    EXPECT_EQ(text.IndexOf(4), 2u);
    EXPECT_EQ(text.IndexOf(1), 1u);
}

}  // namespace
