// The review window: its panes and buttons, the computing it takes in as it comes, the file and
// change chosen, the keys, and the way it ends.
#include "review/reviewwindow.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/limits.h"
#include "dialogs/searchdialogs.h"
#include "fileview/engine/reviewstream.h"
#include "platform/digest.h"
#include "platform/editfile.h"
#include "platform/filesteps.h"
#include "platform/qt/accessible.h"
#include "platform/qt/screenfit.h"
#include "review/changedlines.h"
#include "review/reviewmodel.h"
#include "settings/settings.h"
#include "ui/controls.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

namespace {

// How often the computed files are taken in: often enough that they seem to flow, seldom
// enough that taking them costs nothing.
constexpr int kTickMs = 10;
// The notification codes of the tree (CtlRvFiles): another row became the current one, a file's
// row was opened.
constexpr int FilesCurrentChanged = 1, FilesExpanded = 2;
// The longest text of a line a change's row shows.
constexpr int kLineTextLength = 120;

// The directory every entry lies in, with its trailing "/"; "" when they share only "/".
std::string CommonDirectory(const std::vector<ReviewEntry>& entries) {
    if (entries.empty()) return {};
    std::string common = DirectoryOf(entries.front().Path);
    auto under = [](const std::string& path, const std::string& dir) {
        return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
               path[dir.size()] == '/';
    };
    for (const ReviewEntry& entry : entries)
        while (!under(entry.Path, common)) {
            if (common == "/" || common == ".") return {};
            common = DirectoryOf(common);
        }
    return common == "/" || common == "." ? std::string() : common + '/';
}

// "1 file", "2 files".
QString Counted(std::size_t count, const char* what) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(what)) +
           (count == 1 ? QString() : QStringLiteral("s"));
}

QLabel* StatusField(const QString& text) {
    auto* field = new QLabel(text);
    field->setTextFormat(Qt::PlainText);
    field->setMargin(2);
    return field;
}

}  // namespace

ReviewWindow::ReviewWindow(Shell& shell, QWidget* owner, ReviewSetup setup, ReviewTarget& target)
    : CommandWindow(
          shell, ids::DlgReview, owner,
          [this](int id, int code, int lParam) { return REVIEWDLGPROC(id, code, lParam); }),
      m_shell(shell),
      m_request(setup.Request),
      m_target(target) {
    setWindowTitle(AppCaption() + QStringLiteral(" - Review Changes"));
    setWindowModality(Qt::WindowModal);
    m_model = new ReviewModel(CommonDirectory(setup.Entries), this);
    BuildClient();
    BuildMenus(ReviewMenuBar());
    BuildKeys();
    NameControls(*this, [this](int id) { return AccessibleNameOf(id, MenuItem(id)); });
    PlaceWindow(owner);
    TakeTheKeyboard();
    StartComputing(std::move(setup));
}

// The review is the working window while it is open: F1 and the prompts are its own.
void ReviewWindow::TakeTheKeyboard() {
    m_previousWindow = m_shell.CurrentWindow();
    m_shell.SetCurrentWindow(this);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && !m_shell.HelpMode()) ShowPrompt(ControlIdOf(now));
    });
}

void ReviewWindow::StartComputing(ReviewSetup setup) {
    m_entryCount = setup.Entries.size();
    for (const ReviewEntry& entry : setup.Entries)
        if (entry.Start) m_startText = entry.Text;
    m_stream = std::make_unique<ReviewStream>(std::move(setup.Entries), setup.Request,
                                              setup.Regular);
    connect(&m_ticks, &QTimer::timeout, this, &ReviewWindow::TakeComputed);
    m_ticks.start(kTickMs);
    UpdateCounts();
}

ReviewWindow::~ReviewWindow() {
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    m_ticks.stop();
    m_stream.reset();
    if (m_shell.CurrentWindow() == this) m_shell.SetCurrentWindow(m_previousWindow);
}

// The client area: what is replaced, the tree beside the changed lines, and along the bottom
// the prompt and count fields with the buttons.
void ReviewWindow::BuildClient() {
    auto* client = new Panel(this);
    setCentralWidget(client);
    auto* heading = new QLabel(
        QStringLiteral("Replace '%1' by '%2' in the files and changes checked:")
            .arg(DecodeText(m_request.FindWhat), DecodeText(m_request.ReplaceWith)));
    heading->setTextFormat(Qt::PlainText);
    m_lines = new ChangedLinesView(client);
    m_lines->setFont(m_shell.ViewerFont());
    m_lines->SetTabLength(m_shell.AppSettings().TabLength);
    Register(ids::CtlRvLines, m_lines);
    auto* panes = new QSplitter(Qt::Horizontal);
    panes->setChildrenCollapsible(false);
    panes->addWidget(BuildFilesPane());
    panes->addWidget(m_lines);
    panes->setStretchFactor(0, 2);
    panes->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(heading);
    layout->addWidget(panes, 1);
    layout->addWidget(BuildButtons());
    m_prompt = StatusField(QStringLiteral("Type Esc to stop computing."));
    Register(ids::CtlRvPrompt, m_prompt);
    SetPromptLine(m_prompt);
    layout->addWidget(m_prompt);
    client->SetFramedFields({m_prompt, m_counts});
    m_panes = panes;
    setTabOrder(m_files, m_lines);
    setTabOrder(m_lines, m_replace);
    setTabOrder(m_replace, Control(ids::CmdRvCancel));
    m_files->setFocus();
}

QWidget* ReviewWindow::BuildFilesPane() {
    m_files = new QTreeView;
    m_files->setModel(m_model);
    m_files->setUniformRowHeights(true);
    m_files->setAllColumnsShowFocus(true);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    // The path takes what the number of changes leaves; a reason a file is not replaced shows
    // whole in its tooltip and in the pane of changed lines.
    m_files->header()->setStretchLastSection(false);
    m_files->header()->setSectionResizeMode(ReviewModel::PathColumn, QHeaderView::Stretch);
    m_files->setColumnWidth(
        ReviewModel::ChangesColumn,
        fontMetrics().horizontalAdvance(QStringLiteral("Changes 9999 of 9999")));
    Register(ids::CtlRvFiles, m_files);
    connect(m_files->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { REVIEWDLGPROC(ids::CtlRvFiles, FilesCurrentChanged); });
    connect(m_files, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        REVIEWDLGPROC(ids::CtlRvFiles, FilesExpanded, m_model->FileOf(index));
    });
    connect(m_model, &ReviewModel::ChecksChanged, this, [this](int file) {
        UpdateCounts();
        if (file != m_shownFile && file >= 0) return;
        const int change = m_model->ChangeOf(m_files->currentIndex());
        ShowFile(m_shownFile);
        if (change >= 0) m_lines->ShowChange(change);
    });
    return m_files;
}

QWidget* ReviewWindow::BuildButtons() {
    m_counts = StatusField(QString());
    Register(ids::CtlRvCounts, m_counts);
    m_replace = new QPushButton(QStringLiteral("&Replace"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    for (auto [button, id] :
         {std::pair{m_replace, ids::CmdRvReplace}, {cancel, ids::CmdRvCancel}}) {
        Register(id, button);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { REVIEWDLGPROC(id); });
    }
    m_replace->setEnabled(false);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_counts, 1);
    layout->addWidget(m_replace);
    layout->addWidget(cancel);
    return row;
}

// F8 and Shift+F8 go from change to change; Esc stops the computing, and once it has ended
// closes the window as Cancel does.
void ReviewWindow::BuildKeys() {
    const struct {
        QKeySequence Key;
        int Command;
    } keys[] = {{Qt::Key_F8, ids::CmdRvNextChange},
                {QKeySequence(Qt::ShiftModifier | Qt::Key_F8), ids::CmdRvPreviousChange}};
    for (const auto& key : keys) {
        const int command = key.Command;
        connect(new QShortcut(key.Key, this), &QShortcut::activated, this,
                [this, command] { REVIEWDLGPROC(command, ids::NotifyAccelerator); });
    }
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this,
            [this] { REVIEWDLGPROC(EscapeCommand(), ids::NotifyAccelerator); });
}

int ReviewWindow::EscapeCommand() const {
    if (m_shell.HelpMode()) return ids::CmdLeaveHelpMode;
    return Computing() ? ids::CmdRvStopComputing : ids::CmdRvCancel;
}

// A hundred characters of the viewer's font beside the tree, thirty lines high, within the
// screen; over the middle of its owner.
void ReviewWindow::PlaceWindow(QWidget* owner) {
    const QFontMetrics viewer(m_shell.ViewerFont());
    QSize size(viewer.averageCharWidth() * 100 + fontMetrics().averageCharWidth() * 48,
               viewer.lineSpacing() * 30 + menuBar()->sizeHint().height() +
                   fontMetrics().lineSpacing() * 5);
    if (const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() * 0.85;
        size = size.boundedTo(room);
    }
    // Placed by its frame, so that the caption stays on the screen.
    QRect place(QPoint(), size);
    place.moveCenter(owner ? owner->frameGeometry().center() : place.center());
    resize(size);
    move(FitOnScreen(place).topLeft());
    // The tree takes two fifths of the width, the changed lines the rest.
    const int width = size.width();
    m_panes->setSizes({width * 2 / 5, width - width * 2 / 5});
}

int ReviewWindow::REVIEWDLGPROC(int id, int code, int lParam) {
    if (HelpModeTakes(id, code, lParam)) return 0;
    switch (id) {
        case ids::CmdRvNextChange:
            GoToChange(1);
            break;
        case ids::CmdRvPreviousChange:
            GoToChange(-1);
            break;
        case ids::CmdRvCheckAll:
        case ids::CmdRvUncheckAll:
            m_model->CheckAll(id == ids::CmdRvCheckAll);
            break;
        case ids::CmdRvStopComputing:
            StopComputing();
            break;
        case ids::CmdRvReplace:
            if (!Computing() && m_model->FilesToWrite() > 0) Finish(End::Replace);
            break;
        case ids::CmdRvCancel:
            Finish(End::Cancel);
            break;
        case ids::CtlRvFiles:
            if (code == FilesCurrentChanged) FileChosen();
            if (code == FilesExpanded) FileExpanded(lParam);
            break;
        case ids::CmdAbout:
            m_helpContext = ids::CmdAbout;
            ShowAboutBox(this);
            m_helpContext = 0;
            break;
        default:
            return CommonCommand(id, lParam);
    }
    return 0;
}

// The files computed since the last tick join the tree; the first one is chosen at once.
void ReviewWindow::TakeComputed() {
    if (!m_stream) return;
    std::vector<ReviewedFile> files;
    const bool more = m_stream->Take(files);
    m_done = m_stream->Done();
    const bool first = m_model->rowCount() == 0 && !files.empty();
    m_model->Append(files);
    if (first && !m_files->currentIndex().isValid())
        m_files->setCurrentIndex(m_model->FileIndex(0));
    if (more) {
        UpdateCounts();
        return;
    }
    ComputingEnded();
}

// Every entry was computed, or Esc stopped the computing. A review that went round every entry
// and found nothing to list ends as the run does, with the opener's "Text not found".
void ReviewWindow::ComputingEnded() {
    m_ticks.stop();
    m_stopped = m_done < EntryCount();
    m_stream.reset();
    if (m_model->rowCount() == 0 && !m_stopped) {
        Finish(End::NothingFound);
        return;
    }
    m_prompt->setText(QStringLiteral("Check the changes to make, then choose Replace."));
    UpdateCounts();
}

void ReviewWindow::StopComputing() {
    if (!m_stream) return;
    m_stream->Stop();
    m_prompt->setText(QStringLiteral("Computing stopped."));
}

// Replace and Cancel take the window off the screen first, so that the run's messages and the
// opener's windows are as they were before the review; it goes once the opener is done.
void ReviewWindow::Finish(End end) {
    if (m_finished) return;
    m_finished = true;
    m_ticks.stop();
    if (m_stream) m_stream->Stop();
    m_stream.reset();
    if (m_shell.HelpMode()) LeaveHelpMode();
    hide();
    if (m_shell.CurrentWindow() == this) m_shell.SetCurrentWindow(m_previousWindow);
    if (end == End::Replace) m_target.WriteReviewed(m_model->Files(), m_request);
    m_target.ReviewClosed(end == End::NothingFound);
    deleteLater();
}

void ReviewWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    Finish(End::Cancel);
}

void ReviewWindow::FileChosen() {
    const QModelIndex current = m_files->currentIndex();
    const int file = m_model->FileOf(current);
    if (file < 0) return;
    if (file != m_shownFile) ShowFile(file);
    if (const int change = m_model->ChangeOf(current); change >= 0) m_lines->ShowChange(change);
}

// The changed lines of file, from its text as read again, or why they cannot be shown.
void ReviewWindow::ShowFile(int file) {
    m_shownFile = file;
    if (file < 0) return;
    const ReviewedFile& f = m_model->Files()[std::size_t(file)];
    if (!f.Refusal.empty()) {
        m_lines->ShowNote(QStringLiteral("Not replaced: ") + DecodeText(f.Refusal));
        return;
    }
    std::string text;
    QString note;
    if (!ReadText(file, text, note)) {
        m_lines->ShowNote(note);
        return;
    }
    m_lines->ShowFile(f, text, ContextLines);
    if (!m_model->HasLineTexts(file)) NoteLineTexts(file, text);
}

// The text file's changes were computed on: the start file's as the editor held it, another
// file's from the disk, as long as it is still the same. Returns false with note when not.
bool ReviewWindow::ReadText(int file, std::string& text, QString& note) const {
    const ReviewedFile& f = m_model->Files()[std::size_t(file)];
    if (f.Start) {
        text = m_startText;
        return true;
    }
    LoadedFile loaded;
    const int result = LoadEditFile(f.Path, limits::EditorLimit - 1, loaded);
    if (result == 1 && DigestOf(loaded.Bytes) == f.Digest) {
        text = std::move(loaded.Bytes);
        return true;
    }
    note = result == 1 ? DecodeText(f.Name) + QStringLiteral(" was changed since the review")
                       : DecodeText(ReadFailureText(f.Name, result, loaded.Error));
    note += QStringLiteral(": Replace leaves it as it is.");
    return false;
}

// The text of each change's line, for the change's row in the tree: the lines before of the
// file's hunks, where each row names its changes.
void ReviewWindow::NoteLineTexts(int file, std::string_view text) {
    const ReviewedFile& f = m_model->Files()[std::size_t(file)];
    std::vector<QString> lines(f.Changes.size());
    for (const ReviewHunk& hunk : ReviewHunks(text, f, 0))
        for (const ReviewRow& row : hunk.Rows) {
            if (row.Kind != RowKind::Old) continue;
            QString line = ShownBytes(RowText(row), f.Format.Encoding).simplified();
            if (line.size() > kLineTextLength)
                line = line.left(kLineTextLength) + QStringLiteral("...");
            for (const int change : row.Changes)
                if (lines[std::size_t(change)].isNull()) lines[std::size_t(change)] = line;
        }
    m_model->SetLineTexts(file, std::move(lines));
}

// A file's row opened: its changes' rows take the whole width, and their lines' texts are read.
void ReviewWindow::FileExpanded(int file) {
    if (file < 0) return;
    const QModelIndex parent = m_model->FileIndex(file);
    for (int row = 0; row < m_model->rowCount(parent); ++row)
        m_files->setFirstColumnSpanned(row, parent, true);
    if (m_model->HasLineTexts(file)) return;
    std::string text;
    QString note;
    if (m_model->Files()[std::size_t(file)].Refusal.empty() && ReadText(file, text, note))
        NoteLineTexts(file, text);
}

// The next change (step 1) or the one before (-1) from the row that is current, across files.
void ReviewWindow::GoToChange(int step) {
    const std::vector<ReviewedFile>& files = m_model->Files();
    const int count = int(files.size());
    if (count == 0) return;
    auto changesOf = [&](int file) { return int(files[std::size_t(file)].Changes.size()); };
    const QModelIndex current = m_files->currentIndex();
    int file = m_model->FileOf(current);
    int change = m_model->ChangeOf(current);
    if (file < 0) {
        file = step > 0 ? 0 : count - 1;
        change = step > 0 ? -1 : changesOf(file);
    } else if (change < 0) {
        change = step > 0 ? -1 : 0;  // a file's row stands before its first change
    }
    change += step;
    while (change < 0 || change >= changesOf(file)) {
        file += step;
        if (file < 0 || file >= count) {
            m_prompt->setText(step > 0 ? QStringLiteral("No change after this one.")
                                       : QStringLiteral("No change before this one."));
            return;
        }
        change = step > 0 ? 0 : changesOf(file) - 1;
    }
    m_files->expand(m_model->FileIndex(file));
    const QModelIndex target = m_model->ChangeIndex(file, change);
    m_files->setCurrentIndex(target);
    m_files->scrollTo(target);
}

void ReviewWindow::UpdateCounts() {
    std::size_t files = 0, refused = 0;
    for (const ReviewedFile& f : m_model->Files()) (f.Refusal.empty() ? files : refused) += 1;
    QString text = Counted(m_model->ChangeCount(), "change") + QStringLiteral(" in ") +
                   Counted(files, "file") +
                   QStringLiteral(", %1 checked").arg(m_model->CheckedCount());
    if (refused > 0)
        text += QStringLiteral("; ") + Counted(refused, "file") + QStringLiteral(" not replaced");
    if (Computing())
        text = QStringLiteral("Computing %1 of %2 files: ").arg(m_done).arg(EntryCount()) + text;
    else if (m_stopped)
        text =
            QStringLiteral("Stopped after %1 of %2 files: ").arg(m_done).arg(EntryCount()) + text;
    m_counts->setText(text);
    m_replace->setEnabled(!Computing() && m_model->FilesToWrite() > 0);
}

unsigned ReviewWindow::MenuConditions() const {
    unsigned holds = 0;
    if (Computing()) holds |= when::ReviewComputing;
    if (m_model->ChangeCount() > 0) holds |= when::ChangesListed;
    if (!Computing() && m_model->FilesToWrite() > 0) holds |= when::ReviewWritable;
    return holds;
}

void ReviewWindow::FocusBack() {
    m_files->setFocus();
}

// In help mode a press on a control gives help on it instead of reaching it; otherwise the
// control's prompt is shown.
bool ReviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    if (!ControlPressed(widget, ControlIdOf(widget))) return false;
    FocusBack();
    return true;
}
