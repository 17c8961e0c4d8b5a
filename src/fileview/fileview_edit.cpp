// FileView's editing commands on EditView: Undo, Delete, Cut, Copy, Paste, Select All, the three
// case changes, Wrap Lines and Font; and Copy LineView to Clipboard.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>

#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/lineview.h"
#include "platform/qt/commondialogs.h"
#include "platform/qt/help.h"
#include "platform/qt/launch.h"
#include "settings/settings.h"
#include "ui/displaytext.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

namespace {

// The ASCII letters of text in upper case (159), lower case (165) or the other case (166);
// every other character stays as it is.
QString ChangedCase(QString text, int id) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        const bool upper = u >= 'A' && u <= 'Z';
        const bool lower = u >= 'a' && u <= 'z';
        if ((upper && id != ids::CmdFvUpperCase) || (lower && id != ids::CmdFvLowerCase))
            c = QChar(char16_t(u ^ 0x20));
    }
    return text;
}

}  // namespace

// The editing commands act on EditView as its own keys do.
void FileView::EditCommand(int id) {
    if (!m_editView) return;
    switch (id) {
        case ids::CmdFvUndo:
            m_editView->undo();
            break;
        case ids::CmdFvDelete: {
            if (m_editView->isReadOnly()) break;
            QTextCursor cursor = m_editView->textCursor();
            cursor.deleteChar();  // the selection, or the character after the caret
            m_editView->setTextCursor(cursor);
            break;
        }
        case ids::CmdFvCut:
            m_editView->cut();
            break;
        case ids::CmdFvCopy:
            m_editView->copy();
            break;
        case ids::CmdFvPaste:
            m_editView->paste();
            break;
        case ids::CmdFvSelectAll:
            m_editView->selectAll();
            break;
        default:
            break;
    }
    UpdateToolbar();
}

// Upper Case, Lower Case and Toggle Case on the selection, which stays selected; the line
// breaks in it stay where they are.
void FileView::ChangeCase(int id) {
    if (!m_editView) return;
    const TextRange selection = m_editView->Selection();
    m_state.KeptSelStart = selection.Start;
    m_state.KeptSelEnd = selection.End;
    if (selection.End <= selection.Start || m_editView->isReadOnly()) return;
    QTextCursor cursor = m_editView->textCursor();
    const QString text = cursor.selectedText();  // line breaks as U+2029, which insertText keeps
    const QString changed = ChangedCase(text, id);
    if (changed == text) return;
    cursor.insertText(changed);
    cursor.setPosition(int(selection.Start));
    cursor.setPosition(int(selection.End), QTextCursor::KeepAnchor);
    m_editView->setTextCursor(cursor);
    UpdateToolbar();
}

// Wraps EditView's lines or stops wrapping them, on the same pane: its text, Undo and
// Modified stay; the chosen line's found text is selected again.
void FileView::WrapLines() {
    m_state.WrapLines = !m_state.WrapLines;
    m_helpContext = ids::CmdFvWordWrap;
    if (m_editView) m_editView->SetWrap(m_state.WrapLines);
    MenuItem(ids::CmdFvWordWrap)->setChecked(m_state.WrapLines);
    DISPLAYDLGPROC(ids::CtlLineView, LbnDblClk);
}

// The font of both panes, from the fixed-pitch fonts; it serves every FileView opened later
// in this session, and the settings keep the font they name.
void FileView::ChooseFont() {
    m_helpContext = ids::CmdFvFont;
    QFont font = m_app.ViewerFont();
    const int chosen = ::ChooseFont(this, font, [this] {
        if (m_helpContext != 0) WinHelp(this, HelpCommand::Context, unsigned(m_helpContext));
    });
    if (chosen == 1) {
        m_app.SetViewerFont(font);
        ApplyViewerFont();
        UpdateCaretPosition();
    }
    m_helpContext = 0;
}

void FileView::CopyLineView() {
    if (m_lineView->count() == 0) return;
    QString text;
    for (int row = 0; row < m_lineView->count(); ++row)
        text += m_lineView->item(row)->text() + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

// Where Open in Editor opens the file: at EditView's caret when EditView has the focus or no
// entry of the Line List is selected, else at the selected entry's occurrence (in EditView when
// it shows it, else at the entry's line and byte column). Lines and columns count from 1.
EditorPosition FileView::EditorPositionNow() const {
    const auto caretOf = [this](int position) {
        const QTextBlock block = m_editView->document()->findBlock(position);
        return EditorPosition{block.blockNumber() + m_state.FirstShownLine,
                              position - block.position() + 1};
    };
    const int row = m_lineView->SelectedRow();
    if (m_editView && (m_editView->hasFocus() || row < 0))
        return caretOf(m_editView->textCursor().position());
    if (m_editView)
        if (const std::optional<TextRange> mark = m_editView->MarkOf(row))
            return caretOf(int(mark->Start));
    LineListItem item;
    if (row >= 0 && m_lineView->Item(row, item)) return EditorPosition{item.Line, item.Column + 1};
    return EditorPosition{};
}

// Open in Editor: the editor of the FileView settings (the desktop's text editor when the
// choice is Vaskor's own) started on the file at the line and column, in its directory.
int FileView::OpenInEditor() {
    struct stat st {};
    if (::stat(m_file.FilePath.c_str(), &st) != 0 && errno == ENOENT) {
        ShowMessage(
            this, QStringLiteral("%s"),
            DecodeName(m_file.FilePath) +
                QStringLiteral("\nis no longer there: another program removed or renamed it."));
        return 0;
    }
    const Settings& s = m_app.AppSettings();
    const std::vector<std::string> args =
        EditorArguments(s.ViewerChoice, s.EditorProgram, m_file.FilePath, EditorPositionNow());
    const std::string directory =
        m_file.FilePath.substr(0, std::max<std::size_t>(m_file.FilePath.rfind('/'), 1));
    if (args.empty() || !StartDetachedProgram(StartOf(args, directory)))
        ShowMessage(this, QStringLiteral("%s"),
                    QStringLiteral("The editor could not be started: ") +
                        (args.empty() ? QStringLiteral("no editor is set.")
                                      : QString::fromStdString(args[0])));
    return 0;
}
