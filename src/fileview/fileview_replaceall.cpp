// Replace All Files from the Replace dialog: the found entry that FileView shows, and FileView as
// the host of the engine's run: the found entries the application hands out, EditView with the
// start file, the run's message boxes and the dialog's status line. With Review Changes First
// the application's review window comes first, and FileView writes what it has checked.
#include <QApplication>
#include <QTextDocument>

#include <memory>

#include "fileview/editview.h"
#include "fileview/engine/replaceall.h"
#include "fileview/fileview.h"
#include "fileview/findreplacedialog.h"
#include "platform/paths.h"
#include "platform/qt/msgbox.h"
#include "settings/settings.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "ui/foundentries.h"
#include "ui/review.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

namespace {

unsigned BoxFlags(RunButtons buttons, BoxIcon icon) {
    unsigned flags = mb::Ok;
    switch (buttons) {
        case RunButtons::YesNo:
            flags = mb::YesNo;
            break;
        case RunButtons::YesNoCancel:
            flags = mb::YesNoCancel;
            break;
        case RunButtons::AbortRetryIgnore:
            flags = mb::AbortRetryIgnore;
            break;
        case RunButtons::Ok:
            break;
    }
    return flags | (icon == BoxIcon::Question ? mb::IconQuestion : mb::IconExclamation);
}

RunAnswer AnswerOf(int id) {
    switch (id) {
        case ids::IdYes:
            return RunAnswer::Yes;
        case ids::IdNo:
            return RunAnswer::No;
        case ids::IdCancel:
            return RunAnswer::Cancel;
        case ids::IdAbort:
            return RunAnswer::Abort;
        case ids::IdRetry:
            return RunAnswer::Retry;
        case ids::IdIgnore:
            return RunAnswer::Ignore;
        default:
            return RunAnswer::Ok;
    }
}

}  // namespace

class FileView::ReplaceAllRun : public ReplaceAllHost {
  public:
    ReplaceAllRun(FileView& view, const FoundEntries& entries) : m_view(view), m_entries(entries) {}

    int EntryCount() override { return m_entries.EntryCount(); }
    bool EntryDisabled(int index) override { return m_entries.EntryDisabled(index); }
    FoundFileRecord* EntryRecord(int index) override { return m_entries.Record(index); }

    EditBuffer& StartText() override { return m_view.m_editView->Buffer(); }
    FileIdentity StartIdentity() override {
        return m_view.m_identityPath == m_view.m_file.FilePath ? m_view.m_identity : FileIdentity{};
    }
    // The replacements are one step of EditView's Undo, which takes them back exactly, the
    // user's earlier edits and their Undo untouched.
    void BeginStartReplace() override {
        m_modifiedBefore = m_view.m_state.Modified;
        m_undoSteps = m_view.m_editView->document()->availableUndoSteps();
        m_view.m_editView->Buffer().BeginGroup();
    }
    void EndStartReplace() override { m_view.m_editView->Buffer().EndGroup(); }
    void UndoStartReplace() override {
        QTextDocument* document = m_view.m_editView->document();
        for (int steps = document->availableUndoSteps(); steps > m_undoSteps;) {
            m_view.m_editView->undo();
            const int left = document->availableUndoSteps();
            if (left >= steps) break;
            steps = left;
        }
        m_view.SetModified(m_modifiedBefore);
    }
    void SetStartModified(bool modified) override { m_view.SetModified(modified); }
    void StartSaved(const FileIdentity& identity) override {
        m_view.m_identity = identity;
        m_view.m_identityPath = m_view.m_file.FilePath;
        m_view.SetModified(false);
    }

    // The file asked about, in a read-only pane of its own laid over EditView, so that EditView
    // keeps the start file's text, selection and Undo; the prompt field names it.
    void ShowOtherFile(const std::string& path, EditBuffer& text) override {
        EditView* start = m_view.m_editView;
        if (!m_other) {
            m_other = std::make_unique<EditView>(start->parentWidget(), m_view.m_state.WrapLines);
            m_other->setFont(start->font());
            m_other->SetTabLength(m_view.m_app.AppSettings().TabLength);
            m_other->setGeometry(start->geometry());
            m_promptBefore = m_view.ControlText(ids::CtlFvPrompt);
        }
        m_other->ShowBytes(std::string(text.Bytes()), true);
        m_other->show();
        m_other->raise();
        m_view.m_splitter->raise();
        m_other->Buffer().Select(text.Selection());
        m_view.SetField(ids::CtlFvPrompt, DecodeName(path));
    }
    void ShowStartFile() override {
        if (!m_other) return;
        m_other.reset();
        m_view.SetField(ids::CtlFvPrompt, m_promptBefore);
    }

    // Owned by the Replace dialog while it is open, by FileView after; the arrow, not the wait
    // cursor, over them.
    RunAnswer Ask(const std::string& text, RunButtons buttons, BoxIcon icon) override {
        QWidget* owner =
            m_view.m_findDialog ? static_cast<QWidget*>(m_view.m_findDialog.data()) : &m_view;
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int id = MessageBox(owner, DecodeText(text), AppCaption(), BoxFlags(buttons, icon));
        QApplication::restoreOverrideCursor();
        return AnswerOf(id);
    }
    void SetStatus(const std::string& text) override {
        if (m_view.m_findDialog) m_view.m_findDialog->SetStatus(DecodeText(text));
    }
    void CloseDialog() override {
        if (m_view.m_findDialog) m_view.m_findDialog->reject();
    }

  private:
    FileView& m_view;
    const FoundEntries& m_entries;
    bool m_modifiedBefore = false;
    int m_undoSteps = 0;
    std::unique_ptr<EditView> m_other;  // while another file is asked about
    QString m_promptBefore;
};

// The row of the entry FileView was opened from, while FileView still shows that entry's file
// (not after a Save As, nor after the entry was renamed); -1 otherwise.
int FileView::StartEntryRow(const FoundEntries& entries) const {
    for (int row = 0; row < entries.EntryCount(); ++row) {
        if (entries.Handle(row) != m_file.Entry) continue;
        const FoundFileRecord* record = entries.Record(row);
        return record && JoinPath(record->Directory, record->FileName) == m_file.FilePath ? row
                                                                                          : -1;
    }
    return -1;
}

void FileView::ReplaceInAllFiles() {
    const FoundEntries* entries = m_app.Entries();
    if (!m_findDialog || !m_editView || !entries) return;
    const int start = StartEntryRow(*entries);
    if (start < 0) {
        // The run starts from the listed file FileView shows; after a Save As, or once the
        // entry was renamed or deleted, there is none, and the press must not pass unexplained.
        const std::string& path = m_file.FilePath;
        m_findDialog->SetStatus(DecodeName(path.substr(path.rfind('/') + 1)) +
                                QStringLiteral(" is not in the File Info List."));
        return;
    }
    const FindRequest request = m_findDialog->Request();
    m_find.FindWhat = request.FindWhat;
    m_find.ReplaceWith = request.ReplaceWith;
    if (m_findDialog->ReviewChanges()) {
        OpenReview(start, request, *entries);
        return;
    }
    ReplaceAllRun host(*this, *entries);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ::ReplaceInAllFiles(start, m_findDialog->ConfirmEverySave(), request, m_find, host);
    QApplication::restoreOverrideCursor();
    m_app.NoteFilesChanged(std::string());  // the entries of the files replaced show them now
    if (!m_findDialog) m_helpContext = 0;  // the pass has ended with the run
    UpdateToolbar();
}

// The review window's Replace: the checked changes written through the run's host.
void FileView::WriteReviewed(const std::vector<ReviewedFile>& files, const FindRequest& request) {
    const FoundEntries* entries = m_app.Entries();
    if (!entries || !m_editView) return;
    ReplaceAllRun host(*this, *entries);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ::ReplaceReviewed(files, request, m_find, host);
    QApplication::restoreOverrideCursor();
    m_app.NoteFilesChanged(std::string());  // as after the run
}

// After the review: the run's "Text not found" when it found nothing, and the Replace dialog,
// while it is open, back in front.
void FileView::ReviewClosed(bool nothingFound) {
    const FoundEntries* entries = m_app.Entries();
    if (nothingFound && entries)
        ReplaceAllRun(*this, *entries)
            .Ask(TextNotFoundInAllFiles, RunButtons::Ok, BoxIcon::Exclamation);
    if (!m_findDialog) m_helpContext = 0;  // the pass has ended with the run
    UpdateToolbar();
    QWidget* front = m_findDialog ? static_cast<QWidget*>(m_findDialog.data()) : this;
    front->activateWindow();
}

// The review computes the run's entries in its order, the start file as EditView holds it.
void FileView::OpenReview(int start, const FindRequest& request, const FoundEntries& entries) {
    ReplaceAllRun host(*this, entries);
    ReviewSetup setup{ReviewEntriesInRunOrder(start, host), request, m_find.RegularMode};
    m_app.OpenReview(this, std::move(setup), *this);
}
