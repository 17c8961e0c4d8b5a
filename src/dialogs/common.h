// What all of Vaskor's dialogs share: placing a dialog over its parent, finding a control by
// its id, the OK, Cancel and Help buttons, and the help context its Help button and F1 open.
#pragma once

#include <functional>

#include <QChar>
#include <QList>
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

// The controls of dialog that a mnemonic (Alt and a letter) reaches, each with its letter in
// lower case: buttons, labels with a buddy, group boxes and tabs whose text marks one with "&",
// as far as they show when the dialog does.
struct Mnemonic {
    QWidget* Control = nullptr;
    QChar Letter;
};
QList<Mnemonic> MnemonicsOf(QWidget& dialog);
// Where a control of a dialog that is not ours (a platform dialog's own) has the letter of one
// of ours, gives it the first letter of its text that no control of the dialog uses.
void MoveClashingMnemonics(QWidget& dialog, const QList<const QWidget*>& ours);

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
