// The text codec: byte-order marks, strict UTF-8, the WHATWG windows-1252 table, UTF-16 in both
// byte orders, and UTF-16 to UTF-8 with offsets.
#include "platform/textcodec.h"

#include <algorithm>
#include <array>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The characters of bytes 0x80 to 0x9F in windows-1252; the rest map to themselves.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

char16_t UnitAt(std::string_view bytes, std::size_t pos, TextEncoding encoding) {
    const auto b0 = static_cast<unsigned char>(bytes[pos]);
    const auto b1 = static_cast<unsigned char>(bytes[pos + 1]);
    return encoding == TextEncoding::Utf16Le ? char16_t(b0 | b1 << 8) : char16_t(b1 | b0 << 8);
}

void PutUnit(char16_t unit, TextEncoding encoding, std::string& out) {
    const auto low = static_cast<char>(unit & 0xFF);
    const auto high = static_cast<char>(unit >> 8);
    if (encoding == TextEncoding::Utf16Le) {
        out += low;
        out += high;
    } else {
        out += high;
        out += low;
    }
}

void PutUtf8(char32_t cp, std::string& out) {
    const auto put = [&](char32_t v) { out += static_cast<char>(v); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1252:
            return "windows-1252";
        case TextEncoding::Utf16Le:
            return "UTF-16 LE";
        case TextEncoding::Utf16Be:
            return "UTF-16 BE";
        case TextEncoding::Utf8:
            break;
    }
    return "UTF-8";
}

ByteOrderMark DetectByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {TextEncoding::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE") return {TextEncoding::Utf16Le, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF") return {TextEncoding::Utf16Be, 2};
    return {};
}

std::string_view ByteOrderMarkOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "\xEF\xBB\xBF";
        case TextEncoding::Utf16Le:
            return "\xFF\xFE";
        case TextEncoding::Utf16Be:
            return "\xFE\xFF";
        case TextEncoding::Windows1252:
            break;
    }
    return {};
}

std::size_t Utf8Sequence(std::string_view bytes, std::size_t pos, char32_t& cp) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
    const unsigned char c = at(0);
    const std::size_t left = bytes.size() - pos;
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
    if (left < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(at(i))) return 0;
        cp = (cp << 6) | (at(i) & 0x3F);
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = Utf8Sequence(bytes, pos, cp);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

char32_t Windows1252Char(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHigh1252[byte - 0x80] : byte;
}

int Windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHigh1252.size(); ++i)
        if (kHigh1252[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

CodecChar ReadChar(std::string_view bytes, std::size_t pos, TextEncoding encoding) {
    const auto c = static_cast<unsigned char>(bytes[pos]);
    switch (encoding) {
        case TextEncoding::Windows1252:
            return {Windows1252Char(c), 1, true};
        case TextEncoding::Utf8: {
            if (c < 0x80) return {c, 1, true};
            char32_t cp = 0;
            const std::size_t length = Utf8Sequence(bytes, pos, cp);
            if (length == 0) return {Replacement, 1, false};
            return {cp, length, true};
        }
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            break;
    }
    if (pos + 1 >= bytes.size()) return {Replacement, 1, false};
    const char16_t unit = UnitAt(bytes, pos, encoding);
    if (unit < 0xD800 || unit > 0xDFFF) return {unit, 2, true};
    if (unit <= 0xDBFF && pos + 3 < bytes.size()) {
        const char16_t next = UnitAt(bytes, pos + 2, encoding);
        if (next >= 0xDC00 && next <= 0xDFFF)
            return {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (next - 0xDC00), 4, true};
    }
    return {Replacement, 2, false};
}

bool AppendChar(char32_t cp, TextEncoding encoding, std::string& out) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    switch (encoding) {
        case TextEncoding::Windows1252: {
            const int byte = Windows1252Byte(cp);
            if (byte < 0) return false;
            out += static_cast<char>(byte);
            return true;
        }
        case TextEncoding::Utf8:
            PutUtf8(cp, out);
            return true;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            break;
    }
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        PutUnit(static_cast<char16_t>(0xD800 + (cp >> 10)), encoding, out);
        PutUnit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), encoding, out);
    } else {
        PutUnit(static_cast<char16_t>(cp), encoding, out);
    }
    return true;
}

bool ConvertUtf8(std::string_view text, TextEncoding encoding, std::string& out, std::size_t* bad) {
    out.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(text, pos, cp);
        if (length == 0 || !AppendChar(cp, encoding, out)) {
            if (bad != nullptr) *bad = pos;
            return false;
        }
        pos += length;
    }
    return true;
}

void Utf16ToUtf8(std::string_view bytes, TextEncoding encoding, std::string& out,
                 std::vector<std::uint32_t>* offsets, std::uint32_t base) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const CodecChar c = ReadChar(bytes, pos, encoding);
        const std::size_t before = out.size();
        if (c.Cp < 0x80)
            out += static_cast<char>(c.Cp);  // the usual case, kept short
        else
            PutUtf8(c.Cp, out);
        if (offsets != nullptr) offsets->insert(offsets->end(), out.size() - before,
                                                 base + static_cast<std::uint32_t>(pos));
        pos += c.Length;
    }
}

std::size_t LastLineFeedUnit(std::string_view bytes, TextEncoding encoding) {
    const char low = encoding == TextEncoding::Utf16Le ? '\n' : '\0';
    const char high = encoding == TextEncoding::Utf16Le ? '\0' : '\n';
    for (std::size_t pos = bytes.size() & ~std::size_t{1}; pos >= 2;) {
        pos -= 2;
        if (bytes[pos] == low && bytes[pos + 1] == high) return pos;
    }
    return std::string_view::npos;
}

void AppendUtf16(char32_t cp, std::u16string& text) {
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (cp >> 10));
        text += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        text += static_cast<char16_t>(cp);
    }
}

std::u16string DecodeShownText(std::string_view bytes, std::size_t cutTail) {
    const std::string_view whole = bytes.substr(0, bytes.size() - std::min(cutTail, bytes.size()));
    const TextEncoding encoding =
        IsValidUtf8(whole) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    const std::string_view shown = encoding == TextEncoding::Utf8 ? whole : bytes;
    std::u16string text;
    text.reserve(shown.size());
    for (std::size_t pos = 0; pos < shown.size();) {
        const auto byte = static_cast<unsigned char>(shown[pos]);
        if (byte < 0x80) {  // most of every name and line
            text += static_cast<char16_t>(byte);
            ++pos;
            continue;
        }
        const CodecChar c = ReadChar(shown, pos, encoding);
        AppendUtf16(c.Cp, text);
        pos += c.Length;
    }
    return text;
}
