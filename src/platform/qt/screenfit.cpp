// Fitting a kept window rect to the screens of now.
#include "platform/qt/screenfit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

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
