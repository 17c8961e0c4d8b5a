// The File Info List's side of the main window: its notifications, keys and Shift+click, the
// commands that work on the list or its selected entry, sorting from the column headers, and
// the fields 131 and 132.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

#include <memory>

#include "app/application.h"
#include "app/mainwindow.h"
#include "platform/intl.h"
#include "platform/qt/toolbar.h"
#include "ui/controls.h"
#include "ui/prompts.h"
#include "vaskor_ids.h"

namespace {

QString ThreeDigits(int n) {
    return QString::asprintf("%3.3u", unsigned(n));
}

}  // namespace

void MainWindow::ConnectList() {
    connect(m_list, &FileInfoListBox::SelectionChanged, this,
            [this] { MAINDLGBOXPROC(ids::CtlFileInfoList, LbnSelChange); });
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this] { MAINDLGBOXPROC(ids::CtlFileInfoList, LbnDblClk); });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    for (int id : {ids::CtlHeaderName, ids::CtlHeaderSize, ids::CtlHeaderDate, ids::CtlHeaderTime,
                   ids::CtlHeaderPath})
        Control(id)->installEventFilter(this);
}

// The list's notifications (command 113 with a code).
void MainWindow::ListNotification(int code) {
    m_focusControl = ids::CtlFileInfoList;
    if (code == LbnSetFocus) {
        ShowPrompt(ids::CtlFileInfoList);
        if (m_list->count() == 0) return;
        if (m_list->SelectedRow() < 0) m_list->setCurrentRow(0);  // notifies the change
        code = LbnSelChange;
    }
    if (code == LbnSelChange) {
        UpdateToolbar();
        const int row = m_list->SelectedRow();
        m_selectedEntryEnabled = !m_list->EntryDisabled(row);
        static_cast<QLabel*>(Control(ids::CtlSelectionIndex))->setText(ThreeDigits(row + 1));
    }
    if (code == LbnDblClk) OpenSelectedEntry();
}

void MainWindow::OpenSelectedFile() {
    if (m_list->SelectedRow() < 0) {
        QApplication::beep();
        FocusBack();
        return;
    }
    MAINDLGBOXPROC(ids::CtlFileInfoList, LbnDblClk);
}

int MainWindow::ToggleEntry() {
    const int row = m_list->SelectedRow();
    if (row < 0) return -1;
    const bool enable = m_list->EntryDisabled(row);
    m_list->SetEntryDisabled(row, !enable);
    m_selectedEntryEnabled = enable;
    ShowPrompt(enable ? ids::StrEntryEnabled : ids::StrEntryDisabled);
    return 0;
}

int MainWindow::DeleteEntry() {
    const int row = m_list->SelectedRow();
    if (row < 0) return -1;
    // A record no longer in the table leaves the table alone; the line goes all the same.
    m_app.Table().Free(m_list->Handle(row));
    m_list->RemoveRow(row);
    const int count = m_list->count();
    m_list->clearSelection();
    if (count > 0) m_list->setCurrentRow(row < count ? row : count - 1);
    MAINDLGBOXPROC(ids::CtlFileInfoList, LbnSelChange);
    static_cast<QLabel*>(Control(ids::CtlFoundCount))->setText(ThreeDigits(count));
    if (count == 0) UpdateToolbar();
    FocusBack();
    ShowPrompt(ids::StrEntryDeleted);
    return 0;
}

void MainWindow::ClearList() {
    m_list->Clear();
    m_app.Table().Clear();
    WatchListedDirectories();
    m_fileNames->setEditText(QString::fromStdString(m_app.Session().Criteria.DefaultFileType));
    UpdateToolbar();
    static_cast<QLabel*>(Control(ids::CtlFoundCount))->setText(QStringLiteral("000"));
    static_cast<QLabel*>(Control(ids::CtlSelectionIndex))->setText(QStringLiteral("000"));
    FocusBack();
    ShowPrompt(ids::StrListCleared);
}

// The list as text: every line with its entry's whole directory in place of the shortened one,
// marks and tabs included, each ended by CR LF; the names as they are, not escaped as shown.
QString MainWindow::ListText() const {
    const IntlSettings intl = CurrentIntl();
    QString text;
    for (int i = 0; i < m_list->count(); ++i)
        text += m_list->LineOf(i, intl, nullptr) + QStringLiteral("\r\n");
    return text;
}

// The paths are shortened to the list's width as it is now; a search makes its lines at the
// width it ends with.
void MainWindow::ListWidthChanged() {
    if (m_remakePending) return;
    m_remakePending = true;
    QTimer::singleShot(0, this, [this] {
        m_remakePending = false;
        if (!m_searchRunning) m_list->RemakeLines(CurrentIntl(), &m_listMeasure);
    });
}

void MainWindow::CopyListToClipboard() {
    if (m_list->count() == 0) return;
    QApplication::clipboard()->setText(ListText());
}

void MainWindow::SortList() {
    FoundFileTable& table = m_app.Table();
    if (table.Used() == 0) return;
    SortFoundFiles(table, table.Used(), m_app.Session().Sort);
    m_list->setUpdatesEnabled(false);
    m_list->Clear();
    FillFileInfoList(table, table.Used(), *m_list, CurrentIntl(), *this, &m_listMeasure);
    m_list->setUpdatesEnabled(true);
    m_list->clearSelection();
}

// A double click on a column header sorts by that column; on Path it switches sorting across
// directories.
bool MainWindow::HeaderDoubleClicked(int id) {
    if (id != ids::CtlHeaderName && id != ids::CtlHeaderSize && id != ids::CtlHeaderDate &&
        id != ids::CtlHeaderPath)
        return false;
    // While a search runs the sort is refused, and its setting stays as the search uses it.
    if (RefusedWhileSearching(ids::CmdSortFileInfoList)) return true;
    SortOptions& sort = m_app.Session().Sort;
    if (id == ids::CtlHeaderPath)
        sort.SortDir = sort.SortDir == 0 ? 1 : 0;
    else
        sort.SortMode = id == ids::CtlHeaderName ? 1 : id == ids::CtlHeaderSize ? 2 : 3;
    MAINDLGBOXPROC(ids::CmdSortFileInfoList);
    return true;
}

// The next entry after the selection, from the top after the last, whose line is a space and
// then the letter: the next enabled file with that initial.
void MainWindow::JumpToLetter(QChar letter) {
    const int selected = m_list->SelectedRow();
    if (selected < 0) return;
    const int count = m_list->count();
    for (int step = 1; step <= count; ++step) {
        const int row = (selected + step) % count;
        const QString line = m_list->Text(row);
        if (!m_list->EntryDisabled(row) && line.size() >= 2 &&
            line[1].toLower() == letter.toLower()) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

// The list's own keys. Returns true when the key is handled here.
bool MainWindow::ListKey(QKeyEvent* event) {
    const int key = event->key();
    const auto post = [this](int command) {
        QTimer::singleShot(0, this, [this, command] { MAINDLGBOXPROC(command); });
    };
    if (key == Qt::Key_Delete) post(ids::CmdDeleteFileInfoItem);
    if (key == Qt::Key_F2) post(ids::CmdDisableFileInfoItem);
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4)
        post(ids::CmdOpenSelectedFile);
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && key >= Qt::Key_A && key <= Qt::Key_Z) {
        JumpToLetter(QChar(u'a' + (key - Qt::Key_A)));
        return true;
    }
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return ListKey(static_cast<QKeyEvent*>(event));
    if (watched == m_list && event->type() == QEvent::FocusIn)
        MAINDLGBOXPROC(ids::CtlFileInfoList, LbnSetFocus);
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        PlaceHeaders();
    if (watched == m_list->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() !=
            static_cast<QResizeEvent*>(event)->size().width())
        ListWidthChanged();
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier) &&
            !m_app.HelpMode())
            QTimer::singleShot(0, this, [this] { MAINDLGBOXPROC(ids::CmdDisableFileInfoItem); });
    }
    if (event->type() == QEvent::MouseButtonDblClick && !m_app.HelpMode() &&
        watched->isWidgetType())
        return HeaderDoubleClicked(ControlIdOf(static_cast<QWidget*>(watched)));
    return CommandWindow::eventFilter(watched, event);
}
