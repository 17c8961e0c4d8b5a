// Vaskor's command table and menu bars.
#include "ui/commands.h"

#include <algorithm>
#include <string>

#include "vaskor_ids.h"

namespace {

using namespace cmd;
using P = Popup;

constexpr unsigned Refused = RefusedWhileSearching;

// Within a popup, the rows stand in the order of its items.
constexpr CommandRow kCommands[] = {
    // The main window: "VASKOR".
    {ids::CmdFindFiles, P::MainFile, "&Find Files\tCtrl-F, F5",
     "Searches for all files matching search criteria.", Refused},
    {ids::CmdOpenSelectedFile, P::MainFile, "&Open Selected File\tF4",
     "Opens the selected File Info's file in FileView.", Grayed | Refused, when::EntrySelected},
    {ids::CmdShowInFolder, P::MainFile, "&Show in Folder",
     "Shows the selected file in the desktop's file manager.", Grayed, when::EntrySelected},
    {ids::CmdBrowseDirectories, P::MainFile, "&Browse Directories...\tCtrl-D",
     "Opens the Browse Directories dialog.", Separator | Refused},
    {ids::CmdRename, P::MainFile, "&Rename", "Renames the selected file.", Separator | Refused,
     when::EntrySelected},
    {ids::CmdDeleteFiles, P::MainFile, "&Delete File(s)...", "Deletes file(s).", Refused,
     when::EntrySelected},
    {ids::CmdCopyFiles, P::MainFile, "&Copy File(s)...", "Copies file(s) to a specified location.",
     Refused, when::EntrySelected},
    {ids::CmdMoveFiles, P::MainFile, "&Move File(s)...", "Moves file(s) to a specified location.",
     Refused, when::EntrySelected},
    {ids::CmdSaveListAs, P::MainFile, "Save &List As...",
     "Saves the File Info List as a CSV or JSON Lines file.", Separator | Grayed | Refused,
     when::EntriesListed},
    {ids::CmdExit, P::MainFile, "E&xit", "Exits Vaskor.", Separator},
    {ids::CmdCopyFileInfoList, P::MainEdit, "&Copy File Info List to Clipboard",
     "Copies the File Info List to clipboard.", Grayed | Refused, when::EntriesListed},
    {ids::CmdDisableFileInfoItem, P::MainEdit, "D&isable File Info item\tF2",
     "Disables/enables selected File Info item", Grayed | Refused, when::EntrySelected,
     when::SelectedEntryDisabled},
    {ids::CmdDeleteFileInfoItem, P::MainEdit, "&Delete File Info item\tDel",
     "Deletes the selected File Info item.", Grayed | Refused, when::EntrySelected},
    {ids::CmdClearFileInfoList, P::MainEdit, "C&lear File Info List\t",
     "Clears the File Info List.", Grayed | Refused, when::EntrySelected},
    {ids::CmdSortFileInfoList, P::MainEdit, "&Sort File Info List\tF6", "Sorts the File Info List.",
     Separator | Grayed | Refused, when::EntriesListed},
    {ids::CmdUndoReplaceAllFiles, P::MainEdit, "&Undo Replace All Files",
     "Takes back the most recent Replace All Files.", Separator | Grayed, when::ReplaceRunKept},
    {ids::CmdSortOptions, P::MainOptions, "&Sort...\tCtrl-T", "Opens the Sort Options dialog.",
     Refused},
    {ids::CmdFileViewSettings, P::MainOptions, "&FileView Settings...",
     "Opens the FileView Settings dialog.", Refused},
    {ids::CmdSetFileFilter, P::MainOptions, "Set F&ile Filter...\tCtrl-L",
     "Opens the File Filter Settings dialog.", Refused},
    {ids::CmdSaveSettingsNow, P::MainOptions, "S&ave Settings Now",
     "Saves all option settings now.", Separator | Checkable},
    {ids::CmdSaveSettingsOnExit, P::MainOptions, "Sa&ve Settings on Exit",
     "Saves all option settings at Vaskor close.", Checked},
    // The main window's controls that notify.
    {ids::CtlCase, P::None, nullptr, "Sets case sensitivity option."},
    {ids::CtlWord, P::None, nullptr, "Sets word search option."},
    {ids::CtlRegular, P::None, nullptr, "Sets the regular option."},
    {ids::CtlDepthNone, P::None, nullptr, "Sets the no sub-directory option.", Refused},
    {ids::CtlDepthAll, P::None, nullptr, "Sets a search of all sub-directories.", Refused},
    {ids::CtlDepthLevel, P::None, nullptr, "Sets the level option for sub-directories.", Refused},
    {ids::CtlFileInfoList, P::None, nullptr, "Displays the files matching search criteria.",
     Refused},
    {ids::CtlMainToolbar, P::None},

    // FileView: "DISPLAY".
    {ids::CmdFvShowLine, P::ViewFile, "&Display Context\tF2",
     "Displays the context of the selected line."},
    {ids::CmdFvSave, P::ViewFile, "&Save", "Saves the file.", Separator | Grayed,
     when::FileEditable},
    {ids::CmdFvSaveAs, P::ViewFile, "Save &As...", "Opens the Save As dialog box.", Grayed,
     when::FileLoaded},
    {ids::CmdFvPrintSetup, P::ViewFile, "P&rint Setup...", "Opens the Print Set-Up dialog.",
     Separator},
    {ids::CmdFvPrint, P::ViewFile, "&Print...\tCtrl-P", "Opens the Print dialog box."},
    {ids::CmdFvOpenInEditor, P::ViewFile, "Open in &Editor\tCtrl-E",
     "Opens the file in the chosen editor at the selected line.", Separator},
    {ids::CmdFvExit, P::ViewFile, "E&xit", "Exits the FileView window.", Separator},
    {ids::CmdFvUndo, P::ViewEdit, "&Undo\tCtrl-Z", "Undo the previous action.", Grayed,
     when::FileEditable | when::UndoAvailable},
    {ids::CmdFvDelete, P::ViewEdit, "&Delete\tDel", "Deletes selected text.", 0,
     when::FileEditable | when::TextSelected},
    {ids::CmdFvCut, P::ViewEdit, "Cu&t\tCtrl-X", "Cuts selected text to clipboard.",
     Separator | Grayed, when::FileEditable | when::TextSelected},
    {ids::CmdFvCopy, P::ViewEdit, "&Copy\tCtrl-C", "Copies selected text to clipboard", Grayed,
     when::TextSelected},
    {ids::CmdFvPaste, P::ViewEdit, "&Paste\tCtrl-V", "Pastes the clipboard contents.", Grayed,
     when::FileEditable | when::ClipboardHasText},
    {ids::CmdFvSelectAll, P::ViewEdit, "&Select All\tCtrl-A", "Selects entire file.", Separator},
    {ids::CmdFvChangeCase, P::ViewEdit, "C&hange Case", "Changes case of selected text.", Separator,
     when::FileEditable, 0, P::ViewChangeCase},
    {ids::CmdFvFind, P::ViewEdit, "&Find...\tAlt-F3", "Opens the Find dialog box.", Separator,
     when::NoFindDialog},
    {ids::CmdFvFindNext, P::ViewEdit, "Find  &Next\tF3", "Continues the previous Find command.",
     Grayed, when::FileLoaded | when::NoFindDialog},
    {ids::CmdFvReplace, P::ViewEdit, "&Replace...", "Opens the Replace dialog box.", 0,
     when::FileEditable | when::NoFindDialog},
    {ids::CmdFvUndoReplaceAllFiles, P::ViewEdit, "Undo R&eplace All Files",
     "Takes back the most recent Replace All Files.", Grayed, when::ReplaceRunKept},
    {ids::CmdFvCopyLineList, P::ViewEdit, "C&opy LineView to Clipboard",
     "Copies the Line List to clipboard.", Separator | Grayed, when::LinesListed},
    // A read-only text (an excerpt) has no case to change.
    {ids::CmdFvUpperCase, P::ViewChangeCase, "&Upper Case\tCtrl-U",
     "Changes selected text to upper case.", 0, when::FileEditable},
    {ids::CmdFvLowerCase, P::ViewChangeCase, "&Lower Case\tCtrl-L",
     "Changes selected text to lower case.", 0, when::FileEditable},
    {ids::CmdFvToggleCase, P::ViewChangeCase, "&Toggle Case\tCtrl-G",
     "Toggles case of selected text.", 0, when::FileEditable},
    {ids::CmdFvFont, P::ViewOptions, "&Font...\tCtrl-F", "Opens the Font Options dialog box."},
    {ids::CmdFvTabs, P::ViewOptions, "&Tabs...\tCtrl-T", "Opens Tab Options dialog box."},
    {ids::CmdFvWordWrap, P::ViewOptions, "&Wrap Lines\tCtrl-W",
     "Sets or removes word wrap in EditView.", Checkable, 0, when::WrapsLines},
    // No key: Ctrl+L is Lower Case in FileView.
    {ids::CmdFvContextSize, P::ViewOptions, "&Set Context Size...",
     "Opens the Set Context Size dialog..", Separator, when::ShowsExcerpt},
    {ids::CmdFvFocusEditView, P::ViewWindow, "&File Edit box\tAlt-1", "Sets the focus on EditView.",
     Checkable},
    {ids::CmdFvFocusLineView, P::ViewWindow, "&Line List box\tAlt-2", "Sets the focus on LineView.",
     Checked},
    {ids::CmdFvMoveSplitter, P::ViewWindow, "&Split Window\tF4", "Changes the split window size.",
     Separator},
    // FileView's keys without a menu item and its controls that notify.
    {ids::CmdFvNextPane},
    {ids::CmdFvHelpOnPane},
    {ids::CtlLineView, P::None, nullptr, "LineView displays found lines.", PassesHelpMode},
    {ids::CtlEditView, P::None, nullptr, "EditView displays file contents fo editing.",
     PassesHelpMode},
    {ids::CtlSplitter, P::None, nullptr, "Splits the window when dragged."},
    {ids::CtlFvToolbar},

    // The review window of Replace All Files.
    {ids::CmdRvNextChange, P::ReviewChanges, "&Next Change\tF8", "Goes to the next change.", Grayed,
     when::ChangesListed},
    {ids::CmdRvPreviousChange, P::ReviewChanges, "&Previous Change\tShift-F8",
     "Goes to the previous change.", Grayed, when::ChangesListed},
    {ids::CmdRvCheckAll, P::ReviewChanges, "C&heck All", "Checks every change of every file.",
     Separator | Grayed, when::ChangesListed},
    {ids::CmdRvUncheckAll, P::ReviewChanges, "&Uncheck All", "Unchecks every change of every file.",
     Grayed, when::ChangesListed},
    {ids::CmdRvStopComputing, P::ReviewChanges, "&Stop Computing\tEsc",
     "Stops computing the changes; those computed stay listed.", Separator | Grayed,
     when::ReviewComputing},
    {ids::CmdRvReplace, P::ReviewChanges, "&Replace", "Writes the checked changes to their files.",
     Separator | Grayed, when::ReviewWritable},
    {ids::CmdRvCancel, P::ReviewChanges, "&Cancel", "Closes the review without changing a file."},
    {ids::CtlRvFiles, P::None, nullptr,
     "Lists the files and their changes. Space checks or unchecks; F8 goes to the next change.",
     PassesHelpMode},
    {ids::CtlRvLines, P::None, nullptr,
     "Shows the changed lines of the file before and after, with lines around them.",
     PassesHelpMode},

    // Every window.
    {ids::CmdHelpContents, P::Help, "&Contents", "Displays the Contents topic of Vaskor Help."},
    {ids::CmdHelpSearch, P::Help, "&Search for Help on...",
     "Displays the Search dialog of Vaskor Help."},
    {ids::CmdAbout, P::Help, "&About Vaskor...", nullptr, Separator},
    {ids::CmdContextHelp},
    {ids::CmdLeaveHelpMode},
};

constexpr MenuBarPopup kMainBar[] = {
    {P::MainFile, "&File", ids::HelpVaskorMenu},
    {P::MainEdit, "&Edit", ids::HelpVaskorMenu},
    {P::MainOptions, "&Options", ids::HelpSystemMenu},
    {P::Help, "&Help", ids::HelpSystemMenu},
};

constexpr MenuBarPopup kFileViewBar[] = {
    {P::ViewFile, "&File", ids::HelpFileViewMenu},
    {P::ViewEdit, "&Edit", ids::HelpFileViewMenu},
    {P::ViewOptions, "&Options", ids::HelpFileViewMenu},
    {P::ViewWindow, "&Window", ids::HelpFileViewMenu},
    {P::Help, "&Help", ids::HelpFileViewMenu},
};

constexpr MenuBarPopup kReviewBar[] = {
    {P::ReviewChanges, "&Changes", ids::HelpReviewMenu},
    {P::Help, "&Help", ids::HelpReviewMenu},
};

}  // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

std::string ButtonToolTip(int id) {
    // Context help has no menu item: its key is the one help mode names.
    if (id == ids::CmdContextHelp) return "Context Help (Shift+F1)";
    const CommandRow* row = FindCommand(id);
    if (!row || !row->Text) return {};
    const std::string text = row->Text;
    const std::size_t tab = text.find('\t');
    std::string name, key;
    for (const char c : text.substr(0, tab))
        if (c != '&' && !(c == ' ' && !name.empty() && name.back() == ' ')) name += c;
    while (!name.empty() && name.back() == '.') name.pop_back();
    // The menus write keys as "Ctrl-X"; a tooltip as the desktop does, "Ctrl+X".
    if (tab != std::string::npos) key = text.substr(tab + 1);
    for (const char* modifier : {"Ctrl-", "Alt-", "Shift-"})
        for (std::size_t at = key.find(modifier); at != std::string::npos;
             at = key.find(modifier, at + 1))
            key[at + std::char_traits<char>::length(modifier) - 1] = '+';
    return key.empty() ? name : name + " (" + key + ")";
}

const CommandRow* FindCommand(int id) {
    const auto* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [id](const CommandRow& r) { return r.Id == id; });
    return row == std::end(kCommands) ? nullptr : row;
}

bool RefusedDuringSearch(int id) {
    const CommandRow* row = FindCommand(id);
    return row && (row->Flags & RefusedWhileSearching);
}

std::span<const MenuBarPopup> MainMenuBar() {
    return kMainBar;
}

std::span<const MenuBarPopup> FileViewMenuBar() {
    return kFileViewBar;
}

std::span<const MenuBarPopup> ReviewMenuBar() {
    return kReviewBar;
}
