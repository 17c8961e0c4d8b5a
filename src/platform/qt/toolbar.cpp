// The toolbar's buttons, their states and notifications.
#include "platform/qt/toolbar.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>

#include <memory>

Toolbar::Toolbar(QWidget* parent, int controlId) : QToolBar(parent), m_controlId(controlId) {
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 15));
    setProperty("ctlId", controlId);
}

bool Toolbar::AddButtons(const QPixmap& strip, int pictures,
                         std::span<const ButtonRecord> records) {
    const qreal scale = strip.devicePixelRatio();
    for (const ButtonRecord& record : records) {
        if (record.Style == StyleSeparator || record.Image < 0) {
            addSeparator();
            continue;
        }
        if (record.Image >= pictures) return false;
        const QRect cell(qRound(record.Image * 16 * scale), 0, qRound(16 * scale),
                         qRound(15 * scale));
        QPixmap picture = strip.copy(cell);
        picture.setDevicePixelRatio(scale);
        QAction* action = addAction(QIcon(picture), QString());
        action->setData(record.Command);
        action->setCheckable(record.Style == StyleCheck);
        action->setEnabled(record.State & ButtonEnabled);
        const int command = record.Command;
        connect(action, &QAction::triggered, this, [this, command] { emit Command(command); });
        m_actions[command] = action;
        if (QWidget* button = widgetForAction(action)) {
            button->setProperty("ctlId", command);
            button->installEventFilter(this);
        }
    }
    return true;
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const int command = watched->property("ctlId").toInt();
        if (command != 0) emit Pressed(m_controlId, command);
    }
    return QToolBar::eventFilter(watched, event);
}

void Toolbar::EnableButton(int command, bool enable) {
    if (QAction* action = Action(command)) action->setEnabled(enable);
}

void Toolbar::SetCheck(int command, bool down) {
    if (QAction* action = Action(command)) action->setChecked(down);
}

bool Toolbar::IsButtonEnabled(int command) const {
    const QAction* action = Action(command);
    return action && action->isEnabled();
}

QAction* Toolbar::Action(int command) const {
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

Toolbar* CreateToolbar(QWidget* parent, int controlId, int pictures, const QPixmap& strip,
                       std::span<const ButtonRecord> records) {
    if (strip.isNull() || strip.width() / strip.devicePixelRatio() < pictures * 16) return nullptr;
    auto toolbar = std::make_unique<Toolbar>(parent, controlId);
    if (!toolbar->AddButtons(strip, pictures, records)) return nullptr;
    return toolbar.release();  // the parent owns it from here
}
