// A file's text in an editor: decoding and encoding in each encoding with its line ends, the
// walk over a text's characters that the offset conversions share, and the searched text.
#include "platform/textfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::size_t MarkLength(TextFormat format, std::string_view bytes) {
    return format.Bom ? std::min(ByteOrderMarkOf(format.Encoding).size(), bytes.size()) : 0;
}

// The bytes of one unit (a byte, or two in UTF-16) of the encoding.
std::size_t UnitBytes(TextEncoding encoding) {
    return IsUtf16(encoding) ? 2 : 1;
}

// The length of the run of bytes at p[0, n) that are each one character of one UTF-16 unit
// without a CR: ASCII, and in windows-1252 every byte; none in UTF-16. Eight bytes are tested
// at a time.
std::size_t PlainRun(const char* p, std::size_t n, TextEncoding encoding) {
    if (IsUtf16(encoding)) return 0;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t nonAscii = encoding == TextEncoding::Utf8 ? kHigh : 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, p + i, 8);
        const std::uint64_t cr = x ^ (kOnes * '\r');
        if (((x & nonAscii) | ((cr - kOnes) & ~cr & kHigh)) != 0) break;
    }
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '\r' || (c >= 0x80 && encoding == TextEncoding::Utf8)) break;
    }
    return i;
}

// One character of a text: its bytes and its UTF-16 units.
struct CharStep {
    std::size_t Bytes = 1;
    std::size_t Units = 1;
    bool LineEndPair = false;  // a CR LF pair
};

CharStep StepAt(std::string_view bytes, TextEncoding encoding, std::size_t pos) {
    if (!IsUtf16(encoding)) {  // the walks' usual case, kept short
        const auto c = static_cast<unsigned char>(bytes[pos]);
        if (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') return {2, 1, true};
        if (encoding == TextEncoding::Windows1252 || c < 0x80) return {};
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(bytes, pos, cp);
        if (length == 0) return {};  // not UTF-8 after all: one byte, one U+FFFD
        return {length, cp > 0xFFFF ? std::size_t{2} : std::size_t{1}, false};
    }
    const CodecChar c = ReadChar(bytes, pos, encoding);
    if (c.Cp == '\r' && pos + c.Length < bytes.size() &&
        ReadChar(bytes, pos + c.Length, encoding).Cp == '\n')
        return {2 * c.Length, 1, true};
    // Bytes that are no character of the encoding decode as one U+FFFD each.
    return {c.Length, c.Cp > 0xFFFF ? std::size_t{2} : std::size_t{1}, false};
}

// Where a byte offset falls: the shown offsets of the start and the end of the character
// that holds it (equal when the offset lies on a boundary).
struct Location {
    std::size_t Down = 0;
    std::size_t Up = 0;
    bool InsidePair = false;
};

Location Locate(std::string_view bytes, TextFormat format, std::size_t byteOffset) {
    const std::size_t end = std::min(byteOffset, bytes.size());
    std::size_t b = MarkLength(format, bytes);
    std::size_t u = 0;
    while (b < end) {
        const std::size_t run = PlainRun(bytes.data() + b, end - b, format.Encoding);
        b += run;
        u += run;
        if (b == end) break;
        const CharStep step = StepAt(bytes, format.Encoding, b);
        if (b + step.Bytes > byteOffset) return {u, u + step.Units, step.LineEndPair};
        b += step.Bytes;
        u += step.Units;
    }
    return {u, u, false};
}

bool BecomesParagraphBreak(char32_t cp) {
    return cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1;
}

bool AppendCodePoint(char32_t cp, TextFormat format, std::string& bytes) {
    if (cp == '\n' || cp == 0x2029) {
        if (format.LineEnd == LineEnds::CrLf) AppendChar('\r', format.Encoding, bytes);
        AppendChar('\n', format.Encoding, bytes);
        return true;
    }
    // Nothing that would make the file open read-only again: a CR, a NUL, a surrogate, or a
    // character that an editor's document turns into a paragraph break.
    if (cp == '\r' || cp == 0 || BecomesParagraphBreak(cp)) return false;
    if (cp < 0x80 && !IsUtf16(format.Encoding)) {  // the usual character, the same byte
        bytes += static_cast<char>(cp);
        return true;
    }
    return AppendChar(cp, format.Encoding, bytes);
}

// What makes a text impossible to write back exactly, counted while decoding.
struct Oddities {
    std::size_t LoneLineFeeds = 0;
    std::size_t Pairs = 0;
    std::size_t LoneReturns = 0;
    std::size_t Nuls = 0;
    std::size_t ParagraphBreaks = 0;
    std::size_t Invalid = 0;  // bytes that are no character of the encoding
};

std::string ReadOnlyReason(const Oddities& odd, TextEncoding encoding) {
    if (odd.Invalid > 0)
        return std::string("Read-only: the file holds bytes that are not ") +
               EncodingName(encoding);
    if (odd.Nuls > 0) return "Read-only: the file holds NUL bytes";
    if (odd.LoneReturns > 0) return "Read-only: the file holds a CR without LF";
    if (odd.Pairs > 0 && odd.LoneLineFeeds > 0) return "Read-only: the file mixes LF and CR LF";
    if (odd.ParagraphBreaks > 0) return "Read-only: the file holds characters the editor changes";
    return {};
}

FileText Decode(std::string_view bytes, TextFormat format) {
    FileText out;
    out.Format = format;
    out.Text.reserve(bytes.size());
    const TextEncoding encoding = format.Encoding;
    Oddities odd;
    const bool bytewise = !IsUtf16(encoding);
    for (std::size_t pos = MarkLength(format, bytes); pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        const CodecChar c =
            bytewise && byte < 0x80 ? CodecChar{byte, 1, true} : ReadChar(bytes, pos, encoding);
        char32_t cp = c.Cp;
        std::size_t length = c.Length;
        if (!c.Valid) {
            ++odd.Invalid;
        } else if (cp == '\r') {
            const bool pair =
                pos + length < bytes.size() && ReadChar(bytes, pos + length, encoding).Cp == '\n';
            ++(pair ? odd.Pairs : odd.LoneReturns);
            if (pair) length *= 2;
            cp = '\n';
        } else if (cp == '\n') {
            ++odd.LoneLineFeeds;
        } else if (cp == 0) {
            ++odd.Nuls;
        } else if (BecomesParagraphBreak(cp)) {
            ++odd.ParagraphBreaks;
        }
        AppendUtf16(cp, out.Text);
        pos += length;
    }
    out.Format.LineEnd = odd.Pairs > 0 && odd.LoneLineFeeds == 0 ? LineEnds::CrLf : LineEnds::Lf;
    out.ReadOnlyReason = ReadOnlyReason(odd, encoding);
    out.Writable = out.ReadOnlyReason.empty();
    return out;
}

// EncodeFileText; with zeroForUnwritable, a character that cannot be written becomes one NUL
// per UTF-16 unit, and the encoding goes on.
int Encode(std::u16string_view text, TextFormat format, std::string& bytes, std::size_t* badOffset,
           bool zeroForUnwritable) {
    bytes.clear();
    bytes.reserve(text.size() * UnitBytes(format.Encoding) + text.size() / 8 + 3);
    if (format.Bom) bytes += ByteOrderMarkOf(format.Encoding);
    const std::string nul(UnitBytes(format.Encoding), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        const bool pair = cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        if (!AppendCodePoint(cp, format, bytes)) {
            if (!zeroForUnwritable) {
                if (badOffset != nullptr) *badOffset = i;
                return 0;
            }
            bytes += nul;
            if (pair) bytes += nul;
        }
        if (pair) ++i;
    }
    return 1;
}

}  // namespace

FileText DecodeFileText(std::string_view bytes) {
    const ByteOrderMark mark = DetectByteOrderMark(bytes);
    if (mark.Length != 0) return Decode(bytes, {mark.Encoding, LineEnds::Lf, true});
    return Decode(bytes, {EncodingWithoutMark(bytes), LineEnds::Lf, false});
}

FileText DecodeFileTextIn(std::string_view bytes, TextEncoding encoding) {
    return Decode(bytes, {encoding, LineEnds::Lf, false});
}

TextEncoding EncodingWithoutMark(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

int EncodeFileText(std::u16string_view text, TextFormat format, std::string& bytes,
                   std::size_t* badOffset) {
    return Encode(text, format, bytes, badOffset, false);
}

std::string EncodeForSearch(std::u16string_view text, TextFormat format) {
    std::string bytes;
    Encode(text, format, bytes, nullptr, true);
    return bytes;
}

bool HoldsUnwritable(std::string_view bytes, TextFormat format) {
    if (!IsUtf16(format.Encoding)) return bytes.find('\0') != std::string_view::npos;
    for (std::size_t pos = MarkLength(format, bytes); pos + 1 < bytes.size(); pos += 2)
        if (bytes[pos] == 0 && bytes[pos + 1] == 0) return true;
    return false;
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

std::string UnwritableCharacter(std::string_view text, TextFormat format) {
    std::string unused;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(text, pos, cp);
        if (length == 0) return {};
        if (!AppendCodePoint(cp, format, unused)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            // A control character is named by its number alone.
            if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return code;
            return "'" + std::string(text.substr(pos, length)) + "' (" + code + ")";
        }
        pos += length;
    }
    return {};
}

std::size_t SearchedText::IndexOf(std::size_t offset) const {
    if (Offsets.empty())
        return std::clamp<std::size_t>(offset + 1 >= Shift ? offset + 1 - Shift : 1, 1,
                                       Bytes.size());
    const auto first = Offsets.begin() + 1;
    const auto last = Offsets.begin() + static_cast<std::ptrdiff_t>(Bytes.size());
    return static_cast<std::size_t>(std::lower_bound(first, last, offset) - Offsets.begin());
}

std::size_t SearchedText::EndOffset(std::size_t i) const {
    if (Offsets.empty() || i <= 1) return TextOffset(i);
    std::size_t j = i;
    while (j < Bytes.size() && Offsets[j] == Offsets[i - 1]) ++j;
    return Offsets[j];
}

std::size_t SearchedText::CutAt(std::size_t offset) const {
    std::size_t i = IndexOf(offset);
    if (Offsets.empty() || i <= 1 || Offsets[i] <= offset) return i;
    // offset lies inside the character of Bytes[i - 1]: that character is left out.
    const std::uint32_t start = Offsets[i - 1];
    while (i > 1 && Offsets[i - 1] == start) --i;
    return i;
}

void MakeSearchedText(std::string_view bytes, TextFormat format, SearchedText& out) {
    const std::size_t mark = MarkLength(format, bytes);
    out.Bytes.assign(1, '\n');
    out.Offsets.clear();
    out.Shift = mark;
    out.End = bytes.size();
    if (!IsUtf16(format.Encoding)) {
        out.Bytes.append(bytes.substr(mark));
        return;
    }
    out.Bytes.reserve(bytes.size());
    out.Offsets.reserve(bytes.size() + 2);
    out.Offsets.push_back(static_cast<std::uint32_t>(mark));
    Utf16ToUtf8(bytes.substr(mark), format.Encoding, out.Bytes, &out.Offsets,
                static_cast<std::uint32_t>(mark));
    out.Offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
}

std::size_t ShownOffsetOf(std::string_view bytes, TextFormat format, std::size_t byteOffset,
                          Round round) {
    const Location at = Locate(bytes, format, byteOffset);
    return round == Round::Down ? at.Down : at.Up;
}

std::size_t ByteOffsetOf(std::string_view bytes, TextFormat format, std::size_t shownOffset,
                         Round round) {
    std::size_t b = MarkLength(format, bytes);
    std::size_t u = 0;
    while (u < shownOffset && b < bytes.size()) {
        const std::size_t run = PlainRun(
            bytes.data() + b, std::min(bytes.size() - b, shownOffset - u), format.Encoding);
        b += run;
        u += run;
        if (u == shownOffset || b == bytes.size()) break;
        const CharStep step = StepAt(bytes, format.Encoding, b);
        if (u + step.Units > shownOffset) return round == Round::Down ? b : b + step.Bytes;
        b += step.Bytes;
        u += step.Units;
    }
    return b;
}

TextRange ShownRangeOf(std::string_view bytes, TextFormat format, TextRange byteRange) {
    const Location start = Locate(bytes, format, byteRange.Start);
    if (byteRange.End <= byteRange.Start) return {start.Down, start.Down};  // a caret
    const Location end = Locate(bytes, format, byteRange.End);
    const TextRange shown{start.InsidePair ? start.Up : start.Down,
                          end.InsidePair ? end.Down : end.Up};
    if (shown.End <= shown.Start) return {start.Down, end.Up};  // part of a pair
    return shown;
}

TextRange ByteRangeOf(std::string_view bytes, TextFormat format, TextRange shownRange) {
    return {ByteOffsetOf(bytes, format, shownRange.Start, Round::Down),
            ByteOffsetOf(bytes, format, shownRange.End, Round::Up)};
}

TextRange SnapToCharacters(std::string_view bytes, TextFormat format, TextRange byteRange) {
    return ByteRangeOf(bytes, format, ShownRangeOf(bytes, format, byteRange));
}

std::size_t NextLineStart(std::string_view bytes, TextFormat format, std::size_t from) {
    if (!IsUtf16(format.Encoding)) {
        if (from >= bytes.size()) return std::string_view::npos;
        const void* lf = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
        if (lf == nullptr) return std::string_view::npos;
        return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    }
    const char low = format.Encoding == TextEncoding::Utf16Le ? '\n' : '\0';
    const char high = format.Encoding == TextEncoding::Utf16Le ? '\0' : '\n';
    const std::size_t mark = MarkLength(format, bytes);
    // Units begin at even offsets from the text's start.
    std::size_t pos = std::max(from, mark);
    pos -= (pos - mark) % 2;
    for (; pos + 1 < bytes.size(); pos += 2)
        if (bytes[pos] == low && bytes[pos + 1] == high) return pos + 2;
    return std::string_view::npos;
}

std::size_t ByteOffsetOfLine(std::string_view bytes, TextFormat format, std::int64_t line) {
    std::size_t pos = MarkLength(format, bytes);
    for (std::int64_t n = 1; n < line; ++n) {
        pos = NextLineStart(bytes, format, pos);
        if (pos == std::string_view::npos) return bytes.size();
    }
    return pos;
}
