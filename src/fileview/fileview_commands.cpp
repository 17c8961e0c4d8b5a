// DISPLAYDLGPROC's command table, the panes' notifications, the menu states and prompts, help
// mode and F1, the messages FileView shows, and the commands of the Window and Help menus and
// of the Options menu's dialogs. Editing, saving and finding have files of their own
// (fileview_edit.cpp, fileview_save.cpp, fileview_find.cpp); printing is the printer's.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>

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
#include "ui/helpmode.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

QString FormatOne(const QString& format, const QString& text) {
    QString out = format;
    const qsizetype at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0) out.replace(at, 2, text);
    return out;
}

int FileView::DISPLAYDLGPROC(int id, int code, int lParam) {
    if (m_app.HelpMode() && HelpModeCommand(id, code, lParam)) return 0;
    return CommandSwitch(id, code, lParam);
}

int FileView::CommandSwitch(int id, int code, int lParam) {
    switch (id) {
        case ids::CmdFvShowLine:
            PostShowFoundLine();
            break;
        case ids::CmdFvSave:
            return Save();
        case ids::CmdFvSaveAs:
            return SaveAs(ids::CmdFvSaveAs);
        case ids::CmdFvExit:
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
        case ids::CmdFvFocusEditView:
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
        case ids::CmdHelpContents:
            WinHelp(this, HelpCommand::Contents);
            break;
        case ids::CmdHelpSearch:
            WinHelp(this, HelpCommand::PartialKey);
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
        case ids::CmdFvHelpOnPane:
            WinHelp(this, HelpCommand::Context, unsigned(m_state.FocusPane));
            FocusPaneControl();
            break;
        case ids::CtlLineView:
            LineViewNotification(code, lParam);
            break;
        case ids::CtlEditView:
            EditViewNotification(code);
            break;
        case ids::CtlFvToolbar:
            ShowPrompt(m_prompt, lParam);
            break;
        case ids::CmdContextHelp:
            EnterHelpMode();
            break;
        case ids::CmdLeaveHelpMode:  // outside help mode Esc does nothing here
        case ids::CtlSplitter:
        default:
            break;
    }
    return 0;
}

void FileView::LineViewNotification(int code, int lParam) {
    if (code == LbnSelChange) {
        const int row = m_lineView->SelectedRow();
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
            ShowPrompt(m_prompt, ids::CtlLineView);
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
            if (m_state.FocusPane == ids::CtlEditView || m_app.HelpMode()) return;
            m_state.FocusPane = ids::CtlEditView;
            // A text shown in part or read-only says why instead of the pane's prompt.
            if (!m_note.isEmpty())
                SetField(ids::CtlFvPrompt, m_note);
            else
                ShowPrompt(m_prompt, ids::CtlEditView);
            m_noteOnFocus = false;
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
            m_state.Modified = true;
            break;
        case EditView::EvnCaretMoved:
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
    if (answer == ids::IdYes && DISPLAYDLGPROC(ids::CmdFvSave) == 0) answer = ids::IdCancel;
    return answer;
}

// The buttons follow EditView and the clipboard; Save is offered only for a whole file that
// can be written back.
void FileView::UpdateToolbar() {
    if (m_toolbar) {
        const bool selection = m_editView && m_editView->textCursor().hasSelection();
        m_toolbar->EnableButton(ids::CmdFvSave, Editable());
        m_toolbar->EnableButton(ids::CmdFvUndo,
                                m_editView && m_editView->document()->isUndoAvailable());
        m_toolbar->EnableButton(ids::CmdFvCut, selection);
        m_toolbar->EnableButton(ids::CmdFvCopy, selection);
        m_toolbar->EnableButton(ids::CmdFvPaste, m_clipboardHasText);
    }
    UpdateCaretPosition();
}

bool FileView::Editable() const {
    return m_state.FileLoaded && m_editView && !m_editView->isReadOnly();
}

void FileView::UpdateMenuStates(QMenu* menu) {
    const bool loaded = m_state.FileLoaded;
    const bool editable = Editable();
    const bool selection = m_editView && m_editView->textCursor().hasSelection();
    auto enable = [this](int id, bool on) { MenuItem(id)->setEnabled(on); };
    if (menu == Popup(FilePopup)) {
        enable(ids::CmdFvSave, editable);
        enable(ids::CmdFvSaveAs, loaded);
    }
    if (menu == Popup(EditPopup)) {
        enable(ids::CmdFvUndo, editable && m_editView->document()->isUndoAvailable());
        enable(ids::CmdFvPaste, editable && m_clipboardHasText);
        enable(ids::CmdFvCut, editable && selection);
        enable(ids::CmdFvDelete, editable && selection);
        enable(ids::CmdFvCopy, selection);
        const bool dialogOpen = !m_findDialog.isNull();
        enable(ids::CmdFvFind, !dialogOpen);
        enable(ids::CmdFvFindNext, loaded && !dialogOpen);
        enable(ids::CmdFvReplace, editable && !dialogOpen);
        enable(ids::CmdFvCopyLineList, m_lineView->count() > 0);
    }
    if (menu == Popup(OptionsPopup)) {
        enable(ids::CmdFvContextSize, !m_file.FitsEditor);
        MenuItem(ids::CmdFvWordWrap)->setChecked(m_state.WrapLines);
    }
}

// The prompt and help context of what is highlighted: a popup of the bar ("FileView Menu."),
// the Change Case popup, or an item.
void FileView::MenuHighlighted(QAction* action, QMenu* menu) {
    if (!action) return;
    if (!menu) {
        m_helpContext = action == Popup(ChangeCasePopup)->menuAction() ? ids::CmdFvChangeCase
                                                                       : ids::HelpFileViewMenu;
        ShowPrompt(m_prompt, int(m_helpContext));
        return;
    }
    const int id = action->data().toInt();
    if (action->isSeparator() || id == 0) {
        if (action->menu()) MenuHighlighted(action, nullptr);
        return;
    }
    m_helpContext = unsigned(id);
    ShowPrompt(m_prompt, id);
}

void FileView::FocusPaneControl(Qt::FocusReason reason) {
    if (m_state.FocusPane == ids::CtlEditView && m_editView)
        m_editView->setFocus(reason);
    else
        m_lineView->setFocus(reason);
}

void FileView::SwitchPane() {
    if (m_lineView->hasFocus() && m_editView)
        m_editView->setFocus();
    else
        m_lineView->setFocus();
}

void FileView::About() {
    m_helpContext = ids::CmdAbout;
    ShowAboutBox(this);
    m_helpContext = 0;
}

void FileView::Tabs() {
    m_helpContext = ids::CmdFvTabs;
    int& tabLength = m_app.AppSettings().TabLength;
    const int result = RunTabsDialog(this, tabLength, [this] { PostHelpKey(FilterDialog); });
    if (result != 0) {
        m_lineView->SetTabLength(result);
        if (m_editView) m_editView->SetTabLength(result);
        update();
        UpdateCaretPosition();
    }
    m_helpContext = 0;
}

void FileView::SetContextSize() {
    m_helpContext = ids::CmdFvContextSize;
    RunContextSizeDialog(this, m_file.LinesAbove, m_file.LinesBelow,
                         [this] { PostHelpKey(FilterDialog); });
    m_helpContext = 0;
}

// Prints the file FileView shows, with its found-file record's date, on the printer that Print
// Setup and the Print dialog chose last.
void FileView::Print() {
    if (Printing()) return;
    m_helpContext = ids::CmdFvPrint;
    PrintSource source;
    source.Owner = this;
    source.Edit = m_editView;
    source.Lines = m_lineView;
    source.FileName = DecodeText(m_file.FileName);
    const SearchDate date{PackedDay(m_file.Date), PackedMonth(m_file.Date),
                          PackedYear(m_file.Date)};
    source.Date = QString::fromStdString(FormatDate(&date, CurrentIntl()));
    source.SearchText = DecodeText(m_app.Session().Criteria.SearchText);
    source.TabLength = m_app.AppSettings().TabLength;
    source.Help = [this] { WinHelp(this, HelpCommand::Context, m_helpContext); };
    const QPointer<FileView> self(this);
    const int printed = PrintFile(m_app.Printer(), source);
    if (!self) return;  // closed while the pages printed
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

// Help mode: the next click, command or Esc ends it; a click or command gives help on its id
// instead of acting.
void FileView::EnterHelpMode() {
    if (m_toolbar) m_toolbar->SetCheck(ids::CmdContextHelp, true);
    m_app.SetHelpMode(true);
}

void FileView::LeaveHelpMode() {
    ::LeaveHelpMode(m_app, m_toolbar);
}

void FileView::HelpOn(int context) {
    HelpOnContext(m_app, m_toolbar, this, context);
}

// Returns true when help mode took the command. The panes' notifications are no commands and
// go on as usual.
bool FileView::HelpModeCommand(int id, int code, int lParam) {
    if (id == ids::CtlLineView || id == ids::CtlEditView) return false;
    return TakeHelpModeCommand(m_app, m_toolbar, ids::CtlFvToolbar, this, id, code, lParam,
                               [this] { FocusPaneControl(); });
}

void FileView::PostHelpKey(int filterCode) {
    QTimer::singleShot(0, this, [this, filterCode] {
        if (m_state.Dragging) return;
        if (m_helpContext != 0) {
            WinHelp(this, HelpCommand::Context, m_helpContext);
            return;
        }
        if (filterCode != FilterDialog) return;
        int context = 0;
        for (const QWidget* w = QApplication::focusWidget(); w && !context; w = w->parentWidget())
            context = w->property("ctlId").toInt();
        if (context == ids::IdOk || context == ids::IdCancel) context = 0;
        WinHelp(this, HelpCommand::Context, unsigned(context));
    });
}
