// The file commands run through the file operations with Vaskor's dialogs as their host.
#include "dialogs/filecommands.h"

#include "dialogs/filedialogs.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "vaskor_ids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <cassert>
#include <memory>

namespace {

// The progress of a copy that lasts: shown once the copy of one file has run for a moment,
// with Cancel, which stops the copy and leaves its target as it was.
class CopyProgressBox {
  public:
    bool Copied(QWidget* owner, const std::string& source, std::uint64_t done,
                std::uint64_t total) {
        if (source != m_source) {
            m_source = source;
            m_box.reset();
            m_clock.start();
        }
        if (!m_box && m_clock.elapsed() >= CopyProgressDelayMs()) Show(owner);
        if (m_box) {
            m_box->setValue(total ? int(done * 1000 / total) : 1000);
            QApplication::processEvents();  // Cancel is clicked in here
            if (m_box->wasCanceled()) return false;
        }
        if (done >= total) m_source.clear();  // the next copy of the same file starts anew
        return true;
    }

  private:
    void Show(QWidget* owner) {
        m_box = std::make_unique<QProgressDialog>(
            QStringLiteral("Copying %1...").arg(DecodeName(m_source)), QStringLiteral("Cancel"), 0,
            1000, owner);
        m_box->setWindowTitle(AppCaption());
        m_box->setWindowModality(Qt::WindowModal);
        m_box->setMinimumDuration(0);
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        m_box->show();
    }

    std::string m_source;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_box;
};

// The file operations' questions and messages as Vaskor's dialogs and message boxes (caption
// "Vaskor"), owned by the main window.
class DialogFileOpsHost : public FileOpsHost {
  public:
    explicit DialogFileOpsHost(QWidget* owner) : m_owner(owner) {}
    bool AskDestination(FileOpKind kind, const std::vector<std::string>& names,
                        const std::string& currentDirectory, std::string& destination) override;
    ConfirmAnswer AskFileConfirm(FileOpKind kind, const std::string& text, bool several) override;
    bool AskOverwrite(const std::string& text) override;
    void ShowFailure(const std::string& text) override;
    bool AskDeletePermanently(const std::string& text) override;
    bool CopyProgress(const std::string& source, std::uint64_t done, std::uint64_t total) override;

  private:
    QWidget* m_owner;
    CopyProgressBox m_progress;
};

bool DialogFileOpsHost::AskDestination(FileOpKind kind, const std::vector<std::string>& names,
                                       const std::string& currentDirectory,
                                       std::string& destination) {
    return ::AskDestination(m_owner, kind, names, currentDirectory, destination);
}

ConfirmAnswer DialogFileOpsHost::AskFileConfirm(FileOpKind kind, const std::string& text,
                                                bool several) {
    if (!several) {
        const int answer =
            MessageBox(m_owner, DecodeText(text), AppCaption(), mb::IconQuestion | mb::YesNo);
        return answer == ids::IdYes ? ConfirmAnswer::Yes : ConfirmAnswer::No;
    }
    switch (AskFileConfirmDialog(m_owner, kind, DecodeText(text))) {
        case ids::IdYes:
            return ConfirmAnswer::Yes;
        case ids::CtlYesToAll:
            return ConfirmAnswer::YesToAll;
        case ids::IdNo:
            return ConfirmAnswer::No;
        default:
            return ConfirmAnswer::Cancel;
    }
}

bool DialogFileOpsHost::AskOverwrite(const std::string& text) {
    return MessageBox(m_owner, DecodeText(text), AppCaption(), mb::IconExclamation | mb::YesNo) ==
           ids::IdYes;
}

void DialogFileOpsHost::ShowFailure(const std::string& text) {
    MessageBox(m_owner, DecodeText(text), AppCaption(), mb::IconExclamation | mb::Ok);
}

// No is the default: a deletion that cannot be undone needs a deliberate Yes.
bool DialogFileOpsHost::AskDeletePermanently(const std::string& text) {
    return MessageBox(m_owner, DecodeText(text), AppCaption(),
                      mb::IconExclamation | mb::YesNo | mb::DefButton2) == ids::IdYes;
}

bool DialogFileOpsHost::CopyProgress(const std::string& source, std::uint64_t done,
                                     std::uint64_t total) {
    return m_progress.Copied(m_owner, source, done, total);
}

}  // namespace

std::vector<std::size_t> RunFileCommand(QWidget* owner, int command,
                                        const std::vector<FileOpEntry>& entries,
                                        std::size_t selected, const std::string& currentDirectory) {
    assert(command >= ids::CmdDeleteFiles && command <= ids::CmdMoveFiles);
    if (selected >= entries.size()) return {};
    const auto kind = static_cast<FileOpKind>(command - ids::CmdDeleteFiles);
    const int scope = AskOperationScope(owner, kind);
    if (scope < 0) return {};
    const bool all = scope & kScopeAllFiles;
    const std::size_t first = all ? 0 : selected;
    const std::vector<FileOpEntry> run =
        all ? entries : std::vector<FileOpEntry>{entries[selected]};
    DialogFileOpsHost host(owner);
    const FileOpRun done =
        RunFileOperation(kind, run, (scope & kScopeConfirm) != 0, currentDirectory, host);
    std::vector<std::size_t> removed;
    for (std::size_t i = 0; i < done.Removed.size(); ++i)
        if (done.Removed[i]) removed.push_back(first + i);
    return removed;
}

int& CopyProgressDelayMs() {
    static int delay = 500;
    return delay;
}

std::optional<std::string> RunRenameCommand(QWidget* owner, const FileOpEntry& entry,
                                            const std::string& currentDirectory) {
    std::string newName;
    if (!AskNewName(owner, entry.Directory, entry.FileName, newName)) return std::nullopt;
    const RenameResult result = RenameFile(entry, newName, currentDirectory);
    if (result.Result == 1) return result.NewPath;
    MessageBox(owner, DecodeText(result.Message), AppCaption(), mb::IconExclamation | mb::Ok);
    return std::nullopt;
}
