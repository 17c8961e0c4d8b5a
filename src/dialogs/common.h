// What all of Vaskor's dialogs share: placing a dialog over its parent.
#pragma once

class QWidget;

// Centres window over the client area of its parent (the screen when it has none), halves
// truncated toward zero; when top is not 0 the window's top edge goes to that screen y
// instead. The window keeps its size.
void CenterDialog(QWidget* window, int top);
