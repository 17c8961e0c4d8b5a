// DISPLAYDLGPROC, the panes' notifications, the conditions of the menu items' states, the
// messages FileView shows, and the commands of the Window and Help menus and of the Options
// menu's dialogs. Editing, saving and finding have files of their own
// (fileview_edit.cpp, fileview_save.cpp, fileview_find.cpp); printing is the printer's.
#include <QAction>
#include <QLabel>
#include <QTextBlock>

#include "dialogs/fileviewdialogs.h"
#include "dialogs/searchdialogs.h"
#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/lineview.h"
#include "fileview/printing.h"
#include "platform/filetime.h"
#include "platform/intl.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/toolbar.h"
#include "search/criteria.h"
#include "search/walk.h"
#include "settings/settings.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "ui/undoreplace.h"
#include "vaskor_ids.h"

// Only the first "%s" counts, and text goes in as it is without being scanned again: a file named
// "a%s.txt" put into "Save current changes in %s?" gives "Save current changes in a%s.txt?". A
// format without "%s" comes back unchanged, so plain messages can pass through here too.
QString FormatOne(const QString& format, const QString& text) {
    QString out = format;
    const qsizetype at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0) out.replace(at, 2, text);
    return out;
}

int FileView::DISPLAYDLGPROC(int id, int code, int lParam) {
    // Help mode is asked before the switch, so a command it takes is not carried out. The answer
    // is then 0, which for Save means "not saved"; AskSaveChanges relies on that.
    if (HelpModeTakes(id, code, lParam)) return 0;
    switch (id) {
        case ids::CmdFvShowLine:
            PostShowFoundLine();
            break;
        case ids::CmdFvSave:
            return Save();
        case ids::CmdFvSaveAs:
            return SaveAs(ids::CmdFvSaveAs);
        case ids::CmdFvExit:
            // Qt sends a close event first, so closeEvent can still refuse, and the window may be
            // open after this call.
            close();
            break;
        case ids::CmdFvPrint:
            Print();
            break;
        case ids::CmdFvPrintSetup:
            PrintSetup();
            break;
        case ids::CmdFvCopyLineList:
            CopyLineView();
            break;
        case ids::CmdFvUndo:
        case ids::CmdFvDelete:
        case ids::CmdFvCut:
        case ids::CmdFvCopy:
        case ids::CmdFvPaste:
        case ids::CmdFvSelectAll:
            EditCommand(id);
            break;
        case ids::CmdFvUpperCase:
        case ids::CmdFvLowerCase:
        case ids::CmdFvToggleCase:
            ChangeCase(id);
            break;
        case ids::CmdFvFind:
        case ids::CmdFvFindNext:
        case ids::CmdFvReplace:
            Find(id);
            break;
        case ids::CmdFvUndoReplaceAllFiles:
            UndoReplaceAllFiles(this, m_app);
            break;
        case ids::CmdFvFocusEditView:
            // EditView is tested here and LineView below is not: m_editView may still be null,
            // while the code takes LineView for granted throughout.
            if (m_editView) m_editView->setFocus();
            break;
        case ids::CmdFvFocusLineView:
            m_lineView->setFocus();
            break;
        case ids::CmdFvMoveSplitter:
            MoveSplitterByKeyboard();
            break;
        case ids::CmdFvNextPane:
            SwitchPane();
            break;
        case ids::CmdAbout:
            About();
            break;
        case ids::CmdFvFont:
            ChooseFont();
            break;
        case ids::CmdFvTabs:
            Tabs();
            break;
        case ids::CmdFvWordWrap:
            WrapLines();
            break;
        case ids::CmdFvContextSize:
            SetContextSize();
            break;
        case ids::CmdFvOpenInEditor:
            return OpenInEditor();
        case ids::CmdFvHelpOnPane:
            // The pane's control id doubles as its help context, so FocusPane (210 or 1000) goes
            // to the help unchanged.
            WinHelp(this, HelpCommand::Context, unsigned(m_state.FocusPane));
            FocusPaneControl();
            break;
        case ids::CtlLineView:
            LineViewNotification(code, lParam);
            break;
        case ids::CtlEditView:
            EditViewNotification(code);
            break;
        default:
            return CommonCommand(id, lParam);
    }
    return 0;
}

void FileView::LineViewNotification(int code, int lParam) {
    if (code == LbnSelChange) {
        const int row = m_lineView->SelectedRow();
        // Rows count from 0 and the field from 1: row 0 shows as "1". With no row selected (a
        // negative row) the field keeps its last text.
        if (row >= 0) SetField(ids::CtlFvLinePosition, QString::number(row + 1));
    }
    if (code == LbnDblClk) ShowFoundLine();
    // In help mode a click gives the focus before it gives help: the panes keep their state.
    if (code == LbnSetFocus && !m_app.HelpMode()) {
        // LineView getting back the focus it had keeps what the prompt field says (a result
        // of what the dialog or box did), as EditView does.
        const bool kept = lParam == 1 && m_state.FocusPane == ids::CtlLineView && !m_noteOnFocus;
        m_state.FocusPane = ids::CtlLineView;
        if (m_noteOnFocus && !m_note.isEmpty())
            SetField(ids::CtlFvPrompt, m_note);
        else if (!kept)
            ShowPrompt(ids::CtlLineView);
        // The note is shown for one focus only; from the next change to LineView on, its normal
        // prompt appears again.
        m_noteOnFocus = false;
        MenuItem(ids::CmdFvFocusLineView)->setChecked(true);
        MenuItem(ids::CmdFvFocusEditView)->setChecked(false);
        UpdateToolbar();
        UpdatePaneIndicators(ids::CtlLineView);
    }
}

void FileView::EditViewNotification(int code) {
    switch (code) {
        case EditView::EnSetFocus:
            // When EditView is already the recorded pane nothing is touched, so a message in the
            // prompt field survives a box or dialog that took the focus for a while. Help mode
            // leaves FocusPane alone as well, so the focus can later go back to the pane that had
            // it.
            if (m_state.FocusPane == ids::CtlEditView || m_app.HelpMode()) return;
            m_state.FocusPane = ids::CtlEditView;
            // A text shown in part or read-only says why instead of the pane's prompt.
            if (!m_note.isEmpty())
                SetField(ids::CtlFvPrompt, m_note);
            else
                ShowPrompt(ids::CtlEditView);
            m_noteOnFocus = false;
            // Puts the caret back at the start of the kept selection, an offset in UTF-16 units of
            // EditView's text.
            m_editView->PlaceCaret(m_state.KeptSelStart);
            MenuItem(ids::CmdFvFocusEditView)->setChecked(true);
            MenuItem(ids::CmdFvFocusLineView)->setChecked(false);
            UpdatePaneIndicators(ids::CtlEditView);
            UpdateToolbar();
            break;
        case EditView::EnChange:
            UpdatePaneIndicators(ids::CtlEditView);
            UpdateToolbar();
            break;
        case EditView::EnUpdate:
            // Only the flag is set here; the indicators and buttons follow with EnChange.
            m_state.Modified = true;
            break;
        case EditView::EvnCaretMoved:
            // Besides the buttons, which depend on the selection, UpdateToolbar ends by refreshing
            // the caret position, so caret moves need no call of their own.
            UpdateToolbar();
            break;
        case EditView::EnMaxText:
            MessageBox(this, PromptString(ids::StrEditorFull), AppCaption(), mb::IconStop | mb::Ok);
            break;
        default:
            break;
    }
}

void FileView::ShowMessage(QWidget* owner, const QString& format, const QString& text) {
    const QString message = FormatOne(format, text);
    if (owner)
        MessageBox(owner, message, AppCaption(), mb::IconExclamation | mb::Ok);
    else
        SetField(ids::CtlFvPrompt, message);
}

int FileView::AskSaveChanges(QWidget* window, const QString& name) {
    int answer = MessageBox(window, FormatOne(QStringLiteral("Save current changes in %s?"), name),
                            AppCaption(), mb::YesNoCancel | mb::IconQuestion);
    // Saving goes through the same command as the menu. If the user answers Yes and Save returns
    // 0, the caller gets IdCancel and so does not go on to drop the unsaved text. No and Cancel
    // pass through unchanged.
    if (answer == ids::IdYes && DISPLAYDLGPROC(ids::CmdFvSave) == 0) answer = ids::IdCancel;
    return answer;
}

// The buttons follow EditView and the clipboard, as their menu items: Save, and what changes
// the text, only for a whole file that can be written back (not for a read-only excerpt).
void FileView::UpdateToolbar() {
    if (Toolbar* toolbar = CommandToolbar()) {
        const bool selection = m_editView && m_editView->textCursor().hasSelection();
        const bool editable = Editable();
        toolbar->EnableButton(ids::CmdFvSave, editable);
        // The order matters: Editable is false when there is no EditView, so the pointer is not
        // followed in that case.
        toolbar->EnableButton(ids::CmdFvUndo,
                              editable && m_editView->document()->isUndoAvailable());
        toolbar->EnableButton(ids::CmdFvCut, editable && selection);
        toolbar->EnableButton(ids::CmdFvCopy, selection);
        toolbar->EnableButton(ids::CmdFvPaste, editable && m_clipboardHasText);
    }
    // Outside the block on purpose: the position is refreshed even when the window has no toolbar.
    UpdateCaretPosition();
}

bool FileView::Editable() const {
    return m_state.FileLoaded && m_editView && !m_editView->isReadOnly();
}

// Builds a set of bits afresh from the current state on each call, so no copy has to be kept in
// step. Several may hold at once: a loaded, writable file with a selection gives FileLoaded,
// FileEditable and TextSelected together.
unsigned FileView::MenuConditions() const {
    unsigned holds = 0;
    if (m_state.FileLoaded) holds |= when::FileLoaded;
    if (Editable()) holds |= when::FileEditable;
    if (m_editView && m_editView->textCursor().hasSelection()) holds |= when::TextSelected;
    if (m_editView && m_editView->document()->isUndoAvailable()) holds |= when::UndoAvailable;
    if (m_clipboardHasText) holds |= when::ClipboardHasText;
    if (m_findDialog.isNull()) holds |= when::NoFindDialog;
    if (m_lineView->count() > 0) holds |= when::LinesListed;
    if (!m_file.FitsEditor) holds |= when::ShowsExcerpt;
    if (m_state.WrapLines) holds |= when::WrapsLines;
    if (ReplaceRunKept()) holds |= when::ReplaceRunKept;
    return holds;
}

// Goes by the recorded pane, not by the present focus, which a dialog may hold. LineView is the
// fallback when EditView does not exist.
void FileView::FocusPaneControl(Qt::FocusReason reason) {
    if (m_state.FocusPane == ids::CtlEditView && m_editView)
        m_editView->setFocus(reason);
    else
        m_lineView->setFocus(reason);
}

// Unlike FocusPaneControl this goes by the real focus: if neither pane has it, LineView gets it.
void FileView::SwitchPane() {
    if (m_lineView->hasFocus() && m_editView)
        m_editView->setFocus();
    else
        m_lineView->setFocus();
}

void FileView::About() {
    // The context is set before the box opens, so that help asked for meanwhile finds this topic,
    // and is cleared to 0 afterwards. The other dialog commands below follow the same pattern.
    m_helpContext = ids::CmdAbout;
    ShowAboutBox(this);
    m_helpContext = 0;
}

void FileView::Tabs() {
    m_helpContext = ids::CmdFvTabs;
    int& tabLength = m_app.AppSettings().TabLength;
    const int result = RunTabsDialog(this, tabLength, [this] { PostHelpKey(FilterDialog); });
    // A result of 0 leaves both panes as they are; anything else is the new tab length, which both
    // must get so that their columns agree.
    if (result != 0) {
        m_lineView->SetTabLength(result);
        if (m_editView) m_editView->SetTabLength(result);
        update();
        // The caret has not moved in the text, but its column may have: after one leading tab it
        // is 8 with a tab length of 8, and 4 with a length of 4.
        UpdateCaretPosition();
    }
    m_helpContext = 0;
}

void FileView::SetContextSize() {
    m_helpContext = ids::CmdFvContextSize;
    // The line counts of the open file are handed over, not application settings, so they last as
    // long as this OpenedFile. EditView is not refilled here.
    RunContextSizeDialog(this, m_file.LinesAbove, m_file.LinesBelow,
                         [this] { PostHelpKey(FilterDialog); });
    m_helpContext = 0;
}

// Prints the file FileView shows, with its found-file record's date, on the printer that Print
// Setup and the Print dialog chose last.
void FileView::Print() {
    // Events can arrive while pages print, so the command may come a second time; it then ends
    // here, before it changes the help context of the running job.
    if (Printing()) return;
    m_helpContext = ids::CmdFvPrint;
    PrintSource source;
    source.Owner = this;
    source.Edit = m_editView;
    source.Lines = m_lineView;
    source.FileName = DecodeName(m_file.FileName);
    const SearchDate date{PackedDay(m_file.Date), PackedMonth(m_file.Date),
                          PackedYear(m_file.Date)};
    source.Date = QString::fromStdString(FormatDate(&date, CurrentIntl()));
    source.SearchText = DecodeText(m_app.Session().Criteria.SearchText);
    source.TabLength = m_app.AppSettings().TabLength;
    // The context is read when help is asked for, not when the function is made.
    source.Help = [this] { WinHelp(this, HelpCommand::Context, m_helpContext); };
    const QPointer<FileView> self(this);
    const int printed = PrintFile(m_app.Printer(), source);
    if (!self) return;  // closed while the pages printed
    // Only a result of 0 is reported as a failure; any other ends without a message.
    if (printed == 0) ShowMessage(this, QStringLiteral("Could not print file %s"), source.FileName);
    m_helpContext = 0;
    FocusPaneControl();
}

void FileView::PrintSetup() {
    if (Printing()) return;
    m_helpContext = ids::CmdFvPrintSetup;
    RunPrintSetup(this, m_app.Printer(),
                  [this] { WinHelp(this, HelpCommand::Context, m_helpContext); });
    m_helpContext = 0;
}
