// Undo Replace All Files and the runs cut short, with the platform's message boxes.
#include "ui/undoreplace.h"

#include <QApplication>

#include "fileview/engine/replaceundo.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

namespace {

// keptName: the file FileView still shows with unsaved changes, "" for none.
void ShowSummary(QWidget* owner, const UndoResult& result, const std::string& keptName = {}) {
    QString text = DecodeText(UndoSummary(result));
    if (!keptName.empty())
        text += QStringLiteral("\nFileView still shows your unsaved changes to %1.")
                    .arg(DecodeName(keptName));
    const bool whole = result.ChangedSince.empty() && result.Failed.empty();
    MessageBox(owner, text, AppCaption(),
               mb::Ok | (whole ? mb::IconInformation : mb::IconExclamation));
}

}  // namespace

bool ReplaceRunKept() {
    return HasRunToUndo(ReplaceJournalStore());
}

void UndoReplaceAllFiles(QWidget* owner, Shell& shell) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const UndoResult result = UndoLastRun(ReplaceJournalStore());
    QApplication::restoreOverrideCursor();
    if (result.Result == 0) {
        MessageBox(owner, QStringLiteral("There is no Replace All Files to take back."),
                   AppCaption(), mb::Ok | mb::IconExclamation);
        return;
    }
    ShowSummary(owner, result, shell.FilesRestored(result.Restored));
}

void FinishCutShortRuns(QWidget* owner) {
    for (const JournalRun& run : UnfinishedRuns(ReplaceJournalStore())) {
        int answer = ids::IdYes;
        if (ReplacedFiles(run) != 0)
            answer = MessageBox(owner, DecodeText(CutShortQuestion(run)), AppCaption(),
                                mb::YesNoCancel | mb::IconQuestion);
        if (answer == ids::IdNo) {
            ShowSummary(owner, UndoRun(run));
        } else if (answer == ids::IdYes) {
            // A file that could not be put in place is said, not passed over in silence.
            if (const std::string left = FinishSummary(FinishRun(run)); !left.empty())
                MessageBox(owner, DecodeText(left), AppCaption(), mb::Ok | mb::IconExclamation);
        }
    }
}
