// The text codec every part that reads or writes a file's text shares: which encoding a file's
// bytes are in (a byte-order mark says UTF-8 or UTF-16 LE or BE; without one, UTF-8 when the
// bytes are valid UTF-8, else windows-1252 as the WHATWG encoding standard maps it, which gives
// every byte a character and back), each encoding's characters read and written, and UTF-16
// turned into UTF-8 with the file offset of each byte, for a matcher that works on bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { Utf8, Windows1252, Utf16Le, Utf16Be };

inline bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}
// The encoding's name as messages give it: "UTF-8", "windows-1252", "UTF-16 LE", "UTF-16 BE".
const char* EncodingName(TextEncoding encoding);

// A byte-order mark: the encoding it declares and its length in bytes (3 for UTF-8, 2 for
// UTF-16); Length 0 when the bytes begin with none.
struct ByteOrderMark {
    TextEncoding Encoding = TextEncoding::Utf8;
    std::size_t Length = 0;
};
// The mark at the start of bytes (only the first three bytes are looked at).
ByteOrderMark DetectByteOrderMark(std::string_view bytes);
// The bytes of the mark of encoding (empty for windows-1252, which has none).
std::string_view ByteOrderMarkOf(TextEncoding encoding);

// The length of the valid UTF-8 sequence at bytes[pos] (1 to 4: no overlong forms, no
// surrogates, nothing above U+10FFFF) and its code point, or 0 when none begins there.
// (Inline, as the walks over an editor's text call it for every character.)
inline std::size_t Utf8Sequence(std::string_view bytes, std::size_t pos, char32_t& cp) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
    const unsigned char c = at(0);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte, narrower after some leads
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() - pos < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (at(i) & 0x3F);
    }
    return length;
}
bool IsValidUtf8(std::string_view bytes);

// The WHATWG windows-1252 mapping: the character of each byte (0x80-0x9F are the quotes,
// dashes, euro sign and the others; 0x81, 0x8D, 0x8F, 0x90 and 0x9D the C1 controls of the same
// number; every other byte the character of the same number), and the byte of a character, or
// -1 when windows-1252 has none for it.
inline constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
inline char32_t Windows1252Char(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
}
int Windows1252Byte(char32_t cp);

// One character of a text in encoding at bytes[pos]: its code point and its length in bytes.
// Not Valid (and U+FFFD) where the bytes hold no character of the encoding: an invalid UTF-8
// byte (length 1), a UTF-16 surrogate without its pair (length 2), or a last odd byte of a
// UTF-16 text (length 1). pos < bytes.size().
struct CodecChar {
    char32_t Cp = 0;
    std::size_t Length = 1;
    bool Valid = true;
};
CodecChar ReadUtf16Char(std::string_view bytes, std::size_t pos, TextEncoding encoding);
inline CodecChar ReadChar(std::string_view bytes, std::size_t pos, TextEncoding encoding) {
    const auto c = static_cast<unsigned char>(bytes[pos]);
    if (encoding == TextEncoding::Windows1252) return {Windows1252Char(c), 1, true};
    if (encoding != TextEncoding::Utf8) return ReadUtf16Char(bytes, pos, encoding);
    if (c < 0x80) return {c, 1, true};
    char32_t cp = 0;
    const std::size_t length = Utf8Sequence(bytes, pos, cp);
    if (length == 0) return {0xFFFD, 1, false};
    return {cp, length, true};
}
// Appends the form of cp in encoding. Returns false, appending nothing, when encoding has no
// form for it (windows-1252 lacks it, or cp is a surrogate or above U+10FFFF).
bool AppendChar(char32_t cp, TextEncoding encoding, std::string& out);
// The UTF-8 text in encoding. Returns false when text is not valid UTF-8 or holds a character
// that encoding lacks; out then holds what came before it, and *bad (when given) the byte offset
// of that character in text.
bool ConvertUtf8(std::string_view text, TextEncoding encoding, std::string& out,
                 std::size_t* bad = nullptr);

// The UTF-16 units of a text in UTF-16 (bytes without its mark; a last odd byte is a unit cut
// short) as UTF-8 appended to out, a surrogate without its pair and a cut unit as U+FFFD; with
// offsets, each byte appended also appends base plus the offset in bytes of the unit it comes
// from.
void Utf16ToUtf8(std::string_view bytes, TextEncoding encoding, std::string& out,
                 std::vector<std::uint32_t>* offsets = nullptr, std::uint32_t base = 0);
// The offset of the last line feed unit among the whole units of a UTF-16 text, or npos.
std::size_t LastLineFeedUnit(std::string_view bytes, TextEncoding encoding);

// Text of the user shown on the screen (names, messages, list lines): UTF-8 when the bytes are,
// else windows-1252. The last cutTail bytes are a character cut short by a length limit: left
// out of UTF-8, kept as windows-1252.
std::u16string DecodeShownText(std::string_view bytes, std::size_t cutTail = 0);
// Appends cp to text in UTF-16.
void AppendUtf16(char32_t cp, std::u16string& text);
