// The text pane: loading decoded text, selections and marks in UTF-16 offsets, the keys that
// EDITDISPLAYPROC looks at, and the limit on what can be typed or pasted.
#include "fileview/editview.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "platform/qt/textconv.h"
#include "vaskor_ids.h"

namespace {

const QColor kMarkColour(255, 236, 140);

}  // namespace

EditView::EditView(QWidget* parent, bool wrap) : QPlainTextEdit(parent) {
    setProperty("ctlId", ids::CtlEditView);
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the Line List has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    setUndoRedoEnabled(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_replacing) return;
        m_changedSinceShown = true;
        emit Notification(EnUpdate);
        emit Notification(EnChange);
    });
    ApplyTabStops();
}

void EditView::ShowBytes(std::string bytes, bool excerpt) {
    FileText text = DecodeFileText(bytes);
    m_bytes = std::move(bytes);
    m_format = text.Format;
    m_readOnlyReason = excerpt ? std::string() : text.ReadOnlyReason;
    m_replacing = true;
    setExtraSelections({});
    m_markOfRow.clear();
    setPlainText(ToQString(text.Text));
    m_replacing = false;
    m_changedSinceShown = false;
    const bool readOnly = excerpt || !text.Writable;
    setReadOnly(readOnly);
    // A read-only text keeps its caret, so that it can be moved through with the keyboard.
    if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

std::string EditView::CurrentBytes() const {
    if (!m_changedSinceShown) return m_bytes;
    std::string bytes;
    // A character that cannot be written ends what the offsets can be counted over.
    EncodeFileText(DocumentText(*document()), m_format, bytes);
    return bytes;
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
    format.setBackground(kMarkColour);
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

void EditView::ApplyTabStops() {
    const qreal space = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    setTabStopDistance(space * (m_tabLength > 0 ? m_tabLength : 1));
}

void EditView::ShowText(std::string_view text, std::size_t selectionStart,
                        std::size_t selectionLength) {
    // The line end of the excerpt's last line would show as an empty line the file lacks.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ShowBytes(std::string(text), true);
    SelectShown(ShownRangeOf(m_bytes, m_format.Encoding,
                             {selectionStart, selectionStart + selectionLength}));
}

bool EditView::RoomFor(qsizetype added) {
    const QTextCursor c = textCursor();
    const qsizetype length = document()->characterCount() - 1;
    if (length - (c.selectionEnd() - c.selectionStart()) + added <= TextLimit) return true;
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
    if (inserts && !(overwriteMode() && !textCursor().atBlockEnd()) && !RoomFor(typed.size()))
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
    if (!source || !source->hasText() || RoomFor(source->text().size()))
        QPlainTextEdit::insertFromMimeData(source);
}

void EditView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) ApplyTabStops();
}
