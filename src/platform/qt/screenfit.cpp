// Fitting windows to the screens of now.
#include "platform/qt/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect FirstFrame(QSize wanted, const QRect& available) {
    const QSize most(int(available.width() * FirstSizeShare),
                     int(available.height() * FirstSizeShare));
    QRect frame(QPoint(0, 0), wanted.boundedTo(most));
    frame.moveCenter(available.center());
    return frame;
}

QRect FitOnScreen(const QRect& kept) {
    if (kept.isEmpty()) return kept;
    const QScreen* screen = QGuiApplication::screenAt(kept.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return kept;
    const QRect area = screen->availableGeometry();
    const QSize size = kept.size().boundedTo(area.size());
    const int left = std::clamp(kept.left(), area.left(), area.right() + 1 - size.width());
    const int top = std::clamp(kept.top(), area.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
