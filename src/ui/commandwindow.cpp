// The command window: controls by id, the menus from the command table with their states and
// prompts, the toolbar, help mode and F1.
#include "ui/commandwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/toolbar.h"
#include "ui/errorbox.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

CommandWindow::CommandWindow(Shell& shell, int windowId, QWidget* owner, Procedure procedure)
    : QMainWindow(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_shell(shell),
      m_windowId(windowId),
      m_procedure(std::move(procedure)) {}

CommandWindow::~CommandWindow() = default;

void CommandWindow::Register(int id, QWidget* widget) {
    widget->setProperty("ctlId", id);
    m_controls[id] = widget;
}

QWidget* CommandWindow::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QString CommandWindow::ControlText(int id) const {
    QWidget* w = Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return QString();
}

int CommandWindow::ControlIdOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this || w == centralWidget()) return m_windowId;
        if (w->window() != this) return 0;
        if (const int id = w->property("ctlId").toInt()) return id;
    }
    return 0;
}

QAction* CommandWindow::MenuItem(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QMenu* CommandWindow::Popup(int position) const {
    return position >= 0 && position < int(m_popups.size()) ? m_popups[std::size_t(position)]
                                                            : nullptr;
}

void CommandWindow::ShowPrompt(int id) {
    ::ShowPrompt(m_promptLine, id);
}

// The bar's popups first, so that they take the first positions; the popups inside them follow
// as their items come.
void CommandWindow::BuildMenus(std::span<const MenuBarPopup> bar) {
    for (const MenuBarPopup& p : bar)
        AddPopup(nullptr, p.Which, QString::fromLatin1(p.Title), p.HelpContext);
    for (std::size_t i = 0; i < bar.size(); ++i) AddItems(m_popups[i], bar[i].Which);
}

QMenu* CommandWindow::AddPopup(QMenu* parent, ::Popup which, const QString& title,
                               int helpContext) {
    QMenu* menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
    m_popups.push_back(menu);
    m_popupRows[menu] = which;
    m_popupContexts[menu->menuAction()] = helpContext;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        UpdateMenuStates(menu);
        MenuHighlighted(menu->menuAction(), nullptr);
    });
    if (!parent) connect(menu, &QMenu::aboutToHide, this, [this] { SetHelpContext(0); });
    connect(menu, &QMenu::hovered, this, [this, menu](QAction* a) { MenuHighlighted(a, menu); });
    return menu;
}

// The texts carry their keys after a tab, as the menu shows them; the keys themselves are the
// window's.
void CommandWindow::AddItems(QMenu* menu, ::Popup which) {
    for (const CommandRow& row : CommandTable()) {
        if (row.Menu != which) continue;
        if (row.Flags & cmd::Separator) menu->addSeparator();
        const QString text = QString::fromLatin1(row.Text);
        if (row.Opens != ::Popup::None) {
            QMenu* popup = AddPopup(menu, row.Opens, text, row.Id);
            AddItems(popup, row.Opens);
            m_items[row.Id] = popup->menuAction();  // its state is the row's as any item's
            continue;
        }
        QAction* item = menu->addAction(text);
        item->setData(row.Id);
        item->setEnabled(!(row.Flags & cmd::Grayed));
        item->setCheckable(row.Flags & (cmd::Checkable | cmd::Checked));
        item->setChecked(row.Flags & cmd::Checked);
        const int id = row.Id;
        connect(item, &QAction::triggered, this, [this, id] { m_procedure(id, 0, 0); });
        m_items[id] = item;
    }
}

void CommandWindow::UpdateMenuStates(const QMenu* menu) {
    const ::Popup which = m_popupRows.at(menu);
    const unsigned holds = MenuConditions();
    for (const CommandRow& row : CommandTable()) {
        if (row.Menu != which || (row.EnabledWhen == 0 && row.CheckedWhen == 0)) continue;
        QAction* item = MenuItem(row.Id);
        const bool enabled = (holds & row.EnabledWhen) == row.EnabledWhen;
        item->setEnabled(enabled);
        if (row.CheckedWhen == 0) continue;
        item->setCheckable(enabled);
        item->setChecked(holds & row.CheckedWhen);
    }
}

void CommandWindow::MenuHighlighted(QAction* action, QMenu* menu) {
    if (!action) return;
    if (!menu) {
        const auto it = m_popupContexts.find(action);
        if (it == m_popupContexts.end()) return;
        SetHelpContext(unsigned(it->second));
        ShowPrompt(it->second);
        return;
    }
    const int id = action->data().toInt();
    if (action->isSeparator() || id == 0) {
        if (action->menu()) MenuHighlighted(action, nullptr);
        return;
    }
    SetHelpContext(unsigned(id));
    ShowPrompt(id);
}

Toolbar* CommandWindow::CreateCommandToolbar(QWidget* parent, int controlId, int pictures,
                                             int bitmapId, std::span<const ButtonRecord> records) {
    m_toolbarId = controlId;
    m_toolbar = CreateToolbar(parent, controlId, pictures, ToolbarStrip(bitmapId), records);
    if (!m_toolbar) {
        MessageBox(nullptr, QStringLiteral("MSDNTB.DLL not loaded"), AppCaption(),
                   mb::IconStop | mb::Ok);
        return nullptr;
    }
    for (const ButtonRecord& record : records)
        if (QAction* button = m_toolbar->Action(record.Command))
            button->setToolTip(QString::fromStdString(ButtonToolTip(record.Command)));
    connect(m_toolbar, &Toolbar::Command, this,
            [this](int command) { m_procedure(command, 0, 0); });
    connect(m_toolbar, &Toolbar::Pressed, this,
            [this](int id, int command) { m_procedure(id, 0, command); });
    return m_toolbar;
}

void CommandWindow::EnterHelpMode(bool fromButton) {
    if (fromButton && m_toolbar) m_toolbar->SetCheck(ids::CmdContextHelp, true);
    m_shell.SetHelpMode(true);
}

void CommandWindow::LeaveHelpMode() {
    m_shell.SetHelpMode(false);
    if (m_toolbar) m_toolbar->SetCheck(ids::CmdContextHelp, false);
}

void CommandWindow::HelpOn(int context) {
    LeaveHelpMode();
    WinHelp(this, HelpCommand::Context, unsigned(context));
}

bool CommandWindow::HelpModeTakes(int id, int code, int lParam) {
    if (!m_shell.HelpMode()) return false;
    if (const CommandRow* row = FindCommand(id); row && (row->Flags & cmd::PassesHelpMode))
        return false;
    if (id == ids::CmdLeaveHelpMode) {
        LeaveHelpMode();
        FocusBack();
        return true;
    }
    if (id == m_toolbarId) {
        if (!m_toolbar || !m_toolbar->IsButtonEnabled(lParam)) HelpOn(lParam);
        return true;
    }
    if (code == ids::NotifyAccelerator) return true;
    HelpOn(id);
    return true;
}

int CommandWindow::CommonCommand(int id, int lParam) {
    if (id == ids::CmdHelpContents) WinHelp(this, HelpCommand::Contents);
    if (id == ids::CmdHelpSearch) WinHelp(this, HelpCommand::PartialKey);
    if (id == ids::CmdContextHelp) {
        FocusBack();
        EnterHelpMode(true);
    }
    if (id == m_toolbarId && id != 0) ShowPrompt(lParam);
    return 0;
}

bool CommandWindow::ControlPressed(QWidget* widget, int id, bool prompt) {
    const bool bar = qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) ||
                     (m_toolbar && m_toolbar->isAncestorOf(widget));
    if (bar) return false;
    if (!m_shell.HelpMode()) {
        if (prompt && id != 0 && id != m_windowId) ShowPrompt(id);
        return false;
    }
    if (id == 0) return false;
    HelpOn(id);
    return true;
}

void CommandWindow::PostHelpKey(int filterCode) {
    QTimer::singleShot(0, this, [this, filterCode] {
        if (!HelpKeyAllowed()) return;
        if (HelpContext() != 0) {
            WinHelp(this, HelpCommand::Context, HelpContext());
            return;
        }
        if (filterCode != FilterDialog) return;
        int context = int(FocusHelpContext(QApplication::focusWidget()));
        if (context == ids::IdOk || context == ids::IdCancel || context == m_windowId) context = 0;
        WinHelp(this, HelpCommand::Context, unsigned(context));
    });
}

unsigned CommandWindow::FocusHelpContext(const QWidget* focus) const {
    for (const QWidget* w = focus; w; w = w->parentWidget())
        if (const int id = w->property("ctlId").toInt()) return unsigned(id);
    return 0;
}
