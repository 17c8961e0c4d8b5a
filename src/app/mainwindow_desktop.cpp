// The main window's commands that hand the found files to the desktop and to other programs:
// Show in Folder (the file manager shows the selected entry's file) and Save List As (the list
// as CSV or JSON Lines).
#include <cstring>

#include <QFileInfo>

#include "app/application.h"
#include "app/mainwindow.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "filelist/listexport.h"
#include "platform/intl.h"
#include "platform/paths.h"
#include "platform/qt/commondialogs.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/showfolder.h"
#include "vaskor_ids.h"

// The file manager shows the selected entry's file in its directory; an entry whose file went
// says so instead.
int MainWindow::ShowSelectedInFolder() {
    const int row = m_list->SelectedRow();
    const FoundFileRecord* record = m_list->Record(row);
    if (!record || record->FileName.empty()) return -1;
    if (EntryGoneSaysSo(row)) return 0;
    ShowInFolder(JoinPath(record->Directory, record->FileName));
    return 0;
}

// Save List As: every entry of the list in list order, disabled ones too, as CSV (the type
// offered first) or JSON Lines, chosen by the file's extension or else by the type chosen.
int MainWindow::SaveListAs() {
    if (m_list->count() == 0) return -1;
    SaveFileRequest request;
    request.Owner = this;
    request.Title = QStringLiteral("Save List As");
    request.Filters = {
        {QStringLiteral("CSV (*.csv)"), QStringLiteral("*.csv")},
        {QStringLiteral("JSON Lines (*.jsonl)"), QStringLiteral("*.jsonl *.ndjson")}};
    request.ExtensionOfType = true;
    request.File = QStringLiteral("vaskor-list.csv");
    request.Help = [this] { HelpOn(ids::CmdSaveListAs); };
    if (GetSaveFileName(request) == 0) return 0;
    const QString suffix = QFileInfo(request.File).suffix().toLower();
    const bool json = suffix == QStringLiteral("jsonl") || suffix == QStringLiteral("ndjson") ||
                      suffix == QStringLiteral("json") ||
                      (suffix != QStringLiteral("csv") && request.FilterIndex == 2);
    std::vector<const FoundFileRecord*> records;
    for (int row = 0; row < m_list->count(); ++row)
        if (const FoundFileRecord* record = m_list->Record(row)) records.push_back(record);
    const std::string path = QFile::encodeName(request.File).toStdString();
    const ReplaceResult saved =
        SaveFoundList(path, json ? ListFormat::JsonLines : ListFormat::Csv, records, CurrentIntl());
    if (saved.Result == 1) return 0;
    ::ReportError(QStringLiteral("Unable to write %1!\n%2")
                      .arg(DecodeName(path), QString::fromLocal8Bit(std::strerror(saved.Error))));
    return 0;
}
