// What all of Vaskor's dialogs share: placing a dialog over its parent, finding a control by
// its id, the OK, Cancel and Help buttons, and the help context its Help button and F1 open.
#pragma once

#include <functional>

#include <QVariant>

class QDialog;
class QRect;
class QDialogButtonBox;
class QWidget;

// Centres window over the client area of its parent (the screen when it has none), halves
// truncated toward zero; when top is not 0 the window's top edge goes to that screen y
// instead. The window keeps its size.
void CenterDialog(QWidget* window, int top);
// Moves window, wherever it stands, off area (screen coordinates) when its frame covers any of
// it: to just below area when the frame fits there on the screen, else to just above it; it
// keeps its x and its size. A window that covers nothing, or fits on neither side, stays.
void KeepClearOf(QWidget* window, const QRect& area);

// The help context of a dialog: the topic its Help button and the F1 key open while it is up.
void SetHelpContext(QWidget& dialog, unsigned context);
// The context set for window, 0 when none was.
unsigned HelpContextOf(const QWidget* window);

// Gives widget its control id, by which tests and DialogControl find it.
template <typename T>
T* Tag(T* widget, int id) {
    widget->setProperty("ctlId", id);
    return widget;
}

// Finds a control of a dialog by its id.
QWidget* DialogControl(const QDialog& dialog, int id);

// OK (the default button), Cancel and Help for dialog, with their ids; OK accepts, Cancel
// rejects, and Help calls help.
QDialogButtonBox* OkCancelHelp(QDialog* dialog, const std::function<void()>& help);
// OkCancelHelp whose Help opens help on the dialog's help context.
QDialogButtonBox* StandardButtons(QDialog* dialog);
