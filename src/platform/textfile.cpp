// The text codec: strict UTF-8 and Latin-1 decoding and encoding, line ends, and the walk over
// a text's characters that the offset conversions share.
#include "platform/textfile.h"

#include <cstring>

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[pos] (1 to 4) and its code point, or 0.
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

// One character of a text: its bytes and its UTF-16 units.
struct CharStep {
    std::size_t Bytes = 1;
    std::size_t Units = 1;
    bool LineEndPair = false;  // a CR LF pair
};

CharStep StepAt(std::string_view bytes, TextEncoding encoding, std::size_t pos) {
    const auto c = static_cast<unsigned char>(bytes[pos]);
    if (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') return {2, 1, true};
    if (encoding == TextEncoding::Latin1 || c < 0x80) return {};
    char32_t cp = 0;
    const std::size_t length = Utf8Sequence(bytes, pos, cp);
    if (length == 0) return {};  // not UTF-8 after all: one byte, as a replacement would be
    return {length, cp > 0xFFFF ? std::size_t{2} : std::size_t{1}, false};
}

// Where a byte offset falls: the shown offsets of the start and the end of the character
// that holds it (equal when the offset lies on a boundary).
struct Location {
    std::size_t Down = 0;
    std::size_t Up = 0;
    bool InsidePair = false;
};

Location Locate(std::string_view bytes, TextEncoding encoding, std::size_t byteOffset) {
    std::size_t b = 0;
    std::size_t u = 0;
    while (b < byteOffset && b < bytes.size()) {
        const CharStep step = StepAt(bytes, encoding, b);
        if (b + step.Bytes > byteOffset) return {u, u + step.Units, step.LineEndPair};
        b += step.Bytes;
        u += step.Units;
    }
    return {u, u, false};
}

bool AppendCodePoint(char32_t cp, TextFormat format, std::string& bytes) {
    if (cp == '\n' || cp == 0x2029) {
        if (format.LineEnd == LineEnds::CrLf) bytes += '\r';
        bytes += '\n';
        return true;
    }
    if (cp == '\r' || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (format.Encoding == TextEncoding::Latin1) {
        if (cp > 0xFF) return false;
        bytes += static_cast<char>(cp);
        return true;
    }
    const auto put = [&](char32_t v) { bytes += static_cast<char>(v); };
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
    return true;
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

bool BecomesParagraphBreak(char32_t cp) {
    return cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1;
}

// What makes a text impossible to write back exactly, counted while decoding.
struct Oddities {
    std::size_t LoneLineFeeds = 0;
    std::size_t Pairs = 0;
    std::size_t LoneReturns = 0;
    std::size_t Nuls = 0;
    std::size_t ParagraphBreaks = 0;
};

const char* ReadOnlyReason(const Oddities& odd) {
    if (odd.Nuls > 0) return "Read-only: the file holds NUL bytes";
    if (odd.LoneReturns > 0) return "Read-only: the file holds a CR without LF";
    if (odd.Pairs > 0 && odd.LoneLineFeeds > 0) return "Read-only: the file mixes LF and CR LF";
    if (odd.ParagraphBreaks > 0) return "Read-only: the file holds characters the editor changes";
    return nullptr;
}

}  // namespace

FileText DecodeFileText(std::string_view bytes) {
    FileText out;
    out.Format.Encoding = IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Latin1;
    out.Text.reserve(bytes.size());
    Oddities odd;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[pos]);
        char32_t cp = c;
        std::size_t length = 1;
        if (c == '\r') {
            const bool pair = pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
            ++(pair ? odd.Pairs : odd.LoneReturns);
            length = pair ? 2 : 1;
            cp = '\n';
        } else if (c == '\n') {
            ++odd.LoneLineFeeds;
        } else if (c == 0) {
            ++odd.Nuls;
        } else if (c >= 0x80 && out.Format.Encoding == TextEncoding::Utf8) {
            length = Utf8Sequence(bytes, pos, cp);
            if (BecomesParagraphBreak(cp)) ++odd.ParagraphBreaks;
        }
        AppendUtf16(cp, out.Text);
        pos += length;
    }
    out.Format.LineEnd = odd.Pairs > 0 && odd.LoneLineFeeds == 0 ? LineEnds::CrLf : LineEnds::Lf;
    if (const char* reason = ReadOnlyReason(odd)) {
        out.Writable = false;
        out.ReadOnlyReason = reason;
    }
    return out;
}

int EncodeFileText(std::u16string_view text, TextFormat format, std::string& bytes,
                   std::size_t* badOffset) {
    bytes.clear();
    bytes.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        const bool pair = cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        if (!AppendCodePoint(cp, format, bytes)) {
            if (badOffset != nullptr) *badOffset = i;
            return 0;
        }
        if (pair) ++i;
    }
    return 1;
}

int EncodeUtf8Text(std::string_view text, TextFormat format, std::string& bytes) {
    bytes.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(text, pos, cp);
        if (length == 0 || !AppendCodePoint(cp, format, bytes)) return 0;
        pos += length;
    }
    return 1;
}

std::size_t ShownOffsetOf(std::string_view bytes, TextEncoding encoding, std::size_t byteOffset,
                          Round round) {
    const Location at = Locate(bytes, encoding, byteOffset);
    return round == Round::Down ? at.Down : at.Up;
}

std::size_t ByteOffsetOf(std::string_view bytes, TextEncoding encoding, std::size_t shownOffset,
                         Round round) {
    std::size_t b = 0;
    std::size_t u = 0;
    while (u < shownOffset && b < bytes.size()) {
        const CharStep step = StepAt(bytes, encoding, b);
        if (u + step.Units > shownOffset) return round == Round::Down ? b : b + step.Bytes;
        b += step.Bytes;
        u += step.Units;
    }
    return b;
}

TextRange ShownRangeOf(std::string_view bytes, TextEncoding encoding, TextRange byteRange) {
    const Location start = Locate(bytes, encoding, byteRange.Start);
    if (byteRange.End <= byteRange.Start) return {start.Down, start.Down};  // a caret
    const Location end = Locate(bytes, encoding, byteRange.End);
    const TextRange shown{start.InsidePair ? start.Up : start.Down,
                          end.InsidePair ? end.Down : end.Up};
    if (shown.End <= shown.Start) return {start.Down, end.Up};  // one byte of a pair
    return shown;
}

TextRange ByteRangeOf(std::string_view bytes, TextEncoding encoding, TextRange shownRange) {
    return {ByteOffsetOf(bytes, encoding, shownRange.Start, Round::Down),
            ByteOffsetOf(bytes, encoding, shownRange.End, Round::Up)};
}

TextRange SnapToCharacters(std::string_view bytes, TextEncoding encoding, TextRange byteRange) {
    return ByteRangeOf(bytes, encoding, ShownRangeOf(bytes, encoding, byteRange));
}

std::size_t ByteOffsetOfLine(std::string_view bytes, std::int64_t line) {
    std::size_t pos = 0;
    for (std::int64_t n = 1; n < line; ++n) {
        const void* lf = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
        if (lf == nullptr) return bytes.size();
        pos = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    }
    return pos;
}
