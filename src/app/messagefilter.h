// The keyboard message filter that turns F5, Ctrl+F, Ctrl+D, Ctrl+L, Ctrl+T, F4, F1 and
// Shift+F1 into commands wherever the keys are pressed in the main window, its menus and its
// dialogs.
#pragma once

#include <QObject>
#include <QPointF>

#include "ui/commandwindow.h"  // the filter codes

class Application;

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
