// The text pane: loading decoded text, selections and marks in UTF-16 offsets, the keys that
// EDITDISPLAYPROC looks at, the limit on what can be typed or pasted, and the edit buffer that
// Find and Replace work on in byte offsets.
#include "fileview/editview.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "platform/editfile.h"
#include "platform/qt/colours.h"
#include "platform/qt/textconv.h"
#include "vaskor_ids.h"

EditView::EditView(QWidget* parent, bool wrap) : QPlainTextEdit(parent) {
    setProperty("ctlId", ids::CtlEditView);
    SetWrap(wrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the Line List has the focus.
    setPalette(SelectionKeptVisible(palette()));
    setUndoRedoEnabled(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_textBytesValid = false;
        if (m_replacing) return;
        m_changedSinceShown = true;
        emit Notification(EnUpdate);
        emit Notification(EnChange);
    });
    connect(document(), &QTextDocument::contentsChange, this, &EditView::KeepMarksToTheirText);
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { m_newUndoStep = true; });
    connect(document(), &QTextDocument::contentsChanged, this, &EditView::SettleMarks);
    ApplyTabStops();
}

void EditView::KeepMarksToTheirText(int position, int removed, int added) {
    // Where the text changed since the marks settled, in the text as it is now.
    if (m_changedFrom < 0) {
        m_changedFrom = position;
        m_changedTo = position + added;
    } else {
        m_changedTo = position + removed <= m_changedTo ? m_changedTo - removed + added
                                                        : position + added;
        m_changedFrom = qMin(m_changedFrom, position);
    }
    // A mark's end moves with text inserted right at it, which would take what is typed after
    // an occurrence into the occurrence: such an end goes back to where the insertion began.
    if (removed != 0 || added <= 0) return;
    QList<QTextEdit::ExtraSelection> marks = extraSelections();
    bool moved = false;
    for (QTextEdit::ExtraSelection& mark : marks) {
        const int start = mark.cursor.selectionStart();
        if (mark.cursor.selectionEnd() != position + added || start >= position) continue;
        mark.cursor.setPosition(start);
        mark.cursor.setPosition(position, QTextCursor::KeepAnchor);
        moved = true;
    }
    if (moved) setExtraSelections(marks);
}

EditView::MarkRanges EditView::CurrentMarks() const {
    MarkRanges ranges;
    for (const QTextEdit::ExtraSelection& mark : extraSelections())
        ranges.push_back(mark.cursor.hasSelection()
                             ? std::optional<TextRange>(TextRange{
                                   std::size_t(mark.cursor.selectionStart()),
                                   std::size_t(mark.cursor.selectionEnd())})
                             : std::nullopt);
    return ranges;
}

void EditView::ApplyMarks(const MarkRanges& ranges) {
    QList<QTextEdit::ExtraSelection> marks = extraSelections();
    const int last = document()->characterCount() - 1;
    for (qsizetype i = 0; i < marks.size() && std::size_t(i) < ranges.size(); ++i) {
        const std::optional<TextRange>& range = ranges[std::size_t(i)];
        QTextCursor& c = marks[i].cursor;
        c.setPosition(range ? qMin(int(range->Start), last) : 0);
        if (range) c.setPosition(qMin(int(range->End), last), QTextCursor::KeepAnchor);
    }
    setExtraSelections(marks);
}

// After every change: an edit takes the mark off each occurrence whose text it changed (the
// marks' cursors only follow the text around them) and records the marks of the step it made;
// Undo and Redo, which move along Undo's stack, bring back the marks recorded at that step.
// Only the marks where the text changed are looked at, and none while a replacement group is
// under way: its end settles them once.
void EditView::SettleMarks() {
    if (m_marksHeld || m_markTexts.empty()) return;
    const int step = document()->availableUndoSteps();
    const bool moved = !m_newUndoStep && step != m_markStep;
    const int from = m_changedFrom, to = m_changedTo;
    m_newUndoStep = false;
    m_markStep = step;
    m_changedFrom = m_changedTo = -1;
    if (moved && std::size_t(step) < m_marksAtStep.size()) {
        ApplyMarks(m_marksAtStep[std::size_t(step)]);
        return;
    }
    QList<QTextEdit::ExtraSelection> marks = extraSelections();
    bool lost = false;
    for (qsizetype i = 0; i < marks.size() && from >= 0; ++i) {
        QTextCursor& c = marks[i].cursor;
        if (!c.hasSelection() || c.selectionStart() > to || c.selectionEnd() < from) continue;
        if (c.selectedText() == m_markTexts[std::size_t(i)]) continue;
        c.setPosition(c.selectionStart());
        lost = true;
    }
    if (lost) setExtraSelections(marks);
    m_marksAtStep.resize(std::size_t(step) + 1);
    m_marksAtStep[std::size_t(step)] = CurrentMarks();
}

void EditView::ShowBytes(std::string bytes, bool readOnly) {
    const FileText text = DecodeFileText(bytes);
    Show(std::move(bytes), text, readOnly);
}

void EditView::Show(std::string bytes, const FileText& text, bool excerpt) {
    m_bytes = std::move(bytes);
    m_format = text.Format;
    m_readOnlyReason = excerpt ? std::string() : text.ReadOnlyReason;
    m_replacing = true;
    setExtraSelections({});
    m_markOfRow.clear();
    m_markTexts.clear();
    m_marksAtStep.clear();
    m_changedFrom = m_changedTo = -1;
    setPlainText(ToQString(text.Text));
    m_replacing = false;
    m_changedSinceShown = false;
    const bool readOnly = excerpt || !text.Writable;
    setReadOnly(readOnly);
    // A read-only text keeps its caret, so that it can be moved through with the keyboard.
    if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

int EditView::SaveBytes(std::string& bytes, std::size_t* badOffset) const {
    if (!m_changedSinceShown) {
        bytes = m_bytes;
        return 1;
    }
    return EncodeFileText(DocumentText(*document()), m_format, bytes, badOffset);
}

std::string_view EditView::TextBytes() {
    if (!m_changedSinceShown) return m_bytes;
    if (!m_textBytesValid) {
        m_textBytes = EncodeForSearch(DocumentText(*document()), m_format);
        m_textBytesValid = true;
    }
    return m_textBytes;
}

TextRange EditView::Selection() const {
    const QTextCursor c = textCursor();
    return {std::size_t(c.selectionStart()), std::size_t(c.selectionEnd())};
}

void EditView::SelectShown(TextRange range) {
    const int last = document()->characterCount() - 1;
    QTextCursor c(document());
    c.setPosition(qMin(int(range.Start), last));
    c.setPosition(qMin(int(range.End), last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    RevealSelection();
}

void EditView::RevealSelection() {
    horizontalScrollBar()->setValue(0);
    centerCursor();
    QTextCursor end = textCursor();
    end.setPosition(end.selectionEnd());
    if (cursorRect(end).right() >= viewport()->width()) ensureCursorVisible();
}

QRect EditView::SelectionOnScreen() const {
    const QTextCursor selection = textCursor();
    QTextCursor start(document()), end(document());
    start.setPosition(selection.selectionStart());
    end.setPosition(selection.selectionEnd());
    const QRect shown = cursorRect(start).united(cursorRect(end)) & viewport()->rect();
    if (shown.isEmpty()) return {};
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

void EditView::PlaceCaret(std::size_t offset) {
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    QTextCursor c(document());
    c.setPosition(qMin(int(offset), document()->characterCount() - 1));
    setTextCursor(c);
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void EditView::MarkOccurrences(const std::vector<std::optional<TextRange>>& rows) {
    QList<QTextEdit::ExtraSelection> marks;
    m_markOfRow.assign(rows.size(), -1);
    const int last = document()->characterCount() - 1;
    QTextCharFormat format;
    format.setBackground(HitMarkColour(palette()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!rows[row] || rows[row]->End <= rows[row]->Start) continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(qMin(int(rows[row]->Start), last));
        mark.cursor.setPosition(qMin(int(rows[row]->End), last), QTextCursor::KeepAnchor);
        mark.format = format;
        m_markOfRow[row] = int(marks.size());
        marks.push_back(mark);
    }
    setExtraSelections(marks);
    m_markTexts.clear();
    for (const QTextEdit::ExtraSelection& mark : marks)
        m_markTexts.push_back(mark.cursor.selectedText());
    m_markStep = document()->availableUndoSteps();
    m_newUndoStep = false;
    m_changedFrom = m_changedTo = -1;
    m_marksAtStep.assign(std::size_t(m_markStep) + 1, CurrentMarks());
}

std::optional<TextRange> EditView::MarkOf(int row) const {
    if (row < 0 || std::size_t(row) >= m_markOfRow.size() || m_markOfRow[std::size_t(row)] < 0)
        return std::nullopt;
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    const int index = m_markOfRow[std::size_t(row)];
    if (index >= marks.size() || !marks[index].cursor.hasSelection()) return std::nullopt;
    const QTextCursor& c = marks[index].cursor;
    return TextRange{std::size_t(c.selectionStart()), std::size_t(c.selectionEnd())};
}

void EditView::SetTabLength(int tabLength) {
    m_tabLength = tabLength;
    ApplyTabStops();
}

void EditView::SetWrap(bool wrap) {
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void EditView::ApplyTabStops() {
    const qreal space = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    setTabStopDistance(space * (m_tabLength > 0 ? m_tabLength : 1));
}

void EditView::ShowText(std::string_view text, std::optional<TextEncoding> encoding,
                        std::size_t selectionStart, std::size_t selectionLength) {
    const TextEncoding shown = encoding ? *encoding : EncodingWithoutMark(text);
    // The line end of the excerpt's last line would show as an empty line the file lacks.
    const std::size_t unit = IsUtf16(shown) ? 2 : 1;
    for (const char end : {'\n', '\r'}) {
        std::string unitEnd;
        AppendChar(static_cast<char32_t>(end), shown, unitEnd);
        if (text.size() >= unit && text.substr(text.size() - unit) == unitEnd)
            text.remove_suffix(unit);
    }
    Show(std::string(text), DecodeFileTextIn(text, shown), true);
    SelectShown(
        ShownRangeOf(m_bytes, m_format, {selectionStart, selectionStart + selectionLength}));
}

bool EditView::RoomFor(const QString& text, bool overwrites) {
    QTextCursor c = textCursor();
    if (overwrites && !c.hasSelection() && !c.atBlockEnd())
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const std::string_view bytes = TextBytes();
    const TextRange replaced = ByteRangeOf(
        bytes, m_format, {std::size_t(c.selectionStart()), std::size_t(c.selectionEnd())});
    const std::u16string_view added(reinterpret_cast<const char16_t*>(text.utf16()),
                                    std::size_t(text.size()));
    TextFormat piece = m_format;
    piece.Bom = false;  // what is typed is no whole text: it brings no mark
    const std::size_t size =
        bytes.size() - (replaced.End - replaced.Start) + EncodeForSearch(added, piece).size();
    if (size < limits::EditorLimit) return true;
    emit Notification(EnMaxText);
    return false;
}

void EditView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        emit KeyStatesChanged();
        return;
    }
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock) emit KeyStatesChanged();
    const QString typed = event->text();
    const bool inserts = !isReadOnly() && !typed.isEmpty() &&
                         (typed[0] >= QLatin1Char(' ') || typed[0] == QLatin1Char('\t') ||
                          key == Qt::Key_Return || key == Qt::Key_Enter) &&
                         typed[0] != QChar(0x7F);
    const bool breaks = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (inserts && !RoomFor(breaks ? QStringLiteral("\n") : typed, overwriteMode() && !breaks))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void EditView::keyReleaseEvent(QKeyEvent* event) {
    // The lock's new state shows once the key is up, whatever the server reported at the press.
    if (event->key() == Qt::Key_CapsLock || event->key() == Qt::Key_NumLock)
        emit KeyStatesChanged();
    QPlainTextEdit::keyReleaseEvent(event);
    PostCaretMoved();
}

void EditView::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) PostCaretMoved();
}

void EditView::PostCaretMoved() {
    QTimer::singleShot(0, this, [this] { emit Notification(EvnCaretMoved); });
}

void EditView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    emit Notification(EnSetFocus);
}

void EditView::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || RoomFor(source->text(), false))
        QPlainTextEdit::insertFromMimeData(source);
}

void EditView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) ApplyTabStops();
}

std::string_view EditViewBuffer::Bytes() {
    return m_view.TextBytes();
}

TextFormat EditViewBuffer::Format() const {
    return m_view.m_format;
}

TextRange EditViewBuffer::Selection() {
    return ByteRangeOf(Bytes(), m_view.m_format, m_view.Selection());
}

void EditViewBuffer::Select(TextRange range) {
    const TextRange shown = ShownRangeOf(Bytes(), m_view.m_format, range);
    if (!m_grouped) {
        m_view.SelectShown(shown);
        return;
    }
    QTextCursor c(m_view.document());
    c.setPosition(int(shown.Start));
    c.setPosition(int(shown.End), QTextCursor::KeepAnchor);
    m_view.setTextCursor(c);
}

void EditViewBuffer::ReplaceSelection(std::string_view text) {
    std::string inserted;
    if (EncodeUtf8Text(text, m_view.m_format, inserted) != 1) return;  // the caller checks it
    // The bytes after the change are the bytes before it with the selection's replaced: no
    // need to encode the whole text again for the next step.
    const TextRange selection = Selection();
    std::string after(Bytes());
    after.replace(selection.Start, selection.End - selection.Start, inserted);
    QTextCursor c = m_view.textCursor();
    if (m_groupEdited)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
    c.insertText(FromUtf8Text(text));
    c.endEditBlock();
    m_groupEdited = m_grouped;
    m_view.setTextCursor(c);
    m_view.m_textBytes = std::move(after);
    m_view.m_textBytesValid = true;
}

void EditViewBuffer::BeginGroup() {
    m_grouped = true;
    m_groupEdited = false;
    m_view.m_marksHeld = true;
}

void EditViewBuffer::EndGroup() {
    m_grouped = false;
    m_groupEdited = false;
    m_view.m_marksHeld = false;
    m_view.SettleMarks();
    m_view.RevealSelection();
}
