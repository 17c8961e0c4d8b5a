// A window's kept place and size (from the settings file, maybe of another machine's screens)
// made to fit the screens that are there now.
#pragma once

#include <QRect>

// kept, no larger than the available area of the screen its middle lies on (the primary screen
// when it lies on none) and moved inside that area. An empty kept rect is returned as it is.
QRect FitOnScreen(const QRect& kept);
