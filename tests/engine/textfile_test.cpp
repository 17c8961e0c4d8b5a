// The text codec: which bytes are UTF-8 and which Latin-1, line ends, what cannot be written
// back exactly, the exact round trip, and the offsets between bytes and shown UTF-16 units.
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

struct DecodeCase {
    std::string Bytes;
    TextEncoding Encoding;
    LineEnds LineEnd;
    bool Writable;
    std::u16string Text;
};

TEST(DecodeFileText, EncodingLineEndsAndWhatStaysReadOnly) {
    const auto U8 = TextEncoding::Utf8;
    const auto L1 = TextEncoding::Latin1;
    const auto LF = LineEnds::Lf;
    const auto CRLF = LineEnds::CrLf;
    const DecodeCase cases[] = {
        {"", U8, LF, true, u""},
        {"a\nb\n", U8, LF, true, u"a\nb\n"},
        {"a\r\nb\r\n", U8, CRLF, true, u"a\nb\n"},
        {"a\r\nb", U8, CRLF, true, u"a\nb"},
        {"\tx\n\t\ty", U8, LF, true, u"\tx\n\t\ty"},
        {"caf\xC3\xA9\n", U8, LF, true, u"caf\u00E9\n"},
        {"caf\xE9\n", L1, LF, true, u"caf\u00E9\n"},
        {"\xEF\xBB\xBFx", U8, LF, true, u"\uFEFFx"},  // the byte order mark is a character
        {"\xF0\x9F\x98\x80", U8, LF, true, u"\U0001F600"},
        {"\xE2\x80\xA8\xC2\xA0", U8, LF, true, u"\u2028\u00A0"},
        {"\xA0\x85\xFF", L1, LF, true, u"\u00A0\u0085\u00FF"},
        {"\xC0\xAF", L1, LF, true, u"\u00C0\u00AF"},                      // overlong
        {"\xED\xA0\x80", L1, LF, true, u"\u00ED\u00A0\u0080"},            // a surrogate
        {"\xF4\x90\x80\x80", L1, LF, true, u"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
        {"\xE2\x82", L1, LF, true, u"\u00E2\u0082"},                      // cut short
        {"a\0b"s, U8, LF, false, u"a\0b"s},
        {"a\nb\r\n", U8, LF, false, u"a\nb\n"},
        {"a\rb", U8, LF, false, u"a\nb"},
        {"a\r\nb\r", U8, CRLF, false, u"a\nb\n"},
        {"x\xE2\x80\xA9y", U8, LF, false, u"x\u2029y"},
        {"\xEF\xB7\x90", U8, LF, false, u"\uFDD0"},
    };
    for (const auto& c : cases) {
        const FileText text = DecodeFileText(c.Bytes);
        EXPECT_EQ(text.Format.Encoding, c.Encoding) << c.Bytes;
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
                                          "\xC3",
                                          "\xEF\xBB\xBF",
                                          std::string(1, '\0')};
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i) bytes += kPieces[rng() % std::size(kPieces)];
    return bytes;
}

// A writable text is written back to exactly its bytes; the offsets agree with the decoded
// text at every character boundary, whatever the bytes.
TEST(DecodeFileText, RoundTripAndOffsetsAgreeOnAnyBytes) {
    std::mt19937 rng(3);
    int writable = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = RandomBytes(rng, rng() % 12);
        const FileText text = DecodeFileText(bytes);
        if (text.Writable) {
            ++writable;
            std::string back;
            ASSERT_EQ(EncodeFileText(text.Text, text.Format, back), 1);
            ASSERT_EQ(back, bytes);
        }
        const TextEncoding enc = text.Format.Encoding;
        ASSERT_EQ(ShownOffsetOf(bytes, enc, bytes.size(), Round::Down), text.Text.size());
        for (std::size_t u = 0; u <= text.Text.size(); ++u) {
            const std::size_t b = ByteOffsetOf(bytes, enc, u, Round::Down);
            const std::size_t back = ShownOffsetOf(bytes, enc, b, Round::Down);
            const bool lowSurrogate =
                u < text.Text.size() && text.Text[u] >= 0xDC00 && text.Text[u] <= 0xDFFF;
            ASSERT_EQ(back, lowSurrogate ? u - 1 : u) << bytes << " at " << u;
        }
    }
    EXPECT_GT(writable, 500);  // the table above is not all read-only texts
}

TEST(EncodeFileText, RefusesWhatTheFormatCannotHold) {
    const TextFormat latin1{TextEncoding::Latin1, LineEnds::Lf};
    const TextFormat utf8Crlf{TextEncoding::Utf8, LineEnds::CrLf};
    std::string bytes;
    std::size_t bad = 99;
    EXPECT_EQ(EncodeFileText(u"caf\u00E9 \u20AC", latin1, bytes, &bad), 0);
    EXPECT_EQ(bad, 5u);
    EXPECT_EQ(EncodeFileText(u"ab\rc", utf8Crlf, bytes, &bad), 0);
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(EncodeFileText(u"x\xD800y"s, utf8Crlf, bytes, &bad), 0);  // lone surrogate
    EXPECT_EQ(bad, 1u);
    ASSERT_EQ(EncodeFileText(u"a\nb\u2029c\u20AC", utf8Crlf, bytes), 1);
    EXPECT_EQ(bytes, "a\r\nb\r\nc\xE2\x82\xAC");
    ASSERT_EQ(EncodeFileText(u"\u00FF\n", latin1, bytes), 1);
    EXPECT_EQ(bytes, "\xFF\n");

    ASSERT_EQ(EncodeUtf8Text("caf\xC3\xA9", latin1, bytes), 1);
    EXPECT_EQ(bytes, "caf\xE9");
    EXPECT_EQ(EncodeUtf8Text("\xE2\x82\xAC", latin1, bytes), 0);
    EXPECT_EQ(EncodeUtf8Text("caf\xE9", utf8Crlf, bytes), 0);  // not UTF-8
    ASSERT_EQ(EncodeUtf8Text("\xE2\x82\xAC", utf8Crlf, bytes), 1);
    EXPECT_EQ(bytes, "\xE2\x82\xAC");
}

// a CR LF b é c 😀 d: bytes 0, 1-2, 3, 4-5, 6, 7-10, 11; shown 0, 1, 2, 3, 4, 5-6, 7.
const std::string kMixed =
    "a\r\nb\xC3\xA9"
    "c\xF0\x9F\x98\x80"
    "d";

TEST(Offsets, BytesToShownAndBack) {
    const auto U8 = TextEncoding::Utf8;
    struct Case {
        std::size_t Byte, Down, Up;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 2, 2}, Case{5, 3, 4}, Case{6, 4, 4},
          Case{8, 5, 7}, Case{11, 7, 7}, Case{12, 8, 8}, Case{99, 8, 8}}) {
        EXPECT_EQ(ShownOffsetOf(kMixed, U8, c.Byte, Round::Down), c.Down) << c.Byte;
        EXPECT_EQ(ShownOffsetOf(kMixed, U8, c.Byte, Round::Up), c.Up) << c.Byte;
    }
    EXPECT_EQ(ByteOffsetOf(kMixed, U8, 2, Round::Down), 3u);
    EXPECT_EQ(ByteOffsetOf(kMixed, U8, 6, Round::Down), 7u);  // inside the surrogate pair
    EXPECT_EQ(ByteOffsetOf(kMixed, U8, 6, Round::Up), 11u);
    EXPECT_EQ(ByteOffsetOf(kMixed, U8, 50, Round::Down), kMixed.size());
    // As Latin-1 every byte but the CR LF pair is one character.
    EXPECT_EQ(ShownOffsetOf(kMixed, TextEncoding::Latin1, 6, Round::Down), 5u);
}

TEST(Offsets, RangesSelectWholeCharactersButNotHalfALineEnd) {
    const auto U8 = TextEncoding::Utf8;
    struct Case {
        TextRange Bytes;
        TextRange Shown;
    };
    const Case cases[] = {
        {{0, 2}, {0, 1}},    // "a" and the CR of "$": the line break stays unselected
        {{2, 4}, {2, 3}},    // the LF of a pair and "b"
        {{1, 2}, {1, 2}},    // nothing but the CR: the line break
        {{2, 3}, {1, 2}},    // nothing but the LF
        {{0, 3}, {0, 2}},    // the whole pair
        {{5, 6}, {3, 4}},    // half of é
        {{8, 9}, {5, 7}},    // a quarter of 😀
        {{2, 2}, {1, 1}},    // a caret inside the pair
        {{12, 12}, {8, 8}},  // a caret at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownRangeOf(kMixed, U8, c.Bytes), c.Shown)
            << c.Bytes.Start << "-" << c.Bytes.End;
        const TextRange snapped = SnapToCharacters(kMixed, U8, c.Bytes);
        EXPECT_EQ(ShownRangeOf(kMixed, U8, snapped), c.Shown) << c.Bytes.Start;
        EXPECT_EQ(ByteRangeOf(kMixed, U8, c.Shown), snapped) << c.Bytes.Start;
    }
    EXPECT_EQ(ByteRangeOf(kMixed, U8, TextRange{6, 6}), (TextRange{7, 11}));  // a cut pair
}

TEST(ByteOffsetOfLine, CountsLineFeedsAsTheLineListDoes) {
    const std::string bytes = "a\nbb\r\nc\rd";
    EXPECT_EQ(ByteOffsetOfLine(bytes, 0), 0u);
    EXPECT_EQ(ByteOffsetOfLine(bytes, 1), 0u);
    EXPECT_EQ(ByteOffsetOfLine(bytes, 2), 2u);
    EXPECT_EQ(ByteOffsetOfLine(bytes, 3), 6u);  // a lone CR begins no line
    EXPECT_EQ(ByteOffsetOfLine(bytes, 4), bytes.size());
}

}  // namespace
