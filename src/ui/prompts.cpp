// The string table: the prompts of the ids the command table has no row for (controls that
// only show a prompt, the menus' titles) and the status texts.
#include "ui/prompts.h"

#include <QAction>
#include <QFontMetrics>
#include <QWidget>

#include <map>

#include <QLabel>

#include "ui/commands.h"
#include "platform/qt/accessible.h"
#include "vaskor_ids.h"

namespace {

const std::map<int, const char*>& StringTable() {
    static const std::map<int, const char*> table = {
        {ids::StrAppName, "Vaskor"},
        {ids::StrDialogOpen, "For Help, press F1."},
        {ids::StrEntryDisabled, "File entry disabled."},
        {ids::StrEntryDeleted, "File entry deleted."},
        {ids::StrListCleared, "File Info List cleared."},
        {ids::StrEntryEnabled, "File entry enabled."},
        {ids::CtlDirectory, "Specify the base directory to be searched."},
        {ids::CtlFileNames, "Specify file name(s) to search."},
        {ids::CtlSearchText, "Specify the text to be searched."},
        {ids::CtlHeaderName, "The current directory of Vaskor."},
        {ids::CtlLevelField, "Specify sub-directory depth level."},
        {ids::CtlFoundCount, "Number of files in the File Info List."},
        {ids::CtlSelectionIndex, "File Info List selection index value."},
        {ids::CtlPrompt, "Displays the prompt message."},
        {ids::CtlStatusLine, "Displays the status and explanatory messages."},
        {ids::CtlDateFrom, "Specify oldest date of modification of files."},
        {ids::CtlDateTo, "Specify last date of modification of files."},
        {ids::HelpSystemMenu, "System menu."},
        {ids::HelpVaskorMenu, "Vaskor menu."},
        {ids::CtlSpin, "Click to increment or decrement value."},
        // FileView's prompts and its message.
        {ids::StrEditorFull,
         "Editor out of space. Please close FileView and use another editor to open the file."},
        {ids::CtlFvMatchCount, "Displays the line number of the edit cursor."},
        {ids::HelpFileViewMenu, "FileView Menu."},
        // The review window's.
        {ids::HelpReviewMenu, "Review menu."},
        {ids::CtlRvPrompt, "Displays the prompt message."},
        {ids::CtlRvCounts, "Displays how many files and changes are listed and checked."},
    };
    return table;
}

}  // namespace

QString PromptString(int id) {
    if (const CommandRow* row = FindCommand(id))
        return row->Prompt ? QString::fromLatin1(row->Prompt) : QString();
    const auto it = StringTable().find(id);
    return it == StringTable().end() ? QString() : QString::fromLatin1(it->second);
}

QString PromptText(int id) {
    const QString text = PromptString(id);
    return text.isNull() ? QStringLiteral("For Help, press F1") : text;
}

int ShowPrompt(QLabel* field, int id) {
    if (id == 0 || id == ids::IdOk || id == ids::IdCancel) return 0;
    if (field) field->setText(PromptText(id));
    return 1;
}

int WidestPrompt(const QWidget& window, const QFontMetrics& metrics) {
    int widest = 0;
    const auto measure = [&](int id) {
        if (id != 0) widest = qMax(widest, metrics.horizontalAdvance(PromptText(id)));
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) measure(w->property("ctlId").toInt());
    for (const QAction* a : window.findChildren<QAction*>()) measure(a->data().toInt());
    return widest;
}

QString AccessibleNameOf(int id, const QAction* item) {
    if (item) return WithoutMnemonic(item->text().section(QLatin1Char('\t'), 0, 0)).trimmed();
    switch (id) {
        case ids::CtlFileInfoList:
            return QStringLiteral("File Info List");
        case ids::CtlLevelField:
            return QStringLiteral("Sub-directory level");
        case ids::CtlSpin:
            return QStringLiteral("Increment or decrement");
        case ids::CtlLineView:
            return QStringLiteral("Line List");
        case ids::CtlEditView:
            return QStringLiteral("EditView");
        case ids::CmdContextHelp:
            return QStringLiteral("Context help");
        case ids::CtlRvFiles:
            return QStringLiteral("Files and changes");
        case ids::CtlRvLines:
            return QStringLiteral("Changed lines");
        default:
            return QString();
    }
}
