// The text codec: byte-order marks, strict UTF-8, the WHATWG windows-1252 table, UTF-16 in both
// byte orders, and UTF-16 to UTF-8 with offsets.
#include "platform/textcodec.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char32_t Replacement = 0xFFFD;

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

int Windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < std::size(kWindows1252High); ++i)
        if (kWindows1252High[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

CodecChar ReadUtf16Char(std::string_view bytes, std::size_t pos, TextEncoding encoding) {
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
        if (offsets != nullptr)
            offsets->insert(offsets->end(), out.size() - before,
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
