// The colours Vaskor draws with itself (toolbar pictures, the marks on occurrences and on the
// review's changes, sunken frames, the spin control), all taken from the palette and made readable
// on it, so that they read in a dark palette as well as in a light one.
#pragma once

#include <QColor>
#include <QPalette>

// The contrast of two colours as WCAG 2 measures it: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// colour, or the nearest colour on its way to white or to black (whichever lies farther from
// background) that stands against background with at least ratio.
QColor Readable(const QColor& colour, const QColor& background, double ratio);
// Whether the palette's windows are dark, with light text on them.
bool IsDarkPalette(const QPalette& palette);

// The background of the marks on the occurrences in EditView: a yellow on which the palette's
// text reads with a contrast of at least 4.5:1.
QColor HitMarkColour(const QPalette& palette);
inline constexpr double HitMarkContrast = 4.5;

// The backgrounds of the review's changed lines: of a line before and after, and of the spans
// replaced in them; tints of the palette's base toward red and green on which its text reads
// with a contrast of at least HitMarkContrast.
struct ChangeColours {
    QColor OldLine, NewLine, OldMark, NewMark;
};
ChangeColours ChangeColoursOf(const QPalette& palette);

// palette with the selection colours of an active window in an inactive one too, so that a
// pane's selection stays visible while another pane has the focus.
QPalette SelectionKeptVisible(QPalette palette);

// The edges of a sunken frame: the shadow along the top and left, the light along the right
// and bottom.
QColor SunkenShadow(const QPalette& palette);
QColor SunkenLight(const QPalette& palette);
