// What all of Vaskor's dialogs share: placing a dialog over its parent, the control ids their
// controls carry, and the row of OK, Cancel and Help.
#pragma once

#include <functional>

#include <QWidget>

class QDialog;
class QDialogButtonBox;

// Centres window over the client area of its parent (the screen when it has none), halves
// truncated toward zero; when top is not 0 the window's top edge goes to that screen y
// instead. The window keeps its size.
void CenterDialog(QWidget* window, int top);

// Gives widget the control id by which the dialog's code and tests find it.
template <typename T>
T* Tag(T* widget, int id) {
    widget->setProperty("ctlId", id);
    return widget;
}

// OK (the default button), Cancel and Help for dialog, with their ids; OK accepts, Cancel
// rejects, and Help calls help.
QDialogButtonBox* OkCancelHelp(QDialog* dialog, const std::function<void()>& help);
