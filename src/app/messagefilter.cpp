// The keyboard message filter.
#include "app/messagefilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "app/application.h"
#include "app/mainwindow.h"
#include "vaskor_ids.h"

namespace {

// Where a key is pressed decides the filter code: inside an open menu, or anywhere else.
int FilterCode() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) ? FilterMenu : FilterDialog;
}

bool MainIsActive(MainWindow* main) {
    return main && QApplication::activeWindow() == main && !QApplication::activeModalWidget();
}

bool IsFocusMoveKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
           key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// The command a key gives in the main window, 0 for none.
int MainWindowCommand(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_F5) return ids::CmdFindFiles;
    if (key == Qt::Key_F4 && !ctrl) return ids::CmdOpenSelectedFile;
    if (!ctrl) return 0;
    switch (key) {
        case Qt::Key_F:
            return ids::CmdFindFiles;
        case Qt::Key_D:
            return ids::CmdBrowseDirectories;
        case Qt::Key_L:
            return ids::CmdSetFileFilter;
        case Qt::Key_T:
            return ids::CmdSortOptions;
        default:
            return 0;
    }
}

}  // namespace

bool MessageFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // A key travels up from the focus widget; only its first delivery counts.
        auto* widget = static_cast<QWidget*>(watched);
        const QWidget* first = QApplication::activePopupWidget();
        if (!first) first = QApplication::focusWidget();
        if (first ? widget != first : !widget->isWindow()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        return KeyDown(watched, key->key(), key->modifiers());
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
        return MousePress(watched, event);
    return false;
}

bool MessageFilter::KeyDown(QObject*, int key, Qt::KeyboardModifiers modifiers) {
    MainWindow* main = m_app.Main();
    if (!main) return false;
    // Esc stops a running search, unless a question of the search has the keyboard.
    if (key == Qt::Key_Escape && main->SearchRunning() && !QApplication::activeModalWidget()) {
        main->AbortSearch();
        return true;
    }
    if (key == Qt::Key_Escape && m_app.HelpMode() && MainIsActive(main)) {
        main->MAINDLGBOXPROC(ids::CmdLeaveHelpMode, ids::NotifyAccelerator);
        return true;
    }
    if (modifiers & Qt::AltModifier) return false;
    if (key == Qt::Key_F1) {
        if (modifiers & Qt::ShiftModifier)
            main->EnterHelpMode(false);
        else if (auto* window = qobject_cast<CommandWindow*>(m_app.CurrentWindow()))
            window->PostHelpKey(FilterCode());
        return true;
    }
    if (const int command = MainWindowCommand(key, modifiers); command && MainIsActive(main)) {
        if (FilterCode() == FilterMenu) QApplication::activePopupWidget()->close();
        main->MAINDLGBOXPROC(command, ids::NotifyNone);
        return true;
    }
    if (IsFocusMoveKey(key) && FilterCode() == FilterDialog && m_app.CurrentWindow() == main)
        main->PostFocusMoved();
    return false;
}

bool MessageFilter::MousePress(QObject* watched, QEvent* event) {
    MainWindow* main = m_app.Main();
    auto* widget = static_cast<QWidget*>(watched);
    if (!main || widget->window() != main) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // An unaccepted press travels on to the parents as copies; the first one is the click.
    if (mouse->timestamp() == m_lastStamp && mouse->globalPosition() == m_lastPosition)
        return false;
    m_lastStamp = mouse->timestamp();
    m_lastPosition = mouse->globalPosition();
    return main->MousePressed(widget);
}
