// Dialog units: the font-relative measure the windows' places and sizes are given in, converted
// to pixels by the dialog font's average character width (x / 4) and height (y / 8).
#pragma once

#include <QFont>
#include <QRect>

struct DialogUnits {
    int BaseX = 8;   // average character width in pixels
    int BaseY = 16;  // character height in pixels

    int X(int units) const { return (units * BaseX + 2) / 4; }
    int Y(int units) const { return (units * BaseY + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }
};

// The units of a font: the width of the 52 ASCII letters averaged, and the line height.
DialogUnits UnitsOfFont(const QFont& font);
