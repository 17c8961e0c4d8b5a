// The base of Vaskor's top-level windows: its controls by their design ids, its menu bar made
// from the command table with the items' states and prompts, its toolbar, help mode (the next
// command, click or Esc gives help instead of acting) and F1. A window hands the base its
// procedure, the member that receives its commands as (id, notification code, lParam) and
// switches on the id (MAINDLGBOXPROC, DISPLAYDLGPROC); the procedure is what the window writes.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "ui/commands.h"

class QAction;
class QLabel;
class QMenu;
class Shell;
class Toolbar;
struct ButtonRecord;

// Filter codes of the keyboard message filter: a key in a dialog or box, or in a menu.
inline constexpr int FilterDialog = 0;
inline constexpr int FilterMenu = 2;

class CommandWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Returns what the command answers.
    using Procedure = std::function<int(int id, int code, int lParam)>;

    // windowId: the window's template, the help context of its own surface. The window is
    // owned by owner, or top-level without one.
    CommandWindow(Shell& shell, int windowId, QWidget* owner, Procedure procedure);
    ~CommandWindow() override;

    // The controls by design id.
    QWidget* Control(int id) const;
    QString ControlText(int id) const;  // a combo box's, edit field's or label's text
    // The id of the control that holds widget (the window's own id for its surface, 0 outside).
    int ControlIdOf(const QWidget* widget) const;

    QAction* MenuItem(int id) const;
    // The popups by position: the bar's from the left, then the popups inside them.
    QMenu* Popup(int position) const;

    // Help mode on; from the toolbar's help button, which then shows it pressed.
    void EnterHelpMode(bool fromButton);
    // F1, posted: help on the highlighted menu item or the command whose dialog is open, else
    // (filterCode FilterDialog) on the control or dialog with the focus.
    void PostHelpKey(int filterCode);

    // The help context F1 opens while it is not 0: the highlighted menu item, or the command
    // whose dialog is open.
    virtual unsigned HelpContext() const = 0;
    virtual void SetHelpContext(unsigned context) = 0;

  protected:
    // Gives widget its design id and makes it a control of the window.
    void Register(int id, QWidget* widget);
    // The field the window's prompts are shown in.
    void SetPromptLine(QLabel* field) { m_promptLine = field; }
    void ShowPrompt(int id);

    // The menu bar from the command table, popup by popup.
    void BuildMenus(std::span<const MenuBarPopup> bar);
    // The prompt and help context of what is highlighted: a popup (menu nullptr) or an item.
    void MenuHighlighted(QAction* action, QMenu* menu);
    // Which conditions of the command table (when::) hold now, for the items' states.
    virtual unsigned MenuConditions() const = 0;

    // The toolbar from button records, its clicks and presses sent to the procedure. Returns
    // nullptr, after the box that says so, when it cannot be made.
    Toolbar* CreateCommandToolbar(QWidget* parent, int controlId, int pictures, int bitmapId,
                                  std::span<const ButtonRecord> records);
    Toolbar* CommandToolbar() const { return m_toolbar; }

    // First in a procedure: returns true when help mode took the command. Esc leaves help mode;
    // a press on an enabled toolbar button waits for its command; an accelerator is dropped;
    // anything else gives help on its id. A pane's notification goes on as usual.
    bool HelpModeTakes(int id, int code, int lParam);
    // The commands every window carries out alike: Help's Contents and Search, the toolbar's
    // help button, Esc outside help mode, and a toolbar press, which shows the button's prompt.
    // Returns 0.
    int CommonCommand(int id, int lParam);
    void LeaveHelpMode();
    // Leaves help mode and opens help on context.
    void HelpOn(int context);
    // A left press on widget, a control of the window with that id. Outside help mode its prompt
    // is shown (unless prompt is false) and the press goes on: false. In help mode help on it
    // takes the press: true. The menu bar and the toolbar give help through their commands.
    bool ControlPressed(QWidget* widget, int id, bool prompt = true);

    // Gives the focus back to where it was before a command or a dialog.
    virtual void FocusBack() = 0;
    // The help context F1 gives for the focus widget when none is pending: by default the id
    // of the first control that holds it.
    virtual unsigned FocusHelpContext(const QWidget* focus) const;
    // Whether F1 gives help now.
    virtual bool HelpKeyAllowed() const { return true; }

  private:
    QMenu* AddPopup(QMenu* parent, ::Popup which, const QString& title, int helpContext);
    void AddItems(QMenu* menu, ::Popup which);
    void UpdateMenuStates(const QMenu* menu);

    Shell& m_shell;
    int m_windowId;
    Procedure m_procedure;
    std::map<int, QWidget*> m_controls;
    std::map<int, QAction*> m_items;
    std::vector<QMenu*> m_popups;
    std::map<const QMenu*, ::Popup> m_popupRows;    // which rows each popup shows
    std::map<const QAction*, int> m_popupContexts;  // by the popup's menu action
    QLabel* m_promptLine = nullptr;
    Toolbar* m_toolbar = nullptr;
    int m_toolbarId = 0;
};
