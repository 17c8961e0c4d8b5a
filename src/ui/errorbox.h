// Vaskor's caption and the common error box, the same for every window and dialog.
#pragma once

#include <QString>

// "Vaskor": the caption of the main window and of every message box.
QString AppCaption();

// The common error box: the text in a message box owned by no window, caption "Vaskor",
// exclamation icon, OK. Returns when the user closed it: true when that was with Esc.
bool ReportError(const QString& text);
