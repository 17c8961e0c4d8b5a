// FileView (template 302, DISPLAYDLGPROC): the second top-level window, owned by the main
// window, that shows one found file: the lines holding the search text in LineView beside the
// file's text in EditView, under a toolbar and above a status line of eight fields. At most one
// exists; while it does it is the application's current window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QPointer>

#include "base/limits.h"
#include "filelist/record.h"
#include "platform/desktopentry.h"
#include "platform/fileidentity.h"
#include "search/findreplace.h"
#include "search/host.h"
#include "search/scanner.h"
#include "ui/commandwindow.h"
#include "ui/review.h"

class EditView;
class FindReplaceDialog;
class FoundEntries;
class LineView;
class Panel;
class QKeyEvent;
class QLabel;
class Shell;
class Toolbar;

// The file FileView shows, filled for each opening from the chosen File Info List entry.
struct OpenedFile {
    std::string FilePath;  // full path; the target of Save
    std::string FileName;  // as the caption and messages name it
    RecordHandle Entry;    // the File Info List entry it was opened from
    std::uint64_t FileSize = 0;
    std::uint16_t Date = 0;   // the found-file record's packed date, which printing puts on pages
    bool FitsEditor = false;  // FileSize below the editor limit: the whole file is shown
    // Lines shown above and below the chosen line of an excerpt (Set Context Size edits them).
    int LinesAbove = limits::WholeFileContext;
    int LinesBelow = limits::WholeFileContext;
};

// The state of the one FileView, set when it is created.
struct FileViewState {
    int FocusPane = 210;  // the pane that gets the focus when FileView does: 210 or 1000
    bool FileLoaded = false;
    bool Modified = false;
    bool WrapLines = false;
    bool InsertMode = true;
    int SplitRatio = 700;  // per mille of the client height above the splitter bar
    bool Dragging = false;
    bool OverSplitter = false;
    // The selection FileView last set or read, in UTF-16 offsets of EditView's text.
    std::size_t KeptSelStart = 0;
    std::size_t KeptSelEnd = 0;
    std::int64_t TargetLine = 1;  // the file line chosen last in LineView
    std::int64_t FirstShownLine = 1;
    std::int64_t ShownLineCount = 0;
    int ToolbarBottom = 0;
    int StatusHeight = 0;
    int CharWidth = 8;
    int CharHeight = 16;
    std::int64_t MatchCount = 0;
};

class FileView : public CommandWindow, public ErrorReporter, private ReviewTarget {
    Q_OBJECT
  public:
    // Popups of the menu bar by position, and the Change Case popup of Edit.
    static constexpr int FilePopup = 0, EditPopup = 1, OptionsPopup = 2, WindowPopup = 3,
                         HelpPopup = 4, ChangeCasePopup = 5;
    // Notification codes of LineView.
    static constexpr int LbnSelChange = 1, LbnDblClk = 2, LbnSetFocus = 4;
    // Why SaveEditText wrote nothing, besides a failure of the file system (0).
    enum SaveRefusal : int {
        SaveDeclined = -1,     // another program changed the file and the user kept its version
        SaveUnencodable = -2,  // a character cannot be written: it is selected
    };

    // Creates FileView owned by owner for file (WM_CREATE). Returns nullptr when it cannot be
    // made: the find and replace set-up refuses a search text of 128 characters or more.
    static FileView* Create(Shell& app, QWidget* owner, const OpenedFile& file);
    ~FileView() override;

    // Fills LineView and EditView for the file, with the text options of the last search.
    void SetUpFileView(int textOptions);
    // Files put back by Undo Replace All Files: when one of paths is the file shown, LineView
    // and EditView are filled again from it as after opening it, unless EditView holds unsaved
    // changes, which stay (a later Save then asks, as the file changed under them). Returns the
    // file's name in that case, else "".
    std::string TakeRestoredFiles(const std::vector<std::string>& paths);

    // The window procedure's command half: returns what the command answers (1 or 0 for Save).
    int DISPLAYDLGPROC(int id, int code = 0, int lParam = 0);
    // UM_SETMODIFIED: FileView's and EditView's modified flag.
    void SetModified(bool modified);

    // With an owner: a message box ("Vaskor", exclamation, OK); without: the prompt field.
    // format holds one "%s", which text fills.
    void ShowMessage(QWidget* owner, const QString& format, const QString& text = QString());
    // "Save current changes in %s?": ids::IdYes, IdNo or IdCancel; Yes that does not save
    // becomes Cancel.
    int AskSaveChanges(QWidget* window, const QString& name);
    void UpdateToolbar();

    // Replaces EditView's whole text with the file at path, which may hold at most the
    // editor's limit less one byte, and keeps the identity of the version read for the next
    // save to path. Returns 1, or a LoadFailure (platform/editfile.h, *error: the errno of a
    // failed open or read) with EditView unchanged.
    int LoadFileIntoEditView(const std::string& path, int* error = nullptr);
    // Writes EditView's whole text to path in the file's encoding and line ends, replacing it
    // atomically. When path is the file loaded or saved last and another program has changed
    // it since, asks first whether to overwrite it. Returns 1; 0 when the file system refused
    // (*error: its errno), or a SaveRefusal. Nothing is written unless it returns 1.
    int SaveEditText(const std::string& path, int* error = nullptr);
    // The open Find or Replace dialog, or nullptr.
    FindReplaceDialog* OpenDialog() const;

    // The parts, for the commands of other files and for tests.
    const FileViewState& State() const { return m_state; }
    const OpenedFile& Opened() const { return m_file; }
    LineView* LineViewPane() const { return m_lineView; }
    EditView* EditViewPane() const { return m_editView; }
    Toolbar* FileViewToolbar() const { return CommandToolbar(); }
    QWidget* Client() const;
    // FindReplaceState's help context: what F1 and the dialogs' Help buttons open.
    unsigned HelpContext() const override { return unsigned(m_helpContext); }
    void SetHelpContext(unsigned context) override { m_helpContext = int(context); }

    // ErrorReporter: the scanner's messages, in the common error box.
    void ReportError(const std::string& text) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    FileView(Shell& app, QWidget* owner, const OpenedFile& file);

    // Creation.
    int SetUpFindReplace();
    void BuildClient();
    void BuildStatusFields();
    void CreateFileViewToolbar();
    void CreateEditView();
    // Open in Editor (fileview_edit.cpp).
    EditorPosition EditorPositionNow() const;
    int OpenInEditor();
    void PlaceFirstTime();

    // LineView and EditView.
    void ApplyViewerFont();
    void ShowFile(int textOptions);  // the Line List filled, the chosen line shown
    void FillLineView(int textOptions);
    void ShowFoundLine();
    bool Editable() const;  // a whole file, not read-only, in EditView
    void ShowWholeFile(const LineListItem& item, int row);
    void ShowExcerpt(const LineListItem& item);
    bool LoadWholeFile();
    void MarkOccurrences();
    void PostShowFoundLine();
    void LineViewNotification(int code, int lParam);
    void EditViewNotification(int code);

    // Commands (Print and Print Setup are the printer's).
    int Save();
    int SaveAs(int helpContext);
    int ChooseSaveName(std::string& path, std::string& name);
    void ReportSaveFailure(const QString& message, int result, int error);
    void Print();
    void PrintSetup();
    void EditCommand(int id);
    void ChangeCase(int id);
    void ChooseFont();
    void WrapLines();
    void CopyLineView();
    void Tabs();
    void SetContextSize();
    void FocusPaneControl(Qt::FocusReason reason = Qt::OtherFocusReason);
    void FocusBack() override { FocusPaneControl(); }
    void SwitchPane();
    void About();
    unsigned MenuConditions() const override;

    // Find and Replace.
    class FindHost;
    void Find(int id);
    void OpenFindDialog(bool replace);
    void FindAgainCommand();
    void FindReplaceMessage(SearchAction action);
    void FindDialogTerminated();
    void KeepDialogClearOfSelection();
    // Replace All Files (fileview_replaceall.cpp), with or without its review first.
    class ReplaceAllRun;
    void ReplaceInAllFiles();
    void OpenReview(int start, const FindRequest& request, const FoundEntries& entries);
    int StartEntryRow(const FoundEntries& entries) const;
    // ReviewTarget: what the review window asks back.
    void WriteReviewed(const std::vector<ReviewedFile>& files, const FindRequest& request) override;
    void ReviewClosed(bool nothingFound) override;

    // Help and keys.
    bool HelpKeyAllowed() const override { return !m_state.Dragging; }
    bool HelpModeClick(QWidget* widget, QPoint at);
    bool Accelerator(const QKeyEvent* key);

    // Layout, the splitter and the status line.
    void LayOutFileView(int width, int height);
    void PlaceStatusFields(int dx, int top, int charWidth);
    void BeginSplitterDrag();
    void TrackSplitter(int y);
    void EndSplitterDrag(int y);
    void MoveSplitterByKeyboard();
    bool SplitterKey(const QKeyEvent* key);
    bool ClientMouse(QEvent* event);
    bool OverSplitterBar(const QPoint& p) const;
    void UpdatePaneIndicators(int pane);
    void UpdateLockIndicators();
    void UpdateCaretPosition();
    void SetField(int id, const QString& text);

    Shell& m_app;
    OpenedFile m_file;
    FileViewState m_state;
    Scanner m_scanner;
    FindReplaceState& m_find;                  // the application's
    int& m_helpContext;                        // m_find's
    QPointer<FindReplaceDialog> m_findDialog;  // OpenDialog
    // The version of the file last loaded or saved, and its path: what Save checks the file
    // on disk against.
    FileIdentity m_identity;
    std::string m_identityPath;

    Panel* m_client = nullptr;
    LineView* m_lineView = nullptr;
    EditView* m_editView = nullptr;
    QWidget* m_splitter = nullptr;
    QLabel* m_prompt = nullptr;
    bool m_clipboardHasText = false;
    int m_minimumWidth = 0;
    // Why EditView shows the text in part or read-only, or why it could not read the file:
    // shown instead of the panes' prompts (LineView's only when it first gets the focus).
    QString m_note;
    bool m_noteOnFocus = false;
    bool m_shownOnce = false;

    // The splitter drag: the bar's rectangle when it began, where it follows to, and the
    // mouse position that the keyboard move puts back.
    QRect m_dragBar;
    QPoint m_dragPoint;
    QPoint m_savedMouse;
};

// The format with its first "%s" replaced by text.
QString FormatOne(const QString& format, const QString& text);

// The display column after the first n characters of a line, tabs expanded to tabLength
// (a tab counts as one column when tabLength is 0); counting stops after a NUL character.
std::int64_t TabColumn(const QString& text, std::int64_t n, int tabLength);
