// FileView's layout: the panes placed by the split ratio, the splitter bar moved with the mouse
// or, after Split Window, with the arrow keys, and the status line with its indicators, the
// caret's line and column, LineView's position and the match count.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBlock>

#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/lineview.h"
#include "platform/qt/keystate.h"
#include "platform/qt/toolbar.h"
#include "settings/settings.h"
#include "ui/controls.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

std::int64_t TabColumn(const QString& text, std::int64_t n, int tabLength) {
    if (text.isEmpty() || n == 0) return 0;
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const QChar c = i < text.size() ? text[qsizetype(i)] : QChar(0);
        if (c == QLatin1Char('\t'))
            sum += tabLength > 0 ? tabLength - sum % tabLength : 1;
        else
            ++sum;
        if (c.isNull()) break;  // the text ends here
    }
    return sum;
}

void FileView::SetField(int id, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(Control(id))) label->setText(text);
}

// The bar keeps its share of the client height, cut to whole character heights; EditView lies
// above it, overlapping its first row, and LineView below it, down to the status line. The bar's
// place always follows from the share, so that a layout never depends on the one before.
void FileView::LayOutFileView(int width, int height) {
    if (isMinimized() || m_state.Dragging || !m_prompt || height <= 0) return;
    const QFontMetrics fm(m_prompt->font());
    m_state.CharWidth = qMax(1, fm.averageCharWidth());
    m_state.CharHeight = qMax(1, fm.height());
    const QRect r = m_splitter->geometry();
    const int dx = width - (r.x() + r.width());
    const int barHeight = r.height();
    int y = int(std::int64_t(height / m_state.CharHeight) * m_state.CharHeight *
                m_state.SplitRatio / 1000);
    y = qMin(y, height - barHeight - m_state.StatusHeight - 1);
    m_splitter->setGeometry(0, y, width, barHeight);
    int lineViewTop = m_state.ToolbarBottom;
    if (m_editView) {
        m_editView->setGeometry(0, m_state.ToolbarBottom, width, y - m_state.ToolbarBottom + 1);
        lineViewTop = y + barHeight - 1;
    }
    m_lineView->setGeometry(0, lineViewTop, width,
                            qMax(0, height - lineViewTop - m_state.StatusHeight));
    if (Toolbar* toolbar = CommandToolbar())
        toolbar->setGeometry(0, 0, width, m_state.ToolbarBottom);
    PlaceStatusFields(dx, height - m_state.StatusHeight + 2, m_state.CharWidth);
    m_client->update();
}

// The indicators keep their distance from the right edge; the prompt field fills the rest.
void FileView::PlaceStatusFields(int dx, int top, int charWidth) {
    for (int id : {ids::CtlFvNum, ids::CtlFvCaps, ids::CtlFvOverwrite, ids::CtlFvCaretColumn,
                   ids::CtlFvCaretLine, ids::CtlFvMatchCount, ids::CtlFvLinePosition}) {
        QWidget* field = Control(id);
        field->move(field->x() + dx, top);
    }
    const QWidget* caps = Control(ids::CtlFvCaps);
    const int width = caps->x() - charWidth - 2 * charWidth / 3 - 2;
    m_prompt->setGeometry(charWidth, top, qMax(0, width), caps->height());
}

bool FileView::OverSplitterBar(const QPoint& p) const {
    return m_splitter->isVisible() && m_splitter->geometry().contains(p);
}

// The client area's mouse: the bar's hover cursor, the drag and its end. Returns true when
// the event was the splitter's.
bool FileView::ClientMouse(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint p = mouse->position().toPoint();
    if (m_app.HelpMode()) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            if (m_state.Dragging && (mouse->buttons() & Qt::LeftButton)) {
                TrackSplitter(p.y());
                return true;
            }
            if (m_state.Dragging) return false;
            if (OverSplitterBar(p) != m_state.OverSplitter) {
                m_state.OverSplitter = !m_state.OverSplitter;
                if (m_state.OverSplitter)
                    m_client->setCursor(Qt::SplitVCursor);
                else
                    m_client->unsetCursor();
            }
            return false;
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton || m_state.Dragging || !OverSplitterBar(p))
                return false;
            m_state.Dragging = true;
            BeginSplitterDrag();
            ShowPrompt(ids::CtlSplitter);
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_state.Dragging) return false;
            m_dragPoint = p;
            EndSplitterDrag(p.y());
            return true;
        default:
            return false;
    }
}

void FileView::BeginSplitterDrag() {
    m_dragBar = m_splitter->geometry();
    m_splitter->setGeometry(0, m_dragBar.top(), m_client->width(), m_dragBar.height());
    m_client->setCursor(Qt::SplitVCursor);
}

// The bar follows the mouse between the toolbar and the status line.
void FileView::TrackSplitter(int y) {
    if (y <= m_state.ToolbarBottom + 1 || y >= m_client->height() - m_state.StatusHeight) return;
    m_splitter->setGeometry(0, y - m_dragBar.height() / 2, m_client->width(), m_dragBar.height());
}

// The move ends where the bar was let go: its height becomes the split ratio, and the panes
// are laid out anew.
void FileView::EndSplitterDrag(int y) {
    m_state.OverSplitter = false;
    m_state.Dragging = false;
    m_splitter->setGeometry(m_dragBar.left(), y - m_dragBar.height() / 2, m_dragBar.width(),
                            m_dragBar.height());
    m_client->unsetCursor();
    const int height = m_client->height();
    y = qMin(y, height - m_state.StatusHeight);
    y = qMax(y, m_state.ToolbarBottom + 1);
    m_state.SplitRatio = int(std::int64_t(y) * 1000 / qMax(1, height));
    LayOutFileView(m_client->width(), height);
}

// Split Window: the bar follows the arrow keys until Enter; the mouse pointer goes with it and
// comes back to where it was at the end.
void FileView::MoveSplitterByKeyboard() {
    if (!m_splitter->isVisible()) return;
    m_state.Dragging = true;
    m_client->setFocus();
    m_savedMouse = QCursor::pos();
    const QRect bar = m_splitter->geometry();
    BeginSplitterDrag();
    m_dragPoint = QPoint(m_client->width() / 2, bar.top() + bar.height() / 2);
    QCursor::setPos(m_client->mapToGlobal(m_dragPoint));
}

bool FileView::SplitterKey(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        const int step = (key->key() == Qt::Key_Up ? -1 : 1) * qMax(1, key->count());
        int y = m_dragPoint.y() + step;
        y = qMin(y, m_client->height() - m_state.StatusHeight);
        y = qMax(y, m_state.ToolbarBottom + 1);
        m_dragPoint.setY(y);
        TrackSplitter(y);
        QCursor::setPos(m_client->mapToGlobal(m_dragPoint));
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QCursor::setPos(m_savedMouse);
        EndSplitterDrag(m_dragPoint.y());
        if (MenuItem(ids::CmdFvFocusLineView)->isChecked() || !m_editView)
            m_lineView->setFocus();
        else
            m_editView->setFocus();
        return true;
    }
    return false;  // Esc does not cancel the move
}

// Fields 192 to 196 belong to EditView, 197 and 198 to LineView: the pane with the focus has
// its group enabled and the other grayed.
void FileView::UpdatePaneIndicators(int pane) {
    const bool edit = pane == ids::CtlEditView;
    if (edit) UpdateLockIndicators();
    for (int id : {ids::CtlFvOverwrite, ids::CtlFvNum, ids::CtlFvCaps, ids::CtlFvCaretColumn,
                   ids::CtlFvCaretLine})
        Control(id)->setEnabled(edit);
    for (int id : {ids::CtlFvMatchCount, ids::CtlFvLinePosition}) Control(id)->setEnabled(!edit);
}

void FileView::UpdateLockIndicators() {
    SetField(ids::CtlFvOverwrite, m_state.InsertMode ? QString() : QStringLiteral("OVR"));
    SetField(ids::CtlFvNum, NumLockOn() ? QStringLiteral("NUM") : QString());
    SetField(ids::CtlFvCaps, CapsLockOn() ? QStringLiteral("CAPS") : QString());
}

// The caret's file line and its display column, tabs expanded.
void FileView::UpdateCaretPosition() {
    if (!m_editView) return;
    const QTextCursor cursor = m_editView->textCursor();
    const QTextBlock block = cursor.block();
    const std::int64_t line = block.blockNumber() + m_state.FirstShownLine;
    SetField(ids::CtlFvCaretLine, QString::asprintf("%5.5lld", qlonglong(line)));
    const int offset = cursor.position() - block.position();
    const std::int64_t column =
        offset == 0 ? 0 : TabColumn(block.text(), offset, m_app.AppSettings().TabLength);
    SetField(ids::CtlFvCaretColumn, QString::asprintf("%3.3lld", qlonglong(column + 1)));
}
