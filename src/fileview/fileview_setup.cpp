// Setting FileView up for its file: EditView, the Line List filled by the scanner, the chosen
// line shown in the whole file or in an excerpt around it, and the window's size.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "base/limits.h"
#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/foundtext.h"
#include "fileview/lineview.h"
#include "platform/qt/accessible.h"
#include "platform/qt/screenfit.h"
#include "platform/editfile.h"
#include "platform/qt/toolbar.h"
#include "search/criteria.h"
#include "search/walk.h"
#include "settings/settings.h"
#include "ui/controls.h"
#include "ui/displaytext.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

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
    ShowFile(textOptions);
    const WindowRect& rect = m_app.AppSettings().WindowSize;
    if (rect.Width > 0 && rect.Height > 0) {
        // A size kept from a larger screen is cut to this one's.
        const QRect fit = FitOnScreen(QRect(rect.Left, rect.Top, rect.Width, rect.Height));
        resize(fit.size());
        move(fit.topLeft());
    } else {
        PlaceFirstTime();
        m_app.AppSettings().WindowSize = {x(), y(), width(), height()};
    }
    // The window cannot be lower than a third of the screen, nor so narrow that the status
    // fields would run over the prompt field.
    const QScreen* screen = this->screen();
    setMinimumSize(m_minimumWidth, screen ? screen->geometry().height() / 3 : 0);
    UpdateCaretPosition();
    if (!m_note.isEmpty()) SetField(ids::CtlFvPrompt, m_note);
    m_noteOnFocus = true;
    NameControls(*this, [this](int id) { return AccessibleNameOf(id, MenuItem(id)); });
    m_lineView->setFocus();
}

void FileView::ShowFile(int textOptions) {
    FillLineView(textOptions);
    ShowFoundLine();
    if (m_state.MatchCount != 0) {
        SetField(ids::CtlFvMatchCount, QString::asprintf("%3llu", qulonglong(m_state.MatchCount)));
        SetField(ids::CtlFvLinePosition, QStringLiteral("001"));
    }
}

std::string FileView::TakeRestoredFiles(const std::vector<std::string>& paths) {
    // The file shown is one of them when it is the same file, whatever name reaches it.
    struct stat shown {};
    if (::stat(m_file.FilePath.c_str(), &shown) != 0) return {};
    const bool restored = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && st.st_dev == shown.st_dev &&
               st.st_ino == shown.st_ino;
    });
    if (!restored) return {};
    if (m_state.Modified) return m_file.FileName;
    if (S_ISREG(shown.st_mode)) m_file.FileSize = std::uint64_t(shown.st_size);
    m_lineView->clear();
    m_state.FileLoaded = false;
    m_note.clear();
    SetField(ids::CtlFvMatchCount, QString());
    SetField(ids::CtlFvLinePosition, QString());
    ShowFile(m_app.Session().Criteria.TextOptions);
    SetField(ids::CtlFvPrompt, m_note);
    UpdateToolbar();
    return {};
}

// EditView between the toolbar and the splitter bar, with the editor's limit and the tab
// stops; a file that does not fit is shown read-only.
void FileView::CreateEditView() {
    m_editView = new EditView(m_client, m_state.WrapLines);
    const QRect bar = m_splitter->geometry();
    m_editView->setGeometry(0, m_state.ToolbarBottom, bar.width(),
                            bar.top() - m_state.ToolbarBottom + 1);
    // Tab goes as the panes are seen: EditView above, the Line List below it.
    setTabOrder(m_editView, m_lineView);
    m_editView->SetTabLength(m_app.AppSettings().TabLength);
    m_editView->setReadOnly(!m_file.FitsEditor);
    m_editView->show();
    m_splitter->raise();
    Register(ids::CtlEditView, m_editView);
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
        if (!LoadWholeFile()) return;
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
        const std::string_view bytes = m_editView->TextBytes();
        const ShownOccurrence found =
            ShownOccurrences(bytes, m_editView->Format(), 1, {&item, 1}).front();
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

int FileView::LoadFileIntoEditView(const std::string& path, int* error) {
    LoadedFile loaded;
    const int result = LoadEditFile(path, limits::EditorLimit - 1, loaded);
    if (error) *error = loaded.Error;
    if (result != 1) return result;
    m_editView->ShowBytes(std::move(loaded.Bytes));
    m_identity = loaded.Identity;
    m_identityPath = path;
    return 1;
}

// The found file into EditView, or why it could not be read in the prompt field.
bool FileView::LoadWholeFile() {
    int error = 0;
    const int result = LoadFileIntoEditView(m_file.FilePath, &error);
    const QString name = DecodeName(m_file.FileName);
    if (result == 1) {
        m_note = QString::fromStdString(m_editView->ReadOnlyReason());
        return true;
    }
    if (result == LoadTooLarge)
        m_note = name + QStringLiteral(" has grown too large for the editor.");
    else if (result == LoadNotAFile)
        m_note = QStringLiteral("Cannot read %1: not a regular file").arg(name);
    else
        m_note = QStringLiteral("Cannot read %1: %2")
                     .arg(name, QString::fromLocal8Bit(std::strerror(error)));
    SetField(ids::CtlFvPrompt, m_note);
    return false;
}

// Every listed occurrence in the shown text gets the mark; the chosen one is also selected.
void FileView::MarkOccurrences() {
    const std::vector<LineListItem> items = m_lineView->Items();
    const std::string_view bytes = m_editView->TextBytes();
    std::vector<std::optional<TextRange>> ranges;
    ranges.reserve(items.size());
    for (const ShownOccurrence& o :
         ShownOccurrences(bytes, m_editView->Format(), m_state.FirstShownLine, items))
        ranges.push_back(o.Found ? std::optional<TextRange>(o.Range) : std::nullopt);
    m_editView->MarkOccurrences(ranges);
}

// The first time, the window opens large enough that EditView shows 30 lines, the Line List 8
// entries and the prompt field the longest prompt of the window; at most 85 % of the screen's
// available area, centred in it. The panes share the client height as the splitter's share
// says (LayOutFileView), so the height is the least at which both hold.
void FileView::PlaceFirstTime() {
    constexpr int kEditLines = 30, kLineViewRows = 8;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int lineView =
        kLineViewRows * ListRowHeight(m_lineView) + 2 * m_lineView->frameWidth() + scrollBar;
    const int bar = m_splitter->height();
    const int below = lineView + m_state.StatusHeight;
    int height = m_state.ToolbarBottom + below;
    if (m_editView) {
        // A line takes the font's height where its leading is negative (Nimbus Mono's).
        const QFontMetrics fm(m_editView->font());
        const int editView = kEditLines * qMax(fm.lineSpacing(), fm.height()) +
                             2 * m_editView->frameWidth() + scrollBar;
        const auto fits = [&](int h) {
            const int y = int(std::int64_t(h / m_state.CharHeight) * m_state.CharHeight *
                              m_state.SplitRatio / 1000);
            return y - m_state.ToolbarBottom + 1 >= editView && h - (y + bar - 1) >= below;
        };
        height = m_state.ToolbarBottom + editView + bar + below;
        while (!fits(height)) height += m_state.CharHeight;
    }
    const int prompt = WidestPrompt(*this, m_prompt->fontMetrics()) + 8;
    const int menu = menuBar()->sizeHint().height();
    const QSize wanted(width() + qMax(0, prompt - m_prompt->width()),
                       qMax(height + menu, this->height()));
    const QRect placed =
        FirstFrame(wanted, AvailableArea(parentWidget() ? parentWidget()->window() : this));
    resize(placed.size());
    move(placed.topLeft());
}
