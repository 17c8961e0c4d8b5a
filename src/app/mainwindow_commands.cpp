// MAINDLGBOXPROC's command table, the menu with its states and prompts, help mode, and the
// main window's other messages (focus, clicks, drops, close).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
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
#include "ui/helpmode.h"
#include "ui/prompts.h"
#include "vaskor_ids.h"

namespace {

constexpr int kFilePopup = 0, kEditPopup = 1, kOptionsPopup = 2, kHelpPopup = 3;

bool IsCriteriaControl(int id) {
    return id == ids::CtlDirectory || id == ids::CtlFileNames || id == ids::CtlSearchText ||
           id == ids::CtlLevelField || id == ids::CtlDateFrom || id == ids::CtlDateTo ||
           (id >= ids::CtlCase && id <= ids::CtlDepthLevel);
}

}  // namespace

QMenu* MainWindow::AddPopup(const QString& title, int position) {
    QMenu* menu = menuBar()->addMenu(title);
    m_popups[position] = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, position, menu] {
        UpdateMenuStates(position);
        MenuHighlighted(menu->menuAction(), nullptr);
    });
    connect(menu, &QMenu::aboutToHide, this, [this] { m_app.SetPendingHelpContext(0); });
    connect(menu, &QMenu::hovered, this, [this, menu](QAction* a) { MenuHighlighted(a, menu); });
    return menu;
}

QAction* MainWindow::AddItem(QMenu* menu, int id, const QString& text, bool grayed) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(!grayed);
    connect(action, &QAction::triggered, this, [this, id] { MAINDLGBOXPROC(id, 0); });
    m_items[id] = action;
    return action;
}

// The menu "VASKOR". The texts carry their shortcuts after a tab, as the menu shows them;
// the keys themselves come through the keyboard message filter.
void MainWindow::BuildMenus() {
    // The menu "VASKOR", popup by popup: id 0 is a separator.
    enum State { Plain, Grayed, Checkable, Checked };
    static constexpr struct {
        int Popup;
        int Id;
        const char* Text;
        State Initial;
    } kMenu[] = {
        {kFilePopup, ids::CmdFindFiles, "&Find Files\tCtrl-F, F5", Plain},
        {kFilePopup, ids::CmdOpenSelectedFile, "&Open Selected File\tF4", Grayed},
        {kFilePopup, 0, nullptr, Plain},
        {kFilePopup, ids::CmdBrowseDirectories, "&Browse Directories...\tCtrl-D", Plain},
        {kFilePopup, 0, nullptr, Plain},
        {kFilePopup, ids::CmdRename, "&Rename", Plain},
        {kFilePopup, ids::CmdDeleteFiles, "&Delete File(s)...", Plain},
        {kFilePopup, ids::CmdCopyFiles, "&Copy File(s)...", Plain},
        {kFilePopup, ids::CmdMoveFiles, "&Move File(s)...", Plain},
        {kFilePopup, 0, nullptr, Plain},
        {kFilePopup, ids::CmdExit, "E&xit", Plain},
        {kEditPopup, ids::CmdCopyFileInfoList, "&Copy File Info List to Clipboard", Grayed},
        {kEditPopup, ids::CmdDisableFileInfoItem, "D&isable File Info item\tF2", Grayed},
        {kEditPopup, ids::CmdDeleteFileInfoItem, "&Delete File Info item\tDel", Grayed},
        {kEditPopup, ids::CmdClearFileInfoList, "C&lear File Info List\t", Grayed},
        {kEditPopup, 0, nullptr, Plain},
        {kEditPopup, ids::CmdSortFileInfoList, "&Sort File Info List\tF6", Grayed},
        {kOptionsPopup, ids::CmdSortOptions, "&Sort...\tCtrl-T", Plain},
        {kOptionsPopup, ids::CmdFileViewSettings, "&FileView Settings...", Plain},
        {kOptionsPopup, ids::CmdSetFileFilter, "Set F&ile Filter...\tCtrl-L", Plain},
        {kOptionsPopup, 0, nullptr, Plain},
        {kOptionsPopup, ids::CmdSaveSettingsNow, "S&ave Settings Now", Checkable},
        {kOptionsPopup, ids::CmdSaveSettingsOnExit, "Sa&ve Settings on Exit", Checked},
        {kHelpPopup, ids::CmdHelpContents, "&Contents", Plain},
        {kHelpPopup, ids::CmdHelpSearch, "&Search for Help on...", Plain},
        {kHelpPopup, 0, nullptr, Plain},
        {kHelpPopup, ids::CmdAbout, "&About Vaskor...", Plain},
    };
    const char* titles[] = {"&File", "&Edit", "&Options", "&Help"};
    for (int position = kFilePopup; position <= kHelpPopup; ++position)
        AddPopup(QString::fromLatin1(titles[position]), position);
    for (const auto& entry : kMenu) {
        QMenu* popup = Popup(entry.Popup);
        if (entry.Id == 0) {
            popup->addSeparator();
            continue;
        }
        QAction* item =
            AddItem(popup, entry.Id, QString::fromLatin1(entry.Text), entry.Initial == Grayed);
        item->setCheckable(entry.Initial == Checkable || entry.Initial == Checked);
        item->setChecked(entry.Initial == Checked);
    }
    // The bar also repeats the hover of every item of its popups, and reports hovering with
    // no menu open; only its own popups, highlighted while a menu is open, count.
    connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* a) {
        if (a && a->menu() && menuBar()->actions().contains(a) &&
            qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            MenuHighlighted(a, nullptr);
    });
}

QAction* MainWindow::MenuItem(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QMenu* MainWindow::Popup(int position) const {
    const auto it = m_popups.find(position);
    return it == m_popups.end() ? nullptr : it->second;
}

void MainWindow::UpdateMenuStates(int position) {
    const int selected = m_list->SelectedRow();
    if (position == kFilePopup)
        for (int id : {ids::CmdOpenSelectedFile, ids::CmdDeleteFiles, ids::CmdCopyFiles,
                       ids::CmdMoveFiles, ids::CmdRename})
            MenuItem(id)->setEnabled(selected >= 0);
    if (position != kEditPopup) return;
    for (int id :
         {ids::CmdDeleteFileInfoItem, ids::CmdDisableFileInfoItem, ids::CmdClearFileInfoList})
        MenuItem(id)->setEnabled(selected >= 0);
    QAction* disable = MenuItem(ids::CmdDisableFileInfoItem);
    disable->setCheckable(selected >= 0);
    disable->setChecked(m_list->EntryDisabled(selected));
    for (int id : {ids::CmdCopyFileInfoList, ids::CmdSortFileInfoList})
        MenuItem(id)->setEnabled(m_list->count() > 0);
}

// The prompt and help context of what is highlighted in the menu: a popup of the bar, or an
// item of a popup.
void MainWindow::MenuHighlighted(QAction* action, QMenu* menu) {
    if (!action) return;
    if (!menu) {
        int context = ids::HelpSystemMenu;
        for (int position : {kFilePopup, kEditPopup})
            if (Popup(position) && Popup(position)->menuAction() == action)
                context = ids::HelpVaskorMenu;
        m_app.SetPendingHelpContext(context);
        ShowPrompt(m_statusLine, context);
        return;
    }
    const int id = action->data().toInt();
    if (action->isSeparator() || id == 0) return;
    m_app.SetPendingHelpContext(id);
    ShowPrompt(m_statusLine, id);
}

bool MainWindow::RefusedWhileSearching(int id) const {
    if (!m_searchRunning) return false;
    switch (id) {
        case ids::CmdFindFiles:
        case ids::CmdBrowseDirectories:
        case ids::CmdSortFileInfoList:
        case ids::CmdOpenSelectedFile:
        case ids::CmdDeleteFileInfoItem:
        case ids::CmdClearFileInfoList:
        case ids::CmdDisableFileInfoItem:
        case ids::CmdCopyFileInfoList:
        case ids::CtlFileInfoList:
        case ids::CmdSortOptions:
        case ids::CmdFileViewSettings:
        case ids::CmdSetFileFilter:
        case ids::CmdDeleteFiles:
        case ids::CmdCopyFiles:
        case ids::CmdMoveFiles:
        case ids::CmdRename:
        case ids::CtlDepthNone:
        case ids::CtlDepthAll:
        case ids::CtlDepthLevel:
            return true;
        default:
            return false;
    }
}

int MainWindow::MAINDLGBOXPROC(int id, int code, int lParam) {
    if (m_app.HelpMode() && HelpModeCommand(id, code, lParam)) return 0;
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
            ShowPrompt(m_statusLine, id);
            break;
        case ids::CtlDepthNone:
        case ids::CtlDepthAll:
        case ids::CtlDepthLevel:
            ChooseDepth(id);
            break;
        case ids::CmdHelpContents:
            WinHelp(this, HelpCommand::Contents);
            break;
        case ids::CmdHelpSearch:
            WinHelp(this, HelpCommand::PartialKey);
            break;
        case ids::CmdAbout:
            About();
            break;
        case ids::CmdLeaveHelpMode:
            break;  // outside help mode Esc does nothing here
        case ids::CtlMainToolbar:
            ShowPrompt(m_statusLine, lParam);
            break;
        case ids::CmdContextHelp:
            EnterHelpMode(true);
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
        default:
            break;
    }
    return 0;
}

// Commands that open a dialog show prompt 12 and make the command the help context while
// the dialog is up; afterwards the focus goes back to the control that had it.
void MainWindow::OpenDialogCommand(int id) {
    ShowPrompt(m_statusLine, ids::StrDialogOpen);
    m_app.SetPendingHelpContext(id);
    if (id == ids::CmdBrowseDirectories) BrowseForDirectory();
    if (id == ids::CmdSortOptions) RunSortOptions(this, m_app.Session().Sort, id);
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
    ShowPrompt(m_statusLine, id);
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
    if (!m_toolbar) return;
    const bool any = m_list->count() > 0;
    for (int id : {ids::CmdCopyFileInfoList, ids::CmdOpenSelectedFile, ids::CmdDeleteFileInfoItem,
                   ids::CmdClearFileInfoList, ids::CmdSortFileInfoList})
        m_toolbar->EnableButton(id, any);
}

// Help mode: the next command, click or Esc ends it; a command or click gives help on its id
// instead of being carried out.
void MainWindow::EnterHelpMode(bool fromButton) {
    if (fromButton) {
        FocusBack();
        if (m_toolbar) m_toolbar->SetCheck(ids::CmdContextHelp, true);
    }
    m_app.SetHelpMode(true);
}

void MainWindow::LeaveHelpMode() {
    ::LeaveHelpMode(m_app, m_toolbar);
}

void MainWindow::FocusBack() {
    if (QWidget* focus = Control(m_focusControl)) focus->setFocus();
}

void MainWindow::HelpOn(int context) {
    HelpOnContext(m_app, m_toolbar, this, context);
}

// Returns true when help mode took the command.
bool MainWindow::HelpModeCommand(int id, int code, int lParam) {
    return TakeHelpModeCommand(m_app, m_toolbar, ids::CtlMainToolbar, this, id, code, lParam,
                               [this] { FocusBack(); });
}

bool MainWindow::MousePressed(QWidget* widget) {
    if (qobject_cast<QToolBar*>(widget) || widget->parentWidget() == m_toolbar) return false;
    if (qobject_cast<QMenuBar*>(widget)) return false;
    const int context = ControlIdOf(widget);
    if (!m_app.HelpMode()) {
        if (context != 0 && context != ids::DlgMain) ShowPrompt(m_statusLine, context);
        return false;
    }
    if (context == 0) return false;
    HelpOn(context);
    return true;
}

void MainWindow::PostHelpKey(int filterCode) {
    QTimer::singleShot(0, this, [this, filterCode] {
        if (m_app.PendingHelpContext() != 0) {
            WinHelp(this, HelpCommand::Context, m_app.PendingHelpContext());
            return;
        }
        if (filterCode != FilterDialog) return;
        const QWidget* focus = QApplication::focusWidget();
        int context = focus && focus->window() == this ? ControlIdOf(focus) : 0;
        // In a dialog that no command opened (the search's), F1 gives what its Help button gives.
        if (focus && focus->window() != this) context = int(HelpContextOf(focus->window()));
        if (context == ids::IdOk || context == ids::IdCancel || context == ids::DlgMain)
            context = 0;
        WinHelp(this, HelpCommand::Context, unsigned(context));
    });
}

void MainWindow::PostFocusMoved() {
    QTimer::singleShot(0, this, [this] {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != this) return;
        const bool field = qobject_cast<const QLineEdit*>(focus) ||
                           qobject_cast<const QComboBox*>(focus) ||
                           qobject_cast<const QListWidget*>(focus);
        ShowPrompt(m_statusLine, field ? m_focusControl : ControlIdOf(focus));
    });
}

// Focus arriving at a control of the window: the edit fields and combo boxes become the
// focus control with their whole text selected, and its prompt is shown.
void MainWindow::FocusChanged(QWidget* now) {
    if (!now || now->window() != this || m_app.HelpMode()) return;
    const int id = ControlIdOf(now);
    if (id == ids::CtlFileInfoList) {
        m_focusControl = id;
        ShowPrompt(m_statusLine, id);
        return;
    }
    if (!IsCriteriaControl(id)) return;
    m_focusControl = id;
    if (auto* combo = qobject_cast<QComboBox*>(Control(id)))
        QTimer::singleShot(0, combo->lineEdit(), &QLineEdit::selectAll);
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    ShowPrompt(m_statusLine, id);
}

// Activating the window gives the focus to FileView while one is open, else to the control
// that had it last.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FollowFileView(static_cast<QWindowStateChangeEvent*>(event));
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || isMinimized()) return;
    if (m_app.HasFileView()) {
        m_app.FileView()->activateWindow();
        return;
    }
    if (m_app.HelpMode()) return;
    FocusBack();
    ShowPrompt(m_statusLine, m_focusControl);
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
