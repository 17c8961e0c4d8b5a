// The common error box, Vaskor's caption, and the keyboard message filter that turns F5,
// Ctrl+F, Ctrl+D, Ctrl+L, Ctrl+T, F4, F1 and Shift+F1 into commands wherever the keys are
// pressed in the main window, its menus and its dialogs.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

class Application;
class QWidget;

// "Vaskor": the caption of the main window and of every message box.
QString AppCaption();

// The common error box: the text in a message box owned by no window, caption "Vaskor",
// exclamation icon, OK. Returns when the user closed it: true when that was with Esc.
bool ReportError(const QString& text);

// Filter codes of the keyboard message filter: a key in a dialog or box, or in a menu.
inline constexpr int FilterDialog = 0;
inline constexpr int FilterMenu = 2;

// The keyboard message filter, installed on the Qt application; it sends its commands to the
// windows of app.
class MessageFilter : public QObject {
    Q_OBJECT
  public:
    explicit MessageFilter(Application& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool KeyDown(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    bool MousePress(QObject* watched, QEvent* event);

    Application& m_app;
    // The press last taken.
    quint64 m_lastStamp = 0;
    QPointF m_lastPosition;
};
