// Find, Find Next (F3) and Replace in EditView: the one Find or Replace dialog FileView opens,
// the passes it asks for, run by the engine's steps on EditView's edit buffer, and FileView's
// side of them (messages, questions, closing the dialog, the kept selection).
#include "dialogs/common.h"
#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/findreplacedialog.h"
#include "platform/qt/help.h"
#include "platform/qt/accessible.h"
#include "platform/qt/msgbox.h"
#include "search/criteria.h"
#include "search/walk.h"
#include "settings/settings.h"
#include "ui/errorbox.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

// The pass's messages and questions are boxes owned by FileView.
class FileView::FindHost : public FindReplaceHost {
  public:
    explicit FindHost(FileView& view) : m_view(view) {}

    void ShowMessage(const std::string& text) override {
        MessageBox(&m_view, QString::fromStdString(text), AppCaption(),
                   mb::IconExclamation | mb::Ok);
    }
    bool AskYesNo(const std::string& text) override {
        return MessageBox(&m_view, QString::fromStdString(text), AppCaption(),
                          mb::IconExclamation | mb::YesNo) == ids::IdYes;
    }
    void ReportEditorFull() override {
        MessageBox(&m_view, PromptString(ids::StrEditorFull), AppCaption(), mb::IconStop | mb::Ok);
    }
    void CloseDialog() override {
        if (m_view.m_findDialog) m_view.m_findDialog->reject();
    }
    void FocusDialog() override {
        if (!m_view.m_findDialog) return;
        m_view.m_findDialog->raise();
        m_view.m_findDialog->activateWindow();
    }
    void KeepSelection() override {
        const TextRange selection = m_view.m_editView->Selection();
        m_view.m_state.KeptSelStart = selection.Start;
        m_view.m_state.KeptSelEnd = selection.End;
    }

  private:
    FileView& m_view;
};

FindReplaceDialog* FileView::OpenDialog() const {
    return m_findDialog;
}

void FileView::Find(int id) {
    if (!m_editView) return;
    if (id == ids::CmdFvFindNext)
        FindAgainCommand();
    else
        OpenFindDialog(id == ids::CmdFvReplace);
}

// Only one of the two dialogs is open at a time; Replace is offered for a text that can be
// saved.
void FileView::OpenFindDialog(bool replace) {
    if (m_findDialog) {
        m_findDialog->raise();
        m_findDialog->activateWindow();
        return;
    }
    if (replace && !Editable()) return;
    EditViewBuffer& edit = m_editView->Buffer();
    if (replace)
        BeginReplace(m_find, edit);
    else
        BeginFind(m_find, edit);
    const bool regular = m_app.Session().Criteria.TextOptions & TextRegular;
    auto* dialog =
        new FindReplaceDialog(this, replace ? FindReplaceDialog::Replace : FindReplaceDialog::Find,
                              m_find, regular, m_app.AppSettings().ReviewChanges);
    m_findDialog = dialog;
    connect(dialog, &FindReplaceDialog::ReviewChangesToggled, this,
            [this](bool on) { m_app.AppSettings().ReviewChanges = on; });
    connect(dialog, &FindReplaceDialog::Pressed, this, &FileView::FindReplaceMessage);
    connect(dialog, &FindReplaceDialog::ReplaceAllFilesPressed, this, &FileView::ReplaceInAllFiles);
    // A menu of FileView's used meanwhile clears the help context; the dialog's Help still
    // opens the dialog's topic.
    const int command = replace ? ids::CmdFvReplace : ids::CmdFvFind;
    connect(dialog, &FindReplaceDialog::HelpRequested, this, [this, command] {
        WinHelp(this, HelpCommand::Context, unsigned(m_helpContext != 0 ? m_helpContext : command));
    });
    connect(dialog, &QDialog::finished, this, &FileView::FindDialogTerminated);
    dialog->adjustSize();
    CenterDialog(dialog, 0);
    NameControls(*dialog);
    dialog->show();
    KeepDialogClearOfSelection();
    dialog->activateWindow();
}

// The Find or Replace dialog stands where the rule placed it, unless it would hide the
// occurrence just selected: then just below or above it, on the screen.
void FileView::KeepDialogClearOfSelection() {
    if (m_findDialog && m_editView) KeepClearOf(m_findDialog, m_editView->SelectionOnScreen());
}

// F3: the last find text and options again, without a dialog.
void FileView::FindAgainCommand() {
    if (!m_state.FileLoaded || m_findDialog) return;
    FindHost host(*this);
    FindAgain(m_editView->Buffer(), m_find, host);
    UpdateToolbar();
}

// A press of Find Next, Replace or Replace All in the open dialog.
void FileView::FindReplaceMessage(SearchAction action) {
    if (!m_findDialog || !m_editView) return;
    const FindRequest request = m_findDialog->Request();
    m_find.FindWhat = request.FindWhat;
    if (m_findDialog->IsReplace()) m_find.ReplaceWith = request.ReplaceWith;
    EditViewBuffer& edit = m_editView->Buffer();
    FindHost host(*this);
    if (action == SearchAction::FindNext) {
        FindNextStep(edit, m_find, request, host);
    } else {
        // One Undo takes back what one press replaced.
        edit.BeginGroup();
        ReplaceStep(edit, m_find, request, action, host);
        edit.EndGroup();
    }
    KeepDialogClearOfSelection();
    UpdateToolbar();
}

void FileView::FindDialogTerminated() {
    m_findDialog = nullptr;
    if (!m_editView) return;
    const TextRange selection = m_editView->Selection();
    m_state.KeptSelStart = selection.Start;
    m_state.KeptSelEnd = selection.End;
}
