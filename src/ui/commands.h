// The command table: a row for every id a window's procedure receives (the menus' commands, the
// keys and toolbar buttons without a menu item, and the controls that notify), with its menu
// item, its prompt and the rules that go with it. A command's id is also its help context. The
// windows' menus, the states of their items, the prompts and the commands refused while a
// search runs all come from here: adding a command is a row here and a case in the procedure
// of the window that carries it out.
#pragma once

#include <span>
#include <string>

// The popups of the windows' menu bars, and the Change Case popup inside FileView's Edit.
enum class Popup : unsigned char {
    None,  // the row has no menu item
    MainFile,
    MainEdit,
    MainOptions,
    ViewFile,
    ViewEdit,
    ViewChangeCase,
    ViewOptions,
    ViewWindow,
    ReviewChanges,
    Help,  // every window's
};

// A row's flags: how its menu item starts (as the menu resource has it), the separator before
// it, and how a running search and help mode treat the id.
namespace cmd {
inline constexpr unsigned Separator = 1u << 0;
inline constexpr unsigned Grayed = 1u << 1;
inline constexpr unsigned Checkable = 1u << 2;
inline constexpr unsigned Checked = 1u << 3;  // checkable, and checked at first
inline constexpr unsigned RefusedWhileSearching = 1u << 4;
inline constexpr unsigned PassesHelpMode = 1u << 5;  // a pane's notification, no command
}  // namespace cmd

// What a window says holds when one of its popups opens; a row names what its item needs to be
// enabled and what gives it its check mark.
namespace when {
// The main window's File Info List.
inline constexpr unsigned EntrySelected = 1u << 0;
inline constexpr unsigned EntriesListed = 1u << 1;
inline constexpr unsigned SelectedEntryDisabled = 1u << 2;
// FileView.
inline constexpr unsigned FileLoaded = 1u << 3;    // the whole file is in EditView
inline constexpr unsigned FileEditable = 1u << 4;  // ... and can be written back
inline constexpr unsigned TextSelected = 1u << 5;
inline constexpr unsigned UndoAvailable = 1u << 6;
inline constexpr unsigned ClipboardHasText = 1u << 7;
inline constexpr unsigned NoFindDialog = 1u << 8;
inline constexpr unsigned LinesListed = 1u << 9;
inline constexpr unsigned ShowsExcerpt = 1u << 10;
inline constexpr unsigned WrapsLines = 1u << 11;
// Both windows: Replace All Files' journal holds a run to take back.
inline constexpr unsigned ReplaceRunKept = 1u << 12;
// The review window of Replace All Files.
inline constexpr unsigned ReviewComputing = 1u << 13;  // its changes are being computed
inline constexpr unsigned ChangesListed = 1u << 14;    // it lists a change
inline constexpr unsigned ReviewWritable = 1u << 15;   // computed, and a change is checked
}  // namespace when

struct CommandRow {
    int Id = 0;
    Popup Menu = Popup::None;
    const char* Text = nullptr;    // the menu item's text, its key after a tab
    const char* Prompt = nullptr;  // none: the prompt is "For Help, press F1"
    unsigned Flags = 0;            // of cmd
    unsigned EnabledWhen = 0;      // of when: all must hold when the popup opens
    unsigned CheckedWhen = 0;      // of when: the check mark, on an item checkable while enabled
    Popup Opens = Popup::None;     // the popup this item opens inside Menu
};

// A popup of a window's menu bar, in the bar's order, and the help context of its title.
struct MenuBarPopup {
    Popup Which;
    const char* Title;
    int HelpContext;
};

std::span<const CommandRow> CommandTable();
// The tooltip of the toolbar button that sends id: its command's name and key as its menu
// item has them, in the desktop's way ("Cut (Ctrl+X)"); "" for an id without a name.
std::string ButtonToolTip(int id);
// The row of id, or nullptr.
const CommandRow* FindCommand(int id);
// Whether id is refused while a search runs: it would change the criteria, the found-file
// table or the File Info List.
bool RefusedDuringSearch(int id);

// The menu bars "VASKOR", "DISPLAY" and the review window's.
std::span<const MenuBarPopup> MainMenuBar();
std::span<const MenuBarPopup> FileViewMenuBar();
std::span<const MenuBarPopup> ReviewMenuBar();
