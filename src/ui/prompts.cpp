// The one string table of Vaskor's prompts.
#include "ui/prompts.h"

#include <map>

#include <QLabel>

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
        {ids::CmdFindFiles, "Searches for all files matching search criteria."},
        {ids::CmdBrowseDirectories, "Opens the Browse Directories dialog."},
        {ids::CmdSortFileInfoList, "Sorts the File Info List."},
        {ids::CmdExit, "Exits Vaskor."},
        {ids::CmdOpenSelectedFile, "Opens the selected File Info's file in FileView."},
        {ids::CmdDeleteFileInfoItem, "Deletes the selected File Info item."},
        {ids::CmdClearFileInfoList, "Clears the File Info List."},
        {ids::CmdDisableFileInfoItem, "Disables/enables selected File Info item"},
        {ids::CtlDirectory, "Specify the base directory to be searched."},
        {ids::CtlFileNames, "Specify file name(s) to search."},
        {ids::CtlSearchText, "Specify the text to be searched."},
        {ids::CtlFileInfoList, "Displays the files matching search criteria."},
        {ids::CtlHeaderName, "The current directory of Vaskor."},
        {ids::CtlCase, "Sets case sensitivity option."},
        {ids::CtlWord, "Sets word search option."},
        {ids::CtlRegular, "Sets the regular option."},
        {ids::CtlDepthNone, "Sets the no sub-directory option."},
        {ids::CtlDepthAll, "Sets a search of all sub-directories."},
        {ids::CtlDepthLevel, "Sets the level option for sub-directories."},
        {ids::CtlLevelField, "Specify sub-directory depth level."},
        {ids::CmdCopyFileInfoList, "Copies the File Info List to clipboard."},
        {ids::CtlFoundCount, "Number of files in the File Info List."},
        {ids::CtlSelectionIndex, "File Info List selection index value."},
        {ids::CtlPrompt, "Displays the prompt message."},
        {ids::CtlStatusLine, "Displays the status and explanatory messages."},
        {ids::CtlDateFrom, "Specify oldest date of modification of files."},
        {ids::CtlDateTo, "Specify last date of modification of files."},
        {ids::CmdHelpContents, "Displays the Contents topic of Vaskor Help."},
        {ids::CmdHelpSearch, "Displays the Search dialog of Vaskor Help."},
        {ids::HelpSystemMenu, "System menu."},
        {ids::HelpVaskorMenu, "Vaskor menu."},
        {ids::CmdSortOptions, "Opens the Sort Options dialog."},
        {ids::CmdFileViewSettings, "Opens the FileView Settings dialog."},
        {ids::CmdSetFileFilter, "Opens the File Filter Settings dialog."},
        {ids::CmdSaveSettingsNow, "Saves all option settings now."},
        {ids::CmdSaveSettingsOnExit, "Saves all option settings at Vaskor close."},
        {ids::CmdDeleteFiles, "Deletes file(s)."},
        {ids::CmdCopyFiles, "Copies file(s) to a specified location."},
        {ids::CmdMoveFiles, "Moves file(s) to a specified location."},
        {ids::CmdRename, "Renames the selected file."},
        {ids::CtlSpin, "Click to increment or decrement value."},
        // FileView's prompts and its message.
        {ids::StrEditorFull,
         "Editor out of space. Please close FileView and use another editor to open the file."},
        {ids::CmdFvShowLine, "Displays the context of the selected line."},
        {ids::CmdFvSave, "Saves the file."},
        {ids::CmdFvSaveAs, "Opens the Save As dialog box."},
        {ids::CmdFvExit, "Exits the FileView window."},
        {ids::CmdFvPrint, "Opens the Print dialog box."},
        {ids::CmdFvPrintSetup, "Opens the Print Set-Up dialog."},
        {ids::CmdFvCopyLineList, "Copies the Line List to clipboard."},
        {ids::CmdFvUndo, "Undo the previous action."},
        {ids::CmdFvDelete, "Deletes selected text."},
        {ids::CmdFvCut, "Cuts selected text to clipboard."},
        {ids::CmdFvCopy, "Copies selected text to clipboard"},
        {ids::CmdFvPaste, "Pastes the clipboard contents."},
        {ids::CmdFvFind, "Opens the Find dialog box."},
        {ids::CmdFvFindNext, "Continues the previous Find command."},
        {ids::CmdFvReplace, "Opens the Replace dialog box."},
        {ids::CmdFvUpperCase, "Changes selected text to upper case."},
        {ids::CmdFvSelectAll, "Selects entire file."},
        {ids::CmdFvFocusEditView, "Sets the focus on EditView."},
        {ids::CmdFvFocusLineView, "Sets the focus on LineView."},
        {ids::CmdFvMoveSplitter, "Changes the split window size."},
        {ids::CmdFvLowerCase, "Changes selected text to lower case."},
        {ids::CmdFvToggleCase, "Toggles case of selected text."},
        {ids::CmdFvChangeCase, "Changes case of selected text."},
        {ids::CmdFvFont, "Opens the Font Options dialog box."},
        {ids::CmdFvTabs, "Opens Tab Options dialog box."},
        {ids::CmdFvWordWrap, "Sets or removes word wrap in EditView."},
        {ids::CmdFvContextSize, "Opens the Set Context Size dialog.."},
        {ids::CtlFvMatchCount, "Displays the line number of the edit cursor."},
        {ids::CtlLineView, "LineView displays found lines."},
        {ids::CtlSplitter, "Splits the window when dragged."},
        {ids::HelpFileViewMenu, "FileView Menu."},
        {ids::CtlEditView, "EditView displays file contents fo editing."},
    };
    return table;
}

}  // namespace

QString PromptString(int id) {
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
