// A file's text as an editor shows it, on the codec of platform/textcodec.h: a file's bytes
// become the text shown (in the file's encoding, its byte-order mark kept aside, with LF or
// CR LF line ends) and that text becomes the same bytes again; the conversions between byte
// offsets of the file and UTF-16 offsets of the shown text (what a QPlainTextEdit counts); and
// the text as the byte matcher searches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textcodec.h"

enum class LineEnds { Lf, CrLf };

struct TextFormat {
    TextEncoding Encoding = TextEncoding::Utf8;
    LineEnds LineEnd = LineEnds::Lf;
    bool Bom = false;  // the bytes begin with the encoding's byte-order mark
};

// A file's bytes as text. Every line break of Text is one '\n' (a CR LF pair, and in a
// read-only text also a lone CR), every other character of the file one character; the
// byte-order mark is no part of it.
struct FileText {
    std::u16string Text;
    TextFormat Format;
    // Whether EncodeFileText gives the bytes back exactly, also after the text has been through
    // a QTextDocument. When not, ReadOnlyReason is a short text for the prompt field.
    bool Writable = true;
    std::string ReadOnlyReason;
};

// Decodes a file's bytes. A byte-order mark says the encoding (UTF-8, UTF-16 LE or BE); without
// one the bytes are UTF-8 when they are valid UTF-8 (no overlong forms, no surrogates), else
// windows-1252. The line ends are CR LF when the file has CR LF pairs and no other line feed,
// else LF (also for a file without any). Not writable back exactly: a NUL, LF and CR LF mixed,
// a CR without LF after it, a character that a QTextDocument turns into a paragraph break
// (U+2029, U+FDD0, U+FDD1), or bytes that are no character of the encoding its mark declares.
FileText DecodeFileText(std::string_view bytes);
// Decodes bytes without a byte-order mark that are known to be in encoding (a part of a file).
FileText DecodeFileTextIn(std::string_view bytes, TextEncoding encoding);
// The encoding of bytes taken to have no byte-order mark: UTF-8 when valid, else windows-1252.
TextEncoding EncodingWithoutMark(std::string_view bytes);

// The bytes of text in format: the mark when format has one, then each '\n' and each U+2029
// (how a QTextDocument's raw text holds a paragraph break) as the format's line end and every
// other character in the format's encoding. Returns 1, or 0 when a character cannot be written
// (or would make the file open read-only): a CR, a NUL, U+FDD0 or U+FDD1, a surrogate without
// its pair, or a character the encoding lacks (windows-1252 has few); *badOffset (when given) is
// then that character's UTF-16 offset in text, and bytes holds what came before it. What it
// writes decodes as a writable text of the same format.
int EncodeFileText(std::u16string_view text, TextFormat format, std::string& bytes,
                   std::size_t* badOffset = nullptr);
// The bytes that Find searches in an edited text that may not all be writable yet (a
// character typed that windows-1252 lacks): as EncodeFileText, except that each UTF-16 unit of
// a character that cannot be written becomes a NUL in the encoding (a 0 byte, or a 0 unit in
// UTF-16), which no search text matches, so that the offsets below still agree with the text.
std::string EncodeForSearch(std::u16string_view text, TextFormat format);
// Whether a text's bytes in format hold such a NUL: a character that cannot be written.
bool HoldsUnwritable(std::string_view bytes, TextFormat format);
// EncodeFileText for a UTF-8 text (a find or replace text), without a mark. Returns 1, or 0
// when text is not valid UTF-8 or holds a character that cannot be written.
int EncodeUtf8Text(std::string_view text, TextFormat format, std::string& bytes);
// The first character of a UTF-8 text that cannot be written in format, as messages name it:
// "'ā' (U+0101)"; "" when every character can, or the text is not valid UTF-8.
std::string UnwritableCharacter(std::string_view text, TextFormat format);

// The encoding in which the byte matcher sees a text in encoding: UTF-16 as UTF-8.
inline TextEncoding SearchedEncoding(TextEncoding encoding) {
    return IsUtf16(encoding) ? TextEncoding::Utf8 : encoding;
}

// A text as the byte matcher searches it: Bytes is a line feed (so that the first line is a
// line like the others for "^" and the Word test), then the text after its mark in its
// SearchedEncoding; each byte after the first stands for a byte offset of the text.
struct SearchedText {
    std::string Bytes;
    // UTF-16: Offsets[i] is the text offset of Bytes[i], and Offsets[Bytes.size()] the text's
    // end. Otherwise empty: Bytes[i] is text offset i - 1 + Shift (the mark's length).
    std::vector<std::uint32_t> Offsets;
    std::size_t Shift = 0;
    std::size_t End = 0;  // the text's length in bytes

    std::size_t TextOffset(std::size_t i) const {
        return Offsets.empty() ? i - 1 + Shift : Offsets[i];
    }
    // The text offset where the character of Bytes[i - 1] ends (the start of the next one),
    // so that [TextOffset(a), EndOffset(b)) holds the characters of Bytes[a, b) whole.
    std::size_t EndOffset(std::size_t i) const;
    // The first i >= 1 whose text offset is at least offset; Bytes.size() when there is none.
    std::size_t IndexOf(std::size_t offset) const;
    // The length of the start of Bytes whose characters all end at or before offset (at least 1).
    std::size_t CutAt(std::size_t offset) const;
};
// Makes bytes, a text in format, the searched text out.
void MakeSearchedText(std::string_view bytes, TextFormat format, SearchedText& out);

// Offset conversions over the bytes of a text in format (the file's bytes, or a text's bytes as
// Save would write them). The mark is no character: its bytes are at shown offset 0, and shown
// offset 0 is the byte after it. A CR LF pair is one character of the shown text, a character
// one or (above U+FFFF) two UTF-16 units; offsets past the end count as the end.
enum class Round { Down, Up };
// The shown offset of byteOffset; an offset inside a character goes to its start (Down) or
// past it (Up).
std::size_t ShownOffsetOf(std::string_view bytes, TextFormat format, std::size_t byteOffset,
                          Round round);
// The byte offset of a shown offset; one between the two units of a surrogate pair goes to the
// character's start (Down) or past it (Up).
std::size_t ByteOffsetOf(std::string_view bytes, TextFormat format, std::size_t shownOffset,
                         Round round);

struct TextRange {
    std::size_t Start = 0;
    std::size_t End = 0;
    bool operator==(const TextRange&) const = default;
};
// The shown range that selects the byte range [Start, End) (Start <= End): a character cut by
// the range is selected whole, except a CR LF line end, which is selected only when the range
// holds all its bytes (so that a match ending in the CR of "$" leaves the line break alone);
// a range of nothing but part of such a pair selects the pair. An empty range is a caret, at
// the start of the character that holds it.
TextRange ShownRangeOf(std::string_view bytes, TextFormat format, TextRange byteRange);
// The byte range of a shown range, a cut surrogate pair taken whole.
TextRange ByteRangeOf(std::string_view bytes, TextFormat format, TextRange shownRange);
// The byte range that a selection of byteRange really covers: ByteRangeOf(ShownRangeOf()).
TextRange SnapToCharacters(std::string_view bytes, TextFormat format, TextRange byteRange);

// The byte offset where the line after the one that holds byte offset from begins (just after
// its line feed), or npos when that line is the last.
std::size_t NextLineStart(std::string_view bytes, TextFormat format, std::size_t from);
// The byte offset where line `line` (1 for the first, as the Line List counts: after each line
// feed) begins, or the size of bytes when the text has fewer lines.
std::size_t ByteOffsetOfLine(std::string_view bytes, TextFormat format, std::int64_t line);
