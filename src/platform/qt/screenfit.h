// Windows that fit the screens that are there: the place a window opens at the first time, a
// window's kept place and size (from the settings file, maybe of another machine's screens)
// made to fit the screens of now, and dialogs never wider or taller than the screen, their long
// texts (paths) cut in the middle.
#pragma once

#include <QRect>

class QWidget;

// The share of the screen's available area a window takes at most when it opens the first time.
inline constexpr double FirstSizeShare = 0.85;

// The frame a window opens at the first time: the wanted frame size, no larger than
// FirstSizeShare of the available area, centred in it.
QRect FirstFrame(QSize wanted, const QRect& available);

// kept, no larger than the available area of the screen its middle lies on (the primary screen
// when it lies on none) and moved inside that area. An empty kept rect is returned as it is.
QRect FitOnScreen(const QRect& kept);

// The available area of the screen a window is on (the primary screen for none); an empty
// rectangle when there is no screen.
QRect AvailableArea(const QWidget* window);

// Makes a dialog (or message box) fit the available area of its screen: a line of a plain-text
// label that would make it wider than 90 % of the area is cut in the middle with "…", the
// label's whole text in its tooltip; and the dialog grows no larger than the area.
void FitDialogToScreen(QWidget& dialog);
