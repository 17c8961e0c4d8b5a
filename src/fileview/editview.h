// EditView (control 1000): the plain-text pane that shows the found file's text, whole and
// editable or as a read-only excerpt, with the chosen occurrence selected and every listed
// occurrence marked. It is the context display's EditView sink, Find and Replace's edit buffer,
// and does EDITDISPLAYPROC's part: overwrite mode on Insert, the lock keys, the caret
// notification and the editor's limit, counted in bytes as Save would write the text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPlainTextEdit>

#include "platform/textfile.h"
#include "search/editbuffer.h"
#include "search/linelist.h"

class EditView;

// EditView as Find and Replace see it: its text's bytes in the file's encoding, and the
// selection in byte offsets of them.
class EditViewBuffer : public EditBuffer {
  public:
    explicit EditViewBuffer(EditView& view) : m_view(view) {}
    std::string_view Bytes() override;
    TextFormat Format() const override;
    TextRange Selection() override;
    void Select(TextRange range) override;
    void ReplaceSelection(std::string_view text) override;

    // While a group is open, the replacements made are one step of Undo, and a selection
    // does not scroll the pane (the group's end shows the last one).
    void BeginGroup();
    void EndGroup();

  private:
    EditView& m_view;
    bool m_grouped = false;
    bool m_groupEdited = false;
};

class EditView : public QPlainTextEdit, public EditViewSink {
    Q_OBJECT
  public:
    // Notification codes the pane sends with its id (1000).
    static constexpr int EnSetFocus = 0x100;
    static constexpr int EnChange = 0x300;
    static constexpr int EnUpdate = 0x400;
    static constexpr int EnMaxText = 0x501;
    static constexpr int EvnCaretMoved = 1124;
    // The most characters the pane holds: one less than the editor's limit of 61440.
    static constexpr int TextLimit = 61439;

    EditView(QWidget* parent, bool wrap);

    // Replaces the whole text with the decoded bytes (a whole file's), without counting as an
    // edit. A text that could not be written back exactly is read-only, and so is every text
    // shown with readOnly.
    void ShowBytes(std::string bytes, bool readOnly = false);
    // Why the text is read-only though it is the whole file ("" when it is not).
    const std::string& ReadOnlyReason() const { return m_readOnlyReason; }
    // The bytes Save writes: those shown while nothing was changed, else the text in the
    // file's encoding and line ends. Returns 1, or 0 when a character cannot be written;
    // *badOffset is then its UTF-16 offset.
    int SaveBytes(std::string& bytes, std::size_t* badOffset = nullptr) const;
    // The text's bytes as Save would write them, for counting and searching: a character
    // that cannot be written counts as a 0 byte for each of its UTF-16 units, so that offsets
    // keep agreeing with the text. Valid until the text changes.
    std::string_view TextBytes();
    // The text's length in those bytes: what the editor's limit counts.
    std::size_t EditTextLength() { return TextBytes().size(); }
    const TextFormat& Format() const { return m_format; }
    EditViewBuffer& Buffer() { return m_buffer; }

    // The selection as UTF-16 offsets of the text, start before end.
    TextRange Selection() const;
    // Selects range and scrolls it to the middle of the pane.
    void SelectShown(TextRange range);
    // Scrolls the selection to the middle of the pane, as far to the left as shows it whole.
    void RevealSelection();
    // The part of the pane, in screen coordinates, where the selection (or the caret) is
    // drawn; empty when it is scrolled out of sight.
    QRect SelectionOnScreen() const;
    // Puts the caret at offset with no selection, leaving the scroll position as it is.
    void PlaceCaret(std::size_t offset);
    // Marks the occurrence of each Line List row that has one in the text with the occurrence
    // colour; the marks move with edits, an occurrence whose text was changed loses its mark,
    // and Undo and Redo give back the marks that stood at that step.
    void MarkOccurrences(const std::vector<std::optional<TextRange>>& rows);
    int MarkCount() const { return int(extraSelections().size()); }
    // What the mark of row covers now; nothing when the row has none or its text is gone.
    std::optional<TextRange> MarkOf(int row) const;

    // One tab stop every `tabLength` characters of the pane's font (a length of 0 counts as 1).
    void SetTabLength(int tabLength);
    // Lines wrap at the pane's width, or scroll sideways; the text and Undo stay.
    void SetWrap(bool wrap);
    bool InsertMode() const { return !overwriteMode(); }

    // EditViewSink: the excerpt of the context display, read-only, with its found text
    // selected.
    void ShowText(std::string_view text, std::optional<TextEncoding> encoding,
                  std::size_t selectionStart, std::size_t selectionLength) override;

  signals:
    void Notification(int code);
    // Insert, Caps Lock or Num Lock was pressed: the indicators follow.
    void KeyStatesChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class EditViewBuffer;
    void KeepMarksToTheirText(int position, int removed, int added);
    using MarkRanges = std::vector<std::optional<TextRange>>;
    MarkRanges CurrentMarks() const;
    void ApplyMarks(const MarkRanges& ranges);
    void SettleMarks();
    // Whether the text stays within the editor's limit when text replaces what the caret
    // would replace (the selection, or in overwrite mode the character after the caret);
    // says EnMaxText when it would not.
    bool RoomFor(const QString& text, bool overwrites);
    void PostCaretMoved();
    void Show(std::string bytes, const FileText& text, bool excerpt);
    void ApplyTabStops();

    std::string m_bytes;      // what ShowBytes was given
    std::string m_textBytes;  // TextBytes() after a change, while m_textBytesValid
    bool m_textBytesValid = false;
    EditViewBuffer m_buffer{*this};
    TextFormat m_format;
    std::string m_readOnlyReason;
    bool m_replacing = false;
    bool m_changedSinceShown = false;
    int m_tabLength = 4;
    std::vector<int> m_markOfRow;  // index into the marks, -1 for a row without one
    std::vector<QString> m_markTexts;         // each mark's occurrence as it was found
    std::vector<MarkRanges> m_marksAtStep;    // the marks after each step of Undo's stack
    int m_markStep = 0;                       // the step they stand at
    bool m_newUndoStep = false;               // an edit made a step since they settled
    int m_changedFrom = -1, m_changedTo = -1;  // the text changed since, -1 for none
    bool m_marksHeld = false;                  // a replacement group is under way
};
