// The application-wide state of Vaskor's shell, the common error box, and the keyboard message
// filter that turns F5, Ctrl+F, Ctrl+D, Ctrl+L, Ctrl+T, F4, F1 and Shift+F1 into commands
// wherever the keys are pressed in the main window, its menus and its dialogs.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

class MainWindow;
class QWidget;

struct ShellState {
    QPointer<MainWindow> Main;   // 0 before creation and after destruction
    QPointer<QWidget> FileView;  // the one FileView, when open
    QPointer<QWidget> Current;   // gets the F1 key; 0 while the About box is open
    bool HelpMode = false;
    unsigned PendingHelpContext = 0;  // what F1 opens when not 0
    int FocusControl = 0;             // the main-window control that last reported focus
    QFont ViewerFont;                 // FileView's panes, made at start-up from the settings
};
ShellState& Shell();

// "Vaskor": the caption of the main window and of every message box.
QString AppCaption();

// The common error box: the text in a message box owned by no window, caption "Vaskor",
// exclamation icon, OK. Returns when the user closed it.
void ReportError(const QString& text);

// Filter codes of the keyboard message filter: a key in a dialog or box, or in a menu.
inline constexpr int FilterDialog = 0;
inline constexpr int FilterMenu = 2;

// The keyboard message filter, installed on the application.
class MessageFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool KeyDown(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    bool MousePress(QObject* watched, QEvent* event);
};
