// Vaskor's main window: the search criteria controls, the File Info List, the
// status fields, the menu and the toolbar. MAINDLGBOXPROC receives its commands as (id,
// notification code); Qt's event handlers stand for its other messages. It is also the host
// of the searches it runs on the application's session.
#pragma once

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

#include <set>
#include <string>

#include "app/fileinfolist.h"
#include "dialogs/optiondialogs.h"
#include "search/gather.h"
#include "search/walk.h"
#include "settings/settings.h"
#include "ui/commandwindow.h"

class Application;
class DirectoryWatch;
class ExtendedCombo;
class Panel;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QWindowStateChangeEvent;
class SpinControl;
class Toolbar;

// The history limit of the main window's combo boxes.
inline constexpr int MainHistoryLimit = 8;

class MainWindow : public CommandWindow, public SearchHost {
    Q_OBJECT
  public:
    // Shows what app's session and settings hold, and becomes the host and list of its
    // searches and app's main window.
    explicit MainWindow(Application& app);
    ~MainWindow() override;
    // The directory given on the command line: the Directory box starts with it. The setting
    // read stays what Save Settings writes until a search takes another directory.
    void StartInDirectory(const QString& directory);
    // What a killed run left: its temporary files beside the user's files are removed, its
    // writes in place are finished, and each file that was being written in place is named,
    // with where its old content is when it could not be put back.
    void FinishInterruptedWrites();

    // The window procedure's command half. Returns 0 when the command was carried out or had
    // nothing to do, -1 when it was refused (no entry selected, or a search runs).
    int MAINDLGBOXPROC(int id, int code = 0, int lParam = 0);

    // Messages the keyboard message filter sends besides F1 and Shift+F1.
    void PostFocusMoved();               // Tab or an arrow key
    bool MousePressed(QWidget* widget);  // true when help mode ate the click

    FileInfoListBox* FileInfoListControl() const { return m_list; }
    Toolbar* MainToolbar() const { return CommandToolbar(); }
    SpinControl* LevelSpin() const { return m_levelSpin; }
    Application& App() const { return m_app; }
    const SearchSession& Session() const;
    // The control that last reported focus, and gets it back after a command.
    int FocusControl() const { return m_focusControl; }

    bool SearchRunning() const { return m_searchRunning; }
    // Takes the changes waiting in the watched directories, and those of directories when any
    // are named (files just written there), and remakes the entries of the directories changed.
    void RefreshChangedEntries(std::set<std::string> directories = {});
    void AbortSearch() { m_abortRequested = true; }
    // How long a search runs between two looks at the window's events (10 ms: with the work
    // between two looks, the window goes no longer than 20 ms without its events).
    void SetPollInterval(int milliseconds) { m_pollInterval = milliseconds; }

    // SearchHost: how the engine reaches the window during a search.
    bool PollAbort() override;
    void ShowStatus(const std::string& text) override;
    bool StatusDue() override;
    const WidthMeasure* StatusMeasure() const override { return &m_statusMeasure; }
    void ReportError(const std::string& text) override;
    void ShowMessage(const std::string& text, BoxIcon icon) override;
    ScanMessageAnswer ShowScanMessage(const std::string& text) override;
    void Beep() override;
    int AskSubDirectoryLevel(int depthMode, unsigned depthLevel, bool& useForRest) override;
    bool AskContinueAfterBadPath(const std::string& text) override;
    void BeginRun() override;
    void EndRun() override;
    void ShowFindResults(const SearchCounters& results) override;

    // The help context F1 opens: the application's.
    unsigned HelpContext() const override;
    void SetHelpContext(unsigned context) override;

    // The File Info List as text, as Copy File Info List to Clipboard puts it there.
    QString ListText() const;
    bool SelectedEntryEnabled() const { return m_selectedEntryEnabled; }

    // Notification codes of the File Info List.
    static constexpr int LbnSelChange = 1;
    static constexpr int LbnDblClk = 2;
    static constexpr int LbnSetFocus = 4;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Building the window, in the order of start-up.
    void BuildControls();
    void AnchorControls(Panel* panel);
    void BuildCriteriaControls(QWidget* panel);
    void BuildDepthAndTextOptions(QWidget* panel);
    void BuildListAndStatus(QWidget* panel);
    void SetTabOrder();
    void PlaceHeaders();
    void BuildMenuBar();
    void BuildToolbar();
    void FillDriveList();
    void ApplySettings(const Settings& settings);
    void RestoreRect(const WindowRect& kept);
    void PlaceFirstTime();

    // Commands.
    void FindFiles();
    CriteriaFields ReadCriteriaFields() const;
    void ApplyGatherResult(const GatherResult& result);
    // The current directory above the Directory box (its name shown, control characters escaped).
    void ShowCurrentDirectory(const std::string& directory);
    void ChooseDepth(int id);
    void SaveSettings();
    void MarkSaveItem(int id);
    void About();
    void OpenDialogCommand(int id);
    void FileViewSettings(int id);
    void FileFilterSettings(int id);
    void FocusBack() override;
    unsigned FocusHelpContext(const QWidget* focus) const override;
    unsigned MenuConditions() const override;
    bool RefusedWhileSearching(int id) const;
    void UpdateToolbar();
    void FocusChanged(QWidget* now);
    void SetFieldsAfterRun();
    // The File Info List's notifications, keys and commands.
    void ConnectList();
    void ListNotification(int code);
    void OpenSelectedFile();
    // Opening a found file and the main window's part while FileView is open (openfile.cpp).
    void OpenSelectedEntry();
    void FollowFileView(const QWindowStateChangeEvent* event);
    bool CloseFileView();
    int ToggleEntry();
    int DeleteEntry();
    void ClearList();
    void CopyListToClipboard();
    void SortList();
    bool HeaderDoubleClicked(int id);
    void JumpToLetter(QChar letter);
    void ListWidthChanged();
    bool ListKey(QKeyEvent* event);
    void LevelSpinScrolled(int code, int position, SpinControl* sender);
    // Keeping the list true while the window is open (mainwindow_watch.cpp).
    void StartWatching();
    void WatchListedDirectories();
    // An entry whose file went says so in a message box; returns true then.
    bool EntryGoneSaysSo(int row);
    // The commands that hand the found files to the desktop (mainwindow_desktop.cpp).
    int ShowSelectedInFolder();
    int SaveListAs();
    // The file commands on the found files (mainwindow_fileops.cpp).
    int FileCommand(int id);
    int RenameCommand();
    void BrowseForDirectory();
    void RemoveEntries(const std::vector<std::size_t>& rows);

    Application& m_app;
    int m_focusControl;
    ExtendedCombo* m_directory = nullptr;
    ExtendedCombo* m_fileNames = nullptr;
    ExtendedCombo* m_searchText = nullptr;
    QLineEdit* m_levelField = nullptr;
    SpinControl* m_levelSpin = nullptr;
    FileInfoListBox* m_list = nullptr;
    QLabel* m_statusLine = nullptr;
    QLabel* m_promptField = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    ListWidthMeasure m_listMeasure;
    LabelWidthMeasure m_statusMeasure;

    bool m_selectedEntryEnabled = true;
    QStringList m_defaultTypeList = FileFilter().DefaultTypeList;
    bool m_searchRunning = false;
    bool m_abortRequested = false;
    bool m_closePending = false;
    bool m_remakePending = false;
    int m_pollInterval = 10;
    QElapsedTimer m_sincePoll;
    std::unique_ptr<DirectoryWatch> m_watch;
    QTimer m_watchBatch;
    std::set<std::string> m_changedDirectories;
    QElapsedTimer m_sinceStatus;
};
