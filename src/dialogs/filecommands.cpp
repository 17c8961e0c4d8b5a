// The file commands run through the file operations with Vaskor's dialogs as their host.
#include "dialogs/filecommands.h"

#include "app/fileinfolist.h"
#include "app/shell.h"
#include "dialogs/filedialogs.h"
#include "platform/qt/msgbox.h"
#include "vaskor_ids.h"

#include <cassert>

namespace {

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

  private:
    QWidget* m_owner;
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

std::optional<std::string> RunRenameCommand(QWidget* owner, const FileOpEntry& entry,
                                            const std::string& currentDirectory) {
    std::string newName;
    if (!AskNewName(owner, entry.Directory, entry.FileName, newName)) return std::nullopt;
    const RenameResult result = RenameFile(entry, newName, currentDirectory);
    if (result.Result == 1) return result.NewPath;
    MessageBox(owner, DecodeText(result.Message), AppCaption(), mb::IconExclamation | mb::Ok);
    return std::nullopt;
}
