// Fuzzes the editor's text: any file bytes decode to a text whose offsets agree with it and
// that, when writable, encodes back to exactly those bytes; and Replace All with any find and
// replace texts ends, stays within the editor's limit and leaves a writable text writable in
// the same format (never half a character or half a line end).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/editfile.h"
#include "platform/textfile.h"
#include "search/findreplace.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckCodec(std::string_view bytes) {
    const FileText text = DecodeFileText(bytes);
    const TextEncoding enc = text.Format.Encoding;
    Check(ShownOffsetOf(bytes, enc, bytes.size(), Round::Down) == text.Text.size());
    if (!text.Writable) return;
    std::string back;
    Check(EncodeFileText(text.Text, text.Format, back) == 1);
    Check(back == bytes);
    Check(EncodeForSearch(text.Text, text.Format) == bytes);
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
    const std::string bytes(chars + findLength + withLength, size - 3 - findLength - withLength);
    CheckCodec(bytes);

    const FileText text = DecodeFileText(bytes);
    if (!text.Writable || bytes.size() >= limits::EditorLimit) return 0;
    MemoryEditBuffer edit(bytes, text.Format);
    FindReplaceState state;
    state.RegularMode = (flags & 1) != 0;
    const FindRequest request{find, with, true, (flags & 2) != 0, (flags & 4) != 0};
    const int replaced = ReplaceAllInEditView(edit, state, request);
    Check(edit.Bytes().size() < limits::EditorLimit);
    if (replaced == ReplaceUnencodable) Check(edit.Bytes() == bytes);
    if (replaced <= 0 && replaced != ReplaceEditorFull) Check(edit.Bytes() == bytes);
    const FileText after = DecodeFileText(edit.Bytes());
    // Find and replace texts that are valid in the format never break the file's form; an
    // ASCII-only result of a Latin-1 file reads as UTF-8, which is the same bytes.
    Check(after.Writable);
    if (text.Format.Encoding == TextEncoding::Utf8)
        Check(after.Format.Encoding == TextEncoding::Utf8);
    return 0;
}
