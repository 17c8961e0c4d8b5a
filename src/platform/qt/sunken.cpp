// The sunken frame around a child field.
#include "platform/qt/sunken.h"

#include <QPainter>
#include <QWidget>

#include "platform/qt/colours.h"

void DrawSunkenFrame(QPainter& painter, const QWidget* window, const QWidget* field) {
    if (!field || !field->isVisible()) return;
    const QPoint topLeft = field->mapTo(window, QPoint(0, 0));
    DrawSunkenRect(painter, QRect(topLeft, field->size()).adjusted(-1, -1, 1, 1),
                   window->palette());
}

void DrawSunkenRect(QPainter& painter, const QRect& r, const QPalette& palette) {
    const QColor shadow = SunkenShadow(palette), light = SunkenLight(palette);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), shadow);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), shadow);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), light);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), light);
}
