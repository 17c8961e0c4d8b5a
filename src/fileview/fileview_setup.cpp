// Setting FileView up for its file: EditView, the Line List filled by the scanner, the chosen
// line shown in the whole file or in an excerpt around it, and the window's size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "app/application.h"
#include "app/controls.h"
#include "app/fileinfolist.h"
#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/foundtext.h"
#include "fileview/lineview.h"
#include "platform/fd.h"
#include "platform/qt/toolbar.h"
#include "search/criteria.h"
#include "search/limits.h"
#include "vaskor_ids.h"

namespace {

// Reads the whole regular file at path into bytes when it holds less than the editor's limit.
// Returns 0, or the errno of the failure (EFBIG for a file that has grown to the limit since
// it was chosen: it is refused, never read short).
int ReadFileForEditor(const std::string& path, std::string& bytes) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return errno;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    bytes.assign(limits::TextBufferSize, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got >= limits::TextBufferSize) return EFBIG;
    bytes.resize(got);
    return 0;
}

}  // namespace

void FileView::SetUpFileView(int textOptions) {
    SetField(ids::CtlFvOverwrite, QStringLiteral("OVR"));
    SetField(ids::CtlFvNum, QStringLiteral("NUM"));
    SetField(ids::CtlFvCaps, QStringLiteral("CAPS"));
    CreateFileViewToolbar();
    if (m_app.AppSettings().ViewerChoice == ids::CtlViewerInternal) {
        CreateEditView();
        UpdatePaneIndicators(ids::CtlLineView);
    } else {
        // Without EditView, LineView fills the window below the toolbar.
        m_splitter->hide();
        m_lineView->setGeometry(0, m_state.ToolbarBottom, m_lineView->width(),
                                m_lineView->geometry().bottom() + 1 - m_state.ToolbarBottom);
    }
    ApplyViewerFont();
    m_lineView->SetTabLength(m_app.AppSettings().TabLength);
    FillLineView(textOptions);
    ShowFoundLine();
    if (m_state.MatchCount != 0) {
        SetField(ids::CtlFvMatchCount, QString::asprintf("%3llu", qulonglong(m_state.MatchCount)));
        SetField(ids::CtlFvLinePosition, QStringLiteral("001"));
    }
    const WindowRect& rect = m_app.AppSettings().WindowSize;
    if (rect.Width != 0 && rect.Height != 0) {
        resize(rect.Width, rect.Height);
        move(rect.Left, rect.Top);
    } else {
        m_app.AppSettings().WindowSize = {x(), y(), width(), height()};
    }
    // The window cannot be lower than a third of the screen, nor so narrow that the status
    // fields would run over the prompt field.
    const QScreen* screen = this->screen();
    setMinimumSize(m_minimumWidth, screen ? screen->geometry().height() / 3 : 0);
    UpdateCaretPosition();
    if (!m_note.isEmpty()) SetField(ids::CtlFvPrompt, m_note);
    m_noteOnFocus = true;
    m_lineView->setFocus();
}

// EditView between the toolbar and the splitter bar, with the editor's limit and the tab
// stops; a file that does not fit is shown read-only.
void FileView::CreateEditView() {
    m_editView = new EditView(m_client, m_state.WrapLines);
    const QRect bar = m_splitter->geometry();
    m_editView->setGeometry(0, m_state.ToolbarBottom, bar.width(),
                            bar.top() - m_state.ToolbarBottom + 1);
    m_editView->SetTabLength(m_app.AppSettings().TabLength);
    m_editView->setReadOnly(!m_file.FitsEditor);
    m_editView->show();
    m_splitter->raise();
    m_controls[ids::CtlEditView] = m_editView;
    connect(m_editView, &EditView::Notification, this,
            [this](int code) { DISPLAYDLGPROC(ids::CtlEditView, code); });
    connect(m_editView, &EditView::KeyStatesChanged, this, [this] {
        m_state.InsertMode = m_editView->InsertMode();
        UpdateLockIndicators();
    });
    m_scanner.EditView = m_editView;
}

void FileView::ApplyViewerFont() {
    const QFont& font = m_app.ViewerFont();
    if (m_editView) m_editView->setFont(font);
    m_lineView->setFont(font);
}

// The Line List: one entry per occurrence of the last search's text, found by the scanner.
void FileView::FillLineView(int textOptions) {
    m_lineView->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string& text = m_app.Session().Criteria.SearchText;
    // Something that took the file's place and is no file (a FIFO) would block the scanner.
    struct stat st {};
    const bool file = ::stat(m_file.FilePath.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    if (!text.empty() && file) {
        m_scanner.Mode = ScanMode::LineList;
        m_scanner.LineList = m_lineView;
        m_state.MatchCount = ScanFile(m_scanner, m_file.FilePath, text, textOptions);
    }
    QApplication::restoreOverrideCursor();
    m_lineView->SelectRow(0);
    m_lineView->setUpdatesEnabled(true);
}

void FileView::PostShowFoundLine() {
    QTimer::singleShot(0, this, [this] { DISPLAYDLGPROC(ids::CtlLineView, LbnDblClk); });
}

// The file line chosen in LineView, shown in EditView with its found text selected.
void FileView::ShowFoundLine() {
    if (!m_editView) return;
    LineListItem item{1, 0, 0};
    const int row = m_lineView->SelectedRow();
    if (row >= 0 && !m_lineView->Item(row, item)) return;
    m_state.TargetLine = item.Line;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_file.FitsEditor)
        ShowWholeFile(item, row);
    else
        ShowExcerpt(item);
    UpdateCaretPosition();
    QApplication::restoreOverrideCursor();
}

void FileView::ShowWholeFile(const LineListItem& item, int row) {
    if (!m_state.FileLoaded) {
        if (!LoadFileIntoEditView()) return;
        m_state.FileLoaded = true;
        m_state.Modified = false;
        m_state.FirstShownLine = 1;
        m_state.ShownLineCount = m_editView->blockCount();
        MarkOccurrences();
    }
    // Without a chosen line the selection is the one kept last. The occurrence's mark has
    // followed the edits since the load; where it is gone, its line and column in the text as
    // it is now tell.
    TextRange range{m_state.KeptSelStart, m_state.KeptSelEnd};
    if (const std::optional<TextRange> mark = m_editView->MarkOf(row)) {
        range = *mark;
    } else if (row >= 0) {
        const std::string bytes = m_editView->CurrentBytes();
        const ShownOccurrence found =
            ShownOccurrences(bytes, m_editView->Encoding(), 1, {&item, 1}).front();
        const std::size_t end = std::size_t(m_editView->document()->characterCount() - 1);
        range = found.Found ? found.Range : TextRange{end, end};
    }
    m_state.KeptSelStart = range.Start;
    m_state.KeptSelEnd = range.End;
    m_editView->SelectShown(range);
}

// The excerpt: LinesAbove lines before the chosen line and LinesBelow after it, put into
// EditView by the scanner's context display.
void FileView::ShowExcerpt(const LineListItem& item) {
    const std::int64_t above = m_file.LinesAbove;
    m_state.FirstShownLine = m_state.TargetLine > above ? m_state.TargetLine - above : 1;
    m_state.ShownLineCount = m_file.LinesBelow + above + 1;
    m_scanner.Mode = ScanMode::Context;
    m_scanner.Context = {m_state.FirstShownLine, m_state.ShownLineCount, m_state.TargetLine,
                         item.Column, item.Length};
    ScanFile(m_scanner, m_file.FilePath, "\n", TextCase);
    const TextRange selection = m_editView->Selection();
    m_state.KeptSelStart = selection.Start;
    m_state.KeptSelEnd = selection.End;
    MarkOccurrences();
    m_note = QStringLiteral("File too large for the editor: shown in part, read-only.");
}

bool FileView::LoadFileIntoEditView() {
    std::string bytes;
    const int error = ReadFileForEditor(m_file.FilePath, bytes);
    const QString name = DecodeText(m_file.FileName);
    if (error == EFBIG) {
        m_note = name + QStringLiteral(" has grown too large for the editor.");
    } else if (error == EINVAL) {
        m_note = QStringLiteral("Cannot read %1: not a regular file").arg(name);
    } else if (error != 0) {
        m_note = QStringLiteral("Cannot read %1: %2")
                     .arg(name, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (error != 0) {
        SetField(ids::CtlFvPrompt, m_note);
        return false;
    }
    m_editView->ShowBytes(std::move(bytes), false);
    m_note = QString::fromStdString(m_editView->ReadOnlyReason());
    return true;
}

// Every listed occurrence in the shown text gets the mark; the chosen one is also selected.
void FileView::MarkOccurrences() {
    const std::vector<LineListItem> items = m_lineView->Items();
    const std::string bytes = m_editView->CurrentBytes();
    std::vector<std::optional<TextRange>> ranges;
    ranges.reserve(items.size());
    for (const ShownOccurrence& o :
         ShownOccurrences(bytes, m_editView->Encoding(), m_state.FirstShownLine, items))
        ranges.push_back(o.Found ? std::optional<TextRange>(o.Range) : std::nullopt);
    m_editView->MarkOccurrences(ranges);
}
