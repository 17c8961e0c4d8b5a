// Opening a found file from the File Info List: the viewer question when the settings ask for
// it, FileView made and set up for the file, the other program started on it when one is
// chosen, and the main window's part while FileView is open (minimising, closing).
#include <sys/stat.h>

#include <QWindowStateChangeEvent>

#include "app/application.h"
#include "app/mainwindow.h"
#include "base/limits.h"
#include "fileview/fileview.h"
#include "platform/paths.h"
#include "platform/qt/launch.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "vaskor_ids.h"

namespace {

// The file of record as FileView takes it. Its size is the file's present one, so that a file
// that grew or shrank since the search is shown whole or in part as it now is.
OpenedFile OpenedFileOf(const FoundFileRecord& record, RecordHandle entry) {
    OpenedFile file;
    file.FilePath = JoinPath(record.Directory, record.FileName);
    file.FileName = record.FileName;
    file.Entry = entry;
    file.FileSize = record.Size;
    file.Date = record.Date;
    struct stat st {};
    if (::stat(file.FilePath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        file.FileSize = std::uint64_t(st.st_size);
    file.FitsEditor = file.FileSize < limits::EditorLimit;
    file.LinesAbove = file.FitsEditor ? limits::WholeFileContext : limits::ExcerptLinesAbove;
    file.LinesBelow = file.FitsEditor ? limits::WholeFileContext : limits::ExcerptLinesBelow;
    return file;
}

// Starts the viewer program of the settings on the file, in the file's directory. Nothing is
// reported when it cannot be started.
void StartViewer(const Settings& s, const OpenedFile& file, const std::string& directory) {
    const std::vector<std::string> args =
        EditorArguments(s.ViewerChoice, s.EditorProgram, file.FilePath);
    if (!args.empty()) StartDetachedProgram(StartOf(args, directory));
}

}  // namespace

void MainWindow::OpenSelectedEntry() {
    // One file at a time: an open FileView comes to the front instead.
    if (QWidget* open = m_app.FileView()) {
        if (open->isMinimized()) open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    const int row = m_list->SelectedRow();
    if (row < 0) return;
    if (m_list->EntryDisabled(row)) {
        MessageBox(this, QStringLiteral("Selected file disabled."), AppCaption(),
                   mb::IconExclamation | mb::Ok);
        return;
    }
    const FoundFileRecord* record = m_list->Record(row);
    if (!record || EntryGoneSaysSo(row)) return;
    const OpenedFile file = OpenedFileOf(*record, m_list->Handle(row));
    const std::string directory = record->Directory;
    m_app.SetLastOpenedFile(file.FilePath);
    const Settings& s = m_app.AppSettings();
    if (s.AskPolicy == ids::CtlAskEveryTime ||
        (s.AskPolicy == ids::CtlAskTooLarge && !file.FitsEditor))
        FileViewSettings(ids::CmdFileViewSettings);
    FileView* view = FileView::Create(m_app, this, file);
    if (!view) return;
    view->setWindowTitle(windowTitle().left(255) + QStringLiteral(" - File View - ") +
                         DecodeName(file.FileName));
    view->SetUpFileView(m_app.Session().Criteria.TextOptions);
    view->showNormal();
    view->repaint();
    // Notepad's place, the desktop's text editor, needs no program named.
    if (s.ViewerChoice == ids::CtlViewerNotepad ||
        (s.ViewerChoice != ids::CtlViewerInternal && !s.EditorProgram.empty()))
        StartViewer(s, file, directory);
}

// While FileView is open, the minimised main window carries its caption, and restoring the
// main window brings FileView back as the working window.
void MainWindow::FollowFileView(const QWindowStateChangeEvent* event) {
    QWidget* view = m_app.FileView();
    if (!view) return;
    const bool was = event->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !was) {
        setWindowTitle(view->windowTitle());
        if (!view->isMinimized()) view->showMinimized();
    } else if (!isMinimized() && was) {
        setWindowTitle(AppCaption());
        m_app.SetCurrentWindow(view);
        if (view->isMinimized()) view->showNormal();
        view->activateWindow();
    }
}

// Closing the application closes FileView first; unsaved text in it is asked about, and Cancel
// keeps both windows open. Returns false then.
bool MainWindow::CloseFileView() {
    auto* view = qobject_cast<FileView*>(m_app.FileView());
    if (!view) return true;
    if (view->State().Modified &&
        view->AskSaveChanges(view, DecodeName(view->Opened().FileName)) == ids::IdCancel)
        return false;
    m_app.ClearFileView();
    view->deleteLater();
    return true;
}
