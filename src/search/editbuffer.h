// The edit buffer as Find and Replace work on it: the text's bytes as Save would write them,
// the selection in byte offsets, and replacing the selection. EditView adapts its editor to it;
// MemoryEditBuffer is one without a window (Replace in all files, tests).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/textfile.h"

class EditBuffer {
  public:
    virtual ~EditBuffer() = default;
    // The whole text in the file's encoding and line ends, as Save would write it; valid until
    // the text changes.
    virtual std::string_view Bytes() = 0;
    virtual TextFormat Format() const = 0;
    // The selection as byte offsets into Bytes(), Start <= End; a caret when they are equal.
    virtual TextRange Selection() = 0;
    // Selects range of Bytes() and shows it; Start == End puts the caret there. Bounds that
    // cut a character are taken as SnapToCharacters takes them, so Selection() then gives the
    // snapped range.
    virtual void Select(TextRange range) = 0;
    // Replaces the selection with text (UTF-8, without line breaks, checked by the caller to be
    // writable in Format()); the caret then stands just after the new text.
    virtual void ReplaceSelection(std::string_view text) = 0;
};

// An edit buffer on bytes held in memory, selecting and replacing as the editor does.
class MemoryEditBuffer : public EditBuffer {
  public:
    MemoryEditBuffer(std::string bytes, TextFormat format)
        : m_bytes(std::move(bytes)), m_format(format) {}

    std::string_view Bytes() override { return m_bytes; }
    TextFormat Format() const override { return m_format; }
    TextRange Selection() override { return m_selection; }
    void Select(TextRange range) override;
    void ReplaceSelection(std::string_view text) override;

  private:
    std::string m_bytes;
    TextFormat m_format;
    TextRange m_selection;
};
