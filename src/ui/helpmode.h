// Help mode's side of a window's commands, the same for the main window and FileView: while it
// is on, the next command, menu item or toolbar button gives help on its id instead of being
// carried out, and Esc only leaves it.
#pragma once

#include <functional>

class Shell;
class QWidget;
class Toolbar;

// Filter codes of the keyboard message filter: a key in a dialog or box, or in a menu.
inline constexpr int FilterDialog = 0;
inline constexpr int FilterMenu = 2;

// Turns help mode off and releases the toolbar's help button.
void LeaveHelpMode(Shell& app, Toolbar* toolbar);
// Leaves help mode and opens help on context for window.
void HelpOnContext(Shell& app, Toolbar* toolbar, QWidget* window, int context);
// A command that reached window in help mode. Returns true when help mode took it: Esc leaves
// help mode and calls focusBack; a press on an enabled toolbar button waits for its command;
// an accelerator is dropped; anything else gives help on its id.
bool TakeHelpModeCommand(Shell& app, Toolbar* toolbar, int toolbarId, QWidget* window, int id,
                         int code, int lParam, const std::function<void()>& focusBack);
