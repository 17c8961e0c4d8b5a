// Fuzzes the editor's text: any file bytes, plain or behind a byte-order mark (UTF-8, or UTF-16
// as raw units or with each byte spread into a unit), decode to a text whose offsets agree with
// it and that, when writable, encodes back to exactly those bytes; Replace All with any find and
// replace texts ends, stays within the editor's limit, leaves a writable text writable in the
// same format (never half a character or half a line end), changes nothing when it replaces a
// text by itself, and replaces in a UTF-16 file exactly what it replaces in its UTF-8 twin.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "marked_file.h"
#include "platform/editfile.h"
#include "platform/textfile.h"
#include "search/findreplace.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckCodec(std::string_view bytes) {
    const FileText text = DecodeFileText(bytes);
    Check(ShownOffsetOf(bytes, text.Format, bytes.size(), Round::Down) == text.Text.size());
    if (!text.Writable) return;
    std::string back;
    Check(EncodeFileText(text.Text, text.Format, back) == 1);
    Check(back == bytes);
    Check(EncodeForSearch(text.Text, text.Format) == bytes);
    Check(!HoldsUnwritable(bytes, text.Format));
}

int ReplaceAll(MemoryEditBuffer& edit, const FindReplaceState& from, const FindRequest& request) {
    FindReplaceState state = from;
    return ReplaceAllInEditView(edit, state, request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t flags = data[0];
    const std::size_t findLength = std::min<std::size_t>(data[1] % 12, size - 3);
    const std::size_t withLength = std::min<std::size_t>(data[2] % 12, size - 3 - findLength);
    const auto* chars = reinterpret_cast<const char*>(data + 3);
    const std::string find(chars, findLength);
    const std::string with(chars + findLength, withLength);
    const std::string bytes = MarkedFile(
        FormOf(flags >> 5),
        std::string_view(chars + findLength + withLength, size - 3 - findLength - withLength),
        (flags & 0x80) != 0);
    CheckCodec(bytes);

    const FileText text = DecodeFileText(bytes);
    if (!text.Writable || bytes.size() >= limits::EditorLimit) return 0;
    MemoryEditBuffer edit(bytes, text.Format);
    FindReplaceState state;
    state.RegularMode = (flags & 1) != 0;
    const FindRequest request{find, with, true, (flags & 2) != 0, (flags & 4) != 0};
    const int replaced = ReplaceAll(edit, state, request);
    Check(edit.Bytes().size() < limits::EditorLimit);
    if (replaced == ReplaceUnencodable) Check(edit.Bytes() == bytes);
    if (replaced <= 0 && replaced != ReplaceEditorFull) Check(edit.Bytes() == bytes);
    const FileText after = DecodeFileText(edit.Bytes());
    // A file without a mark whose new text begins with the bytes of one ("\xFF\xFE" is "ÿþ" in
    // windows-1252) is read as marked from then on: its bytes are right, its form is another.
    if (!text.Format.Bom && DetectByteOrderMark(edit.Bytes()).Length != 0) return 0;
    // Find and replace texts that are valid in the format never break the file's form; an
    // ASCII-only result of a windows-1252 file reads as UTF-8, which is the same bytes.
    Check(after.Writable);
    if (text.Format.Encoding != TextEncoding::Windows1252) {
        Check(after.Format.Encoding == text.Format.Encoding);
        Check(after.Format.Bom == text.Format.Bom);
    }
    // A plain text replaced by itself, letter case and all, is the text it was (one that begins
    // with a line feed is found as the rest of it, as "^" is).
    if (!state.RegularMode && request.MatchCase && find == with && replaced != ReplaceEditorFull &&
        (find.empty() || find[0] != '\n'))
        Check(edit.Bytes() == bytes);

    // The same text in UTF-16 is searched as UTF-8: the same replacements, the same text.
    if (text.Format.Encoding != TextEncoding::Utf8 || replaced == ReplaceEditorFull) return 0;
    std::string wide;
    Check(EncodeFileText(text.Text, {TextEncoding::Utf16Le, text.Format.LineEnd, true}, wide) == 1);
    if (wide.size() >= limits::EditorLimit) return 0;
    MemoryEditBuffer twin(wide, DecodeFileText(wide).Format);
    const int twinReplaced = ReplaceAll(twin, state, request);
    if (twinReplaced == ReplaceEditorFull) return 0;
    Check(twinReplaced == replaced);
    Check(DecodeFileText(twin.Bytes()).Text == after.Text);
    return 0;
}
