// Find Files: gathering the criteria from the window, running the search on the GUI thread,
// and the main window's side of the search host (polling, status, questions, results).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/application.h"
#include "app/mainwindow.h"
#include "dialogs/searchdialogs.h"
#include "platform/intl.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/toolbar.h"
#include "search/gather.h"
#include "ui/controls.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "vaskor_ids.h"

namespace {

QString Decoded(const std::string& text) {
    return DecodeText(text);
}

// Gives the arrow back for the time a question is up during a search.
class ArrowWhileAsking {
  public:
    ArrowWhileAsking() : m_wait(QApplication::overrideCursor() != nullptr) {
        if (m_wait) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowWhileAsking() {
        if (m_wait) QApplication::restoreOverrideCursor();
    }

  private:
    bool m_wait;
};

}  // namespace

CriteriaFields MainWindow::ReadCriteriaFields() const {
    CriteriaFields f;
    f.Directory = ControlText(ids::CtlDirectory).toStdString();
    f.FileNames = ControlText(ids::CtlFileNames).toStdString();
    f.SearchText = ControlText(ids::CtlSearchText).toStdString();
    f.DateFrom = ControlText(ids::CtlDateFrom).toStdString();
    f.DateTo = ControlText(ids::CtlDateTo).toStdString();
    f.LevelText = ControlText(ids::CtlLevelField).toStdString();
    for (int mode = DepthNone; mode <= DepthLevels; ++mode)
        if (static_cast<QRadioButton*>(Control(ids::CtlDepthNone + mode))->isChecked())
            f.DepthMode = mode;
    f.Case = static_cast<QCheckBox*>(Control(ids::CtlCase))->isChecked();
    f.Word = static_cast<QCheckBox*>(Control(ids::CtlWord))->isChecked();
    f.Regular = static_cast<QCheckBox*>(Control(ids::CtlRegular))->isChecked();
    return f;
}

// The window's side of the checks: the histories, the directory shown, the message and the
// focus.
void MainWindow::ApplyGatherResult(const GatherResult& r) {
    const QString directory = Decoded(m_app.Session().Criteria.SearchDirectory);
    if (r.AddDirectoryHistory) {
        ShowCurrentDirectory(m_app.Session().Criteria.SearchDirectory);
        m_directory->setEditText(directory);
        AddToHistory(m_directory, MainHistoryLimit, directory);
    }
    if (r.AddFileNamesHistory)
        AddToHistory(m_fileNames, MainHistoryLimit, m_fileNames->currentText());
    if (r.AddSearchTextHistory)
        AddToHistory(m_searchText, MainHistoryLimit, m_searchText->currentText());
    if (r.ClearedList) {
        m_list->Clear();
        UpdateToolbar();
        m_list->setFocus();
    }
    if (r.Form == MessageForm::ErrorBox) ::ReportError(Decoded(r.Message));
    if (r.Form == MessageForm::StopWithBeep) {
        QApplication::beep();
        MessageBox(this, Decoded(r.Message), AppCaption(), mb::IconStop | mb::Ok);
    }
    if (r.Focus != 0)
        if (QWidget* focus = Control(r.Focus)) focus->setFocus();
}

void MainWindow::FindFiles() {
    const GatherResult r = GatherCriteria(m_app.Session(), ReadCriteriaFields(), CurrentIntl());
    ApplyGatherResult(r);
    if (!r.Ok) return;
    const QString directory = Decoded(m_app.Session().Criteria.SearchDirectory);
    ShowCurrentDirectory(m_app.Session().Criteria.SearchDirectory);
    m_directory->setEditText(directory);
    m_searchRunning = true;
    m_abortRequested = false;
    m_sincePoll.start();
    m_sinceStatus.invalidate();
    const RunOutcome outcome = RunSearch(m_app.Session(), r.FirstDirectory, r.FirstPattern);
    m_searchRunning = false;
    WatchListedDirectories();
    if (outcome == RunOutcome::Listed || outcome == RunOutcome::Stopped) SetFieldsAfterRun();
    UpdateToolbar();
    if (m_closePending) close();
}

void MainWindow::SetFieldsAfterRun() {
    static_cast<QLabel*>(Control(ids::CtlFoundCount))
        ->setText(QString::asprintf("%3.3u", unsigned(m_app.Session().Counters.FoundTotal)));
    static_cast<QLabel*>(Control(ids::CtlSelectionIndex))->setText(QStringLiteral("000"));
}

bool MainWindow::PollAbort() {
    if (!m_abortRequested && m_sincePoll.elapsed() >= m_pollInterval) {
        QApplication::processEvents(QEventLoop::AllEvents);
        m_sincePoll.restart();
    }
    return m_abortRequested;
}

// The status line is drawn only when the window repaints; texts built in between would never
// be seen.
bool MainWindow::StatusDue() {
    if (m_sinceStatus.isValid() && m_sinceStatus.elapsed() < m_pollInterval) return false;
    m_sinceStatus.start();
    return true;
}

void MainWindow::ShowStatus(const std::string& text) {
    m_statusLine->setText(DecodeName(text));  // "Searching PATH": one line, whatever the path
}

// A message of the search (a file that cannot be searched, memory running out). Esc on it
// stops the search as Esc between files does.
void MainWindow::ReportError(const std::string& text) {
    ArrowWhileAsking arrow;
    if (::ReportError(Decoded(text)) && m_searchRunning) m_abortRequested = true;
}

// A file the search could not search: the common error box, with the offer to count such files
// for the rest of the search instead of showing each. Esc, or the box's close button, stops
// the search.
ScanMessageAnswer MainWindow::ShowScanMessage(const std::string& text) {
    ArrowWhileAsking arrow;
    const MessageBoxRequest request{nullptr,
                                    AppCaption(),
                                    Decoded(text),
                                    BoxIcon::Exclamation,
                                    mb::Ok,
                                    false,
                                    QStringLiteral("Don't show this message again in this search")};
    const MessageBoxResult result = MessageBox(request);
    return {result.Escaped && m_searchRunning, result.Checked};
}

void MainWindow::ShowMessage(const std::string& text, BoxIcon icon) {
    ArrowWhileAsking arrow;
    const unsigned flags = icon == BoxIcon::Stop          ? mb::IconStop
                           : icon == BoxIcon::Question    ? mb::IconQuestion
                           : icon == BoxIcon::Information ? mb::IconInformation
                           : icon == BoxIcon::Exclamation ? mb::IconExclamation
                                                          : 0u;
    bool escaped = false;
    MessageBox(this, Decoded(text), AppCaption(), flags | mb::Ok, escaped);
    if (escaped && m_searchRunning) m_abortRequested = true;
}

void MainWindow::Beep() {
    QApplication::beep();
}

int MainWindow::AskSubDirectoryLevel(int depthMode, unsigned depthLevel, bool& useForRest) {
    if (m_closePending) return -1;
    ArrowWhileAsking arrow;
    return ::AskSubDirectoryLevel(this, depthMode, depthLevel, useForRest);
}

bool MainWindow::AskContinueAfterBadPath(const std::string& text) {
    if (m_closePending) return false;
    ArrowWhileAsking arrow;
    return MessageBox(this, Decoded(text), AppCaption(), mb::IconStop | mb::YesNo) == ids::IdYes;
}

void MainWindow::BeginRun() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_promptField->setText(QStringLiteral("Type Esc to abort."));
    m_list->setUpdatesEnabled(false);
}

void MainWindow::EndRun() {
    m_list->setUpdatesEnabled(true);
    m_list->viewport()->repaint();
    QApplication::restoreOverrideCursor();
    m_promptField->clear();
}

void MainWindow::ShowFindResults(const SearchCounters& results) {
    if (results.ListStoppedAt != 0)
        m_statusLine->setText(QString::fromStdString(ListStoppedText(results.ListStoppedAt)));
    if (m_closePending) return;
    ArrowWhileAsking arrow;
    ::ShowFindResults(this, results);
}

void MainWindow::ShowCurrentDirectory(const std::string& directory) {
    static_cast<QLabel*>(Control(ids::CtlDirectoryLabel))->setText(DecodeName(directory));
}
