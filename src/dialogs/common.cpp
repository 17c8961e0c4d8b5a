// Placing dialogs, and their help contexts.
#include "dialogs/common.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterDialog(QWidget* window, int top) {
    const QWidget* parent = window->parentWidget();
    QRect area;
    if (parent)
        area = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    const QSize size = window->size();
    const int x = area.left() + (area.width() - size.width()) / 2;
    const int y = top != 0 ? top : area.top() + (area.height() - size.height()) / 2;
    window->move(x, y);
    window->update();
}

void SetHelpContext(QWidget& dialog, unsigned context) {
    dialog.setProperty("helpContext", context);
}

unsigned HelpContextOf(const QWidget* window) {
    return window ? window->property("helpContext").toUInt() : 0;
}
