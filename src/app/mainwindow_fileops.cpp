// The main window's file commands on the found files: Delete, Copy and Move File(s) and Rename
// on the File Info List's entries, and Browse Directories for the current directory. The
// commands themselves are dialogs/filecommands.h's; here they meet the list and the session.
#include <QLabel>

#include "app/application.h"
#include "app/mainwindow.h"
#include "dialogs/browsedirs.h"
#include "dialogs/filecommands.h"
#include "platform/inplace.h"
#include "platform/shownname.h"
#include "platform/temprecord.h"
#include "ui/controls.h"
#include "ui/displaytext.h"
#include "ui/prompts.h"
#include "ui/undoreplace.h"
#include "vaskor_ids.h"

namespace {

// Every entry of the list in list order, disabled ones too; an entry whose record is gone
// stays in its place with no file name, and the run passes over it.
std::vector<FileOpEntry> ListEntries(const FileInfoListBox& list) {
    std::vector<FileOpEntry> entries(std::size_t(list.count()));
    for (int row = 0; row < list.count(); ++row)
        if (const FoundFileRecord* r = list.Record(row))
            entries[std::size_t(row)] = {r->Directory, r->FileName};
    return entries;
}

}  // namespace

// 721, 722 and 723: the deleted and moved files' entries leave the list when the run is over.
int MainWindow::FileCommand(int id) {
    const int row = m_list->SelectedRow();
    if (row < 0) return -1;
    if (EntryGoneSaysSo(row)) return 0;
    ShowPrompt(ids::StrDialogOpen);
    m_app.SetPendingHelpContext(unsigned(id));
    RemoveEntries(RunFileCommand(this, id, ListEntries(*m_list), std::size_t(row),
                                 m_app.Session().CurrentDirectory));
    // A copy or move onto a listed file: its entry shows the file it is now.
    RefreshChangedEntries();
    m_app.SetPendingHelpContext(0);
    return 0;
}

// 725: a renamed file's entry leaves the list; its file is not searched again.
int MainWindow::RenameCommand() {
    const int row = m_list->SelectedRow();
    const FoundFileRecord* r = m_list->Record(row);
    if (!r) return -1;
    if (EntryGoneSaysSo(row)) return 0;
    ShowPrompt(ids::StrDialogOpen);
    m_app.SetPendingHelpContext(ids::CmdRename);
    if (RunRenameCommand(this, {r->Directory, r->FileName}, m_app.Session().CurrentDirectory))
        RemoveEntries({std::size_t(row)});
    m_app.SetPendingHelpContext(0);
    return 0;
}

// Removes the entries at rows (ascending) one by one as Delete File Info item does, front to
// back, each at its index in the list as it is then.
void MainWindow::RemoveEntries(const std::vector<std::size_t>& rows) {
    for (std::size_t done = 0; done < rows.size(); ++done) {
        m_list->setCurrentRow(int(rows[done] - done));
        DeleteEntry();
    }
}

// 102: the directory chosen becomes the session's current directory and the one to search.
// The process's own working directory stays as it is.
void MainWindow::BrowseForDirectory() {
    SearchSession& session = m_app.Session();
    const std::optional<std::string> chosen = BrowseDirectories(this, session.CurrentDirectory);
    if (!chosen) return;
    session.CurrentDirectory = *chosen;
    ShowCurrentDirectory(*chosen);
    m_directory->setEditText(DecodeText(*chosen));
}

void MainWindow::FinishInterruptedWrites() {
    FinishCutShortRuns(this);
    (void)RemoveLeftTemporaryFiles();
    for (const InterruptedWrite& write : RecoverInterruptedWrites()) {
        if (write.PutBack)
            ReportError("File " + DisplayName(write.Path) +
                        "\nwas being saved when Vaskor stopped: its old content was put back.");
        else
            ReportError("File " + DisplayName(write.Path) +
                        "\nwas being saved when Vaskor stopped and has changed since: its old "
                        "content is kept in\n" +
                        DisplayName(write.KeptIn));
    }
}
