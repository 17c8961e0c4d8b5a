// MAINDLGBOXPROC, the main window's menu bar and the conditions of its items' states, and its
// other messages (focus, clicks, F1, drops, close).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include "app/application.h"
#include "app/mainwindow.h"
#include "dialogs/common.h"
#include "dialogs/optiondialogs.h"
#include "dialogs/searchdialogs.h"
#include "dialogs/spinfield.h"
#include "platform/qt/help.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "ui/controls.h"
#include "ui/prompts.h"
#include "ui/undoreplace.h"
#include "vaskor_ids.h"

namespace {

bool IsCriteriaControl(int id) {
    return id == ids::CtlDirectory || id == ids::CtlFileNames || id == ids::CtlSearchText ||
           id == ids::CtlLevelField || id == ids::CtlDateFrom || id == ids::CtlDateTo ||
           (id >= ids::CtlCase && id <= ids::CtlDepthLevel);
}

}  // namespace

// The menu "VASKOR". The bar also repeats the hover of every item of its popups, and reports
// hovering with no menu open; only its own popups, highlighted while a menu is open, count.
void MainWindow::BuildMenuBar() {
    BuildMenus(MainMenuBar());
    connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* a) {
        if (a && a->menu() && menuBar()->actions().contains(a) &&
            qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            MenuHighlighted(a, nullptr);
    });
}

unsigned MainWindow::MenuConditions() const {
    const int selected = m_list->SelectedRow();
    unsigned holds = 0;
    if (selected >= 0) holds |= when::EntrySelected;
    if (m_list->count() > 0) holds |= when::EntriesListed;
    if (m_list->EntryDisabled(selected)) holds |= when::SelectedEntryDisabled;
    if (ReplaceRunKept()) holds |= when::ReplaceRunKept;
    return holds;
}

unsigned MainWindow::HelpContext() const {
    return m_app.PendingHelpContext();
}

void MainWindow::SetHelpContext(unsigned context) {
    m_app.SetPendingHelpContext(context);
}

bool MainWindow::RefusedWhileSearching(int id) const {
    return m_searchRunning && RefusedDuringSearch(id);
}

int MainWindow::MAINDLGBOXPROC(int id, int code, int lParam) {
    if (HelpModeTakes(id, code, lParam)) return 0;
    if (RefusedWhileSearching(id)) {
        if (id >= ids::CtlDepthNone && id <= ids::CtlDepthLevel)
            static_cast<QRadioButton*>(
                Control(ids::CtlDepthNone + m_app.Session().Criteria.DepthMode))
                ->setChecked(true);
        return -1;
    }
    switch (id) {
        case ids::CmdFindFiles:
            FindFiles();
            break;
        case ids::CmdExit:
            close();
            break;
        case ids::CtlCase:
        case ids::CtlWord:
        case ids::CtlRegular:
            m_focusControl = id;
            ShowPrompt(id);
            break;
        case ids::CtlDepthNone:
        case ids::CtlDepthAll:
        case ids::CtlDepthLevel:
            ChooseDepth(id);
            break;
        case ids::CmdAbout:
            About();
            break;
        case ids::CmdBrowseDirectories:
        case ids::CmdSortOptions:
        case ids::CmdFileViewSettings:
        case ids::CmdSetFileFilter:
            OpenDialogCommand(id);
            break;
        case ids::CmdSaveSettingsNow:
            SaveSettings();
            MarkSaveItem(id);
            break;
        case ids::CmdSaveSettingsOnExit:
            MarkSaveItem(id);
            break;
        case ids::CmdDeleteFiles:
        case ids::CmdCopyFiles:
        case ids::CmdMoveFiles:
            return FileCommand(id);
        case ids::CmdRename:
            return RenameCommand();
        case ids::CmdShowInFolder:
            return ShowSelectedInFolder();
        case ids::CmdSaveListAs:
            return SaveListAs();
        case ids::CtlFileInfoList:
            ListNotification(code);
            break;
        case ids::CmdOpenSelectedFile:
            OpenSelectedFile();
            break;
        case ids::CmdDisableFileInfoItem:
            return ToggleEntry();
        case ids::CmdDeleteFileInfoItem:
            return DeleteEntry();
        case ids::CmdClearFileInfoList:
            ClearList();
            break;
        case ids::CmdCopyFileInfoList:
            CopyListToClipboard();
            break;
        case ids::CmdSortFileInfoList:
            SortList();
            break;
        case ids::CmdUndoReplaceAllFiles:
            UndoReplaceAllFiles(this, m_app);
            break;
        default:
            return CommonCommand(id, lParam);
    }
    return 0;
}

// Commands that open a dialog show prompt 12 and make the command the help context while
// the dialog is up; afterwards the focus goes back to the control that had it.
void MainWindow::OpenDialogCommand(int id) {
    ShowPrompt(ids::StrDialogOpen);
    m_app.SetPendingHelpContext(id);
    if (id == ids::CmdBrowseDirectories) BrowseForDirectory();
    if (id == ids::CmdSortOptions)
        RunSortOptions(this, m_app.Session().Sort, m_app.Session().Table.Capacity, id);
    if (id == ids::CmdFileViewSettings) FileViewSettings(id);
    if (id == ids::CmdSetFileFilter) FileFilterSettings(id);
    FocusBack();
    m_app.SetPendingHelpContext(0);
}

void MainWindow::FileViewSettings(int id) {
    Settings& s = m_app.AppSettings();
    ViewerSettings viewer{s.ViewerChoice, s.AskPolicy, s.EditorProgram};
    if (!RunFileViewSettings(this, viewer, m_app.LastOpenedFile(), unsigned(id))) return;
    s.ViewerChoice = viewer.ViewerChoice;
    s.AskPolicy = viewer.AskPolicy;
    s.EditorProgram = viewer.EditorProgram;
}

// After Set File Filter, by OK or Cancel, File Name(s) shows the default file type.
void MainWindow::FileFilterSettings(int id) {
    SearchCriteria& c = m_app.Session().Criteria;
    FileFilter filter{c.DefaultFileType, m_defaultTypeList, c.ExcludeList, c.ExcludeEnabled};
    if (RunFileFilter(this, filter, unsigned(id))) {
        c.DefaultFileType = filter.DefaultFileType;
        m_defaultTypeList = filter.DefaultTypeList;
        c.ExcludeList = filter.ExcludeList;
        c.ExcludeEnabled = filter.ExcludeEnabled;
    }
    m_fileNames->setEditText(QString::fromStdString(c.DefaultFileType));
}

void MainWindow::ChooseDepth(int id) {
    m_focusControl = id;
    m_app.Session().Criteria.DepthMode = id - ids::CtlDepthNone;
    for (int other = ids::CtlDepthNone; other <= ids::CtlDepthLevel; ++other)
        static_cast<QRadioButton*>(Control(other))->setChecked(other == id);
    const bool level = id == ids::CtlDepthLevel;
    m_levelField->setEnabled(level);
    if (m_levelSpin) m_levelSpin->setEnabled(level);
    if (level) {
        m_levelField->setText(QString::number(m_app.Session().Criteria.DepthLevel));
        m_levelField->setFocus();
    }
    ShowPrompt(id);
}

void MainWindow::LevelSpinScrolled(int code, int position, SpinControl* sender) {
    SpinStep(m_levelSpin, m_levelField, code, position, sender);
}

// The window's rectangle goes with the settings: where its frame stands and the size inside it,
// as they are when it is neither maximised nor minimised.
void MainWindow::SaveSettings() {
    const bool normal = !isMaximized() && !isMinimized();
    const QRect r = normal || !normalGeometry().isValid() ? geometry() : normalGeometry();
    const QPoint frame = r.topLeft() + (pos() - geometry().topLeft());
    m_app.AppSettings().MainWindowSize = WindowRect{frame.x(), frame.y(), r.width(), r.height()};
    m_app.SaveSettings();
}

// 714 and 715 share one check mark.
void MainWindow::MarkSaveItem(int id) {
    MenuItem(ids::CmdSaveSettingsNow)->setChecked(id == ids::CmdSaveSettingsNow);
    MenuItem(ids::CmdSaveSettingsOnExit)->setChecked(id == ids::CmdSaveSettingsOnExit);
}

void MainWindow::About() {
    m_app.SetCurrentWindow(nullptr);
    ShowAboutBox(this);
    m_app.SetCurrentWindow(this);
}

void MainWindow::UpdateToolbar() {
    Toolbar* toolbar = CommandToolbar();
    if (!toolbar) return;
    const bool any = m_list->count() > 0;
    for (int id : {ids::CmdCopyFileInfoList, ids::CmdOpenSelectedFile, ids::CmdDeleteFileInfoItem,
                   ids::CmdClearFileInfoList, ids::CmdSortFileInfoList})
        toolbar->EnableButton(id, any);
}

void MainWindow::FocusBack() {
    if (QWidget* focus = Control(m_focusControl)) focus->setFocus();
}

bool MainWindow::MousePressed(QWidget* widget) {
    return ControlPressed(widget, ControlIdOf(widget));
}

// F1 with the focus in a dialog that no command opened (the search's) gives what its Help
// button gives.
unsigned MainWindow::FocusHelpContext(const QWidget* focus) const {
    if (focus && focus->window() != this) return HelpContextOf(focus->window());
    return focus ? unsigned(ControlIdOf(focus)) : 0u;
}

void MainWindow::PostFocusMoved() {
    QTimer::singleShot(0, this, [this] {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != this) return;
        const bool field = qobject_cast<const QLineEdit*>(focus) ||
                           qobject_cast<const QComboBox*>(focus) ||
                           qobject_cast<const QAbstractItemView*>(focus);
        ShowPrompt(field ? m_focusControl : ControlIdOf(focus));
    });
}

// Focus arriving at a control of the window: the edit fields and combo boxes become the
// focus control with their whole text selected, and its prompt is shown.
void MainWindow::FocusChanged(QWidget* now) {
    if (!now || now->window() != this || m_app.HelpMode()) return;
    const int id = ControlIdOf(now);
    if (id == ids::CtlFileInfoList) {
        m_focusControl = id;
        ShowPrompt(id);
        return;
    }
    if (!IsCriteriaControl(id)) return;
    m_focusControl = id;
    if (auto* combo = qobject_cast<QComboBox*>(Control(id)))
        QTimer::singleShot(0, combo->lineEdit(), &QLineEdit::selectAll);
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    ShowPrompt(id);
}

// Activating the window gives the focus to FileView while one is open, else to the control
// that had it last.
void MainWindow::changeEvent(QEvent* event) {
    CommandWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FollowFileView(static_cast<QWindowStateChangeEvent*>(event));
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || isMinimized()) return;
    if (m_app.HasFileView()) {
        m_app.FileView()->activateWindow();
        return;
    }
    if (m_app.HelpMode()) return;
    FocusBack();
    ShowPrompt(m_focusControl);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_searchRunning) {
        // The search still uses the table and the list; it stops first, then the window
        // closes when the command that runs it returns.
        m_abortRequested = true;
        m_closePending = true;
        event->ignore();
        return;
    }
    if (!CloseFileView()) {
        event->ignore();
        return;
    }
    if (MenuItem(ids::CmdSaveSettingsOnExit)->isChecked()) SaveSettings();
    WinHelp(this, HelpCommand::Quit);
    LeaveHelpMode();
    event->accept();
}

// Entries dragged out of the File Info List are not dropped back into File Name(s).
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && event->source() != m_list) event->acceptProposedAction();
}

// Dropped files: their paths, joined by single spaces, become the File Name(s) text.
void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    m_fileNames->setEditText(paths.join(QLatin1Char(' ')));
    event->acceptProposedAction();
}
