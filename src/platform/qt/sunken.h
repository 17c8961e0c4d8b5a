// The one-pixel sunken frame drawn around status fields and spin controls.
#pragma once

class QPainter;
class QPalette;
class QRect;
class QWidget;

// Draws, on painter (which paints window), the frame just outside field's rectangle: the
// palette's shadow along the top and left edges, its light along the right and bottom edges.
void DrawSunkenFrame(QPainter& painter, const QWidget* window, const QWidget* field);
// The same frame drawn on the outermost pixels of frame, in the colours of palette.
void DrawSunkenRect(QPainter& painter, const QRect& frame, const QPalette& palette);
