// What all of Vaskor's dialogs share: placing a dialog over its parent, and the help context
// its Help button and F1 open.
#pragma once

class QWidget;

// Centres window over the client area of its parent (the screen when it has none), halves
// truncated toward zero; when top is not 0 the window's top edge goes to that screen y
// instead. The window keeps its size.
void CenterDialog(QWidget* window, int top);

// The help context of a dialog: the topic its Help button and the F1 key open while it is up.
void SetHelpContext(QWidget& dialog, unsigned context);
// The context set for window, 0 when none was.
unsigned HelpContextOf(const QWidget* window);
