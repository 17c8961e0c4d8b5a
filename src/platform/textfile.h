// The text codec of files shown in an editor: a file's bytes become the text shown (UTF-8, or
// Latin-1 where the bytes are not valid UTF-8, with LF or CR LF line ends) and that text
// becomes the same bytes again; and the conversions between byte offsets of the file and
// UTF-16 offsets of the shown text (what a QPlainTextEdit counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Latin1 };
enum class LineEnds { Lf, CrLf };

struct TextFormat {
    TextEncoding Encoding = TextEncoding::Utf8;
    LineEnds LineEnd = LineEnds::Lf;
};

// A file's bytes as text. Every line break of Text is one '\n' (a CR LF pair, and in a
// read-only text also a lone CR), every other byte or UTF-8 sequence one character.
struct FileText {
    std::u16string Text;
    TextFormat Format;
    // Whether EncodeFileText gives the bytes back exactly, also after the text has been through
    // a QTextDocument. When not, ReadOnlyReason is a short text for the prompt field.
    bool Writable = true;
    std::string ReadOnlyReason;
};

// Decodes a file's bytes. The bytes are UTF-8 when they are valid UTF-8 (no overlong forms,
// no surrogates), else Latin-1 (ISO 8859-1, every byte one character). The line ends are CR LF
// when the file has CR LF pairs and no other line feed, else LF (also for a file without any).
// Not writable back exactly: a NUL byte, LF and CR LF mixed, a CR without LF after it, or a
// character that a QTextDocument turns into a paragraph break (U+2029, U+FDD0, U+FDD1).
FileText DecodeFileText(std::string_view bytes);

// The bytes of text in format: each '\n' and each U+2029 (how a QTextDocument's raw text
// holds a paragraph break) becomes the format's line end, every other character its UTF-8 or
// Latin-1 form. Returns 1, or 0 when a character cannot be written: a CR, a surrogate without
// its pair, or in Latin-1 a character above U+00FF; *badOffset (when given) is then that
// character's UTF-16 offset in text, and bytes holds what came before it.
int EncodeFileText(std::u16string_view text, TextFormat format, std::string& bytes,
                   std::size_t* badOffset = nullptr);
// EncodeFileText for a UTF-8 text (a find or replace text). Returns 1, or 0 when text is not
// valid UTF-8 or holds a character that cannot be written.
int EncodeUtf8Text(std::string_view text, TextFormat format, std::string& bytes);

// Offset conversions over the bytes of a text in its encoding (the file's bytes, or a text's
// bytes as Save would write them). A CR LF pair is one character of the shown text, a UTF-8
// sequence one or (above U+FFFF) two UTF-16 units; offsets past the end count as the end.
enum class Round { Down, Up };
// The shown offset of byteOffset; an offset inside a character goes to its start (Down) or
// past it (Up).
std::size_t ShownOffsetOf(std::string_view bytes, TextEncoding encoding, std::size_t byteOffset,
                          Round round);
// The byte offset of a shown offset; one between the two units of a surrogate pair goes to the
// character's start (Down) or past it (Up).
std::size_t ByteOffsetOf(std::string_view bytes, TextEncoding encoding, std::size_t shownOffset,
                         Round round);

struct TextRange {
    std::size_t Start = 0;
    std::size_t End = 0;
    bool operator==(const TextRange&) const = default;
};
// The shown range that selects the byte range [Start, End) (Start <= End): a character cut by
// the range is selected whole, except a CR LF line end, which is selected only when the range
// holds both its bytes (so that a match ending in the CR of "$" leaves the line break alone);
// a range of nothing but one byte of such a pair selects the pair. An empty range is a caret,
// at the start of the character that holds it.
TextRange ShownRangeOf(std::string_view bytes, TextEncoding encoding, TextRange byteRange);
// The byte range of a shown range, a cut surrogate pair taken whole.
TextRange ByteRangeOf(std::string_view bytes, TextEncoding encoding, TextRange shownRange);
// The byte range that a selection of byteRange really covers: ByteRangeOf(ShownRangeOf()).
TextRange SnapToCharacters(std::string_view bytes, TextEncoding encoding, TextRange byteRange);

// The byte offset where line `line` (1 for the first, as the Line List counts: after each
// line feed) begins, or the size of bytes when the text has fewer lines.
std::size_t ByteOffsetOfLine(std::string_view bytes, std::int64_t line);
