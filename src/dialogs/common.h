// What all of Vaskor's dialogs share: placing a dialog over its parent, finding a control by
// its id, and the OK, Cancel and Help buttons.
#pragma once

#include <QVariant>

class QDialog;
class QDialogButtonBox;
class QWidget;

// Centres window over the client area of its parent (the screen when it has none), halves
// truncated toward zero; when top is not 0 the window's top edge goes to that screen y
// instead. The window keeps its size.
void CenterDialog(QWidget* window, int top);

// Gives widget its control id, by which tests and DialogControl find it.
template <typename T>
T* Tag(T* widget, int id) {
    widget->setProperty("ctlId", id);
    return widget;
}

// Finds a control of a dialog by its id.
QWidget* DialogControl(const QDialog& dialog, int id);

// The help context a dialog's Help button opens.
void SetDialogHelpContext(QDialog& dialog, unsigned context);

// OK (the default button), Cancel and Help; OK accepts, Cancel rejects, Help opens help on
// the dialog's help context.
QDialogButtonBox* StandardButtons(QDialog* dialog);
