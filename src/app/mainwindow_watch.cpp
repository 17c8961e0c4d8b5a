// The File Info List kept true while the window is open: the directories of the listed files
// are watched (inotify), changes are taken in batches a moment after they come, and the
// entries of changed directories show their files' size, date and time as they now are, or
// that a file is gone. A file command or a save in FileView takes the changes at once.
#include <set>

#include <QSocketNotifier>

#include "app/application.h"
#include "app/mainwindow.h"
#include "filelist/refresh.h"
#include "platform/dirwatch.h"
#include "platform/intl.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"

namespace {

// Changes come in bursts (a save writes, renames and sets times): they are taken together once
// the burst has had this long to end.
constexpr int kBatchMilliseconds = 200;

}  // namespace

void MainWindow::StartWatching() {
    m_watch = std::make_unique<DirectoryWatch>();
    m_watchBatch.setSingleShot(true);
    m_watchBatch.setInterval(kBatchMilliseconds);
    connect(&m_watchBatch, &QTimer::timeout, this, [this] { RefreshChangedEntries(); });
    if (m_watch->Fd() < 0) return;
    auto* notifier = new QSocketNotifier(m_watch->Fd(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        m_changedDirectories.merge(m_watch->TakeChanges());
        if (!m_watchBatch.isActive()) m_watchBatch.start();
    });
}

void MainWindow::WatchListedDirectories() {
    std::set<std::string> directories;
    const FoundFileTable& table = m_app.Table();
    for (std::size_t i = 0; i < table.Used(); ++i)
        if (const FoundFileRecord* record = table.At(i)) directories.insert(record->Directory);
    if (m_watch) m_watch->Watch(directories);
}

void MainWindow::RefreshChangedEntries(std::set<std::string> directories) {
    m_changedDirectories.merge(directories);
    if (m_watch) m_changedDirectories.merge(m_watch->TakeChanges());
    // A search fills the table now; its own entries are as new as they can be.
    if (m_searchRunning) {
        m_watchBatch.start();
        return;
    }
    m_watchBatch.stop();
    if (m_changedDirectories.empty()) return;
    const std::set<std::string> changed = std::move(m_changedDirectories);
    m_changedDirectories.clear();
    if (RefreshDirectories(m_app.Table(), changed).empty()) return;
    const IntlSettings intl = CurrentIntl();
    for (int row = 0; row < m_list->count(); ++row) {
        const FoundFileRecord* record = m_list->Record(row);
        if (record && changed.count(record->Directory))
            m_list->RemakeLine(row, intl, &m_listMeasure);
    }
    m_list->viewport()->update();
}

bool MainWindow::EntryGoneSaysSo(int row) {
    FoundFileRecord* record = m_app.Table().Lookup(m_list->Handle(row));
    if (!record || record->FileName.empty()) return false;
    if (RefreshFoundFile(*record) != FileState::Unchanged)
        m_list->RemakeLine(row, CurrentIntl(), &m_listMeasure);
    if (!record->Gone) return false;
    m_list->viewport()->update();
    MessageBox(this,
               DecodeName(JoinPath(record->Directory, record->FileName)) +
                   QStringLiteral("\nis no longer there: another program removed or renamed it."),
               AppCaption(), mb::IconExclamation | mb::Ok);
    return true;
}
