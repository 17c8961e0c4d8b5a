// Vaskor's entry point: Qt's application, Vaskor's application object over the user's
// settings, the keyboard message filter, the main window, and the event loop.
#include <QApplication>

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/shell.h"
#include "platform/process.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    RaiseOpenFileLimit();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaskor"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    Application app(SettingsFilePath());
    MessageFilter filter(app);
    qtApp.installEventFilter(&filter);
    MainWindow window(app);
    if (!window.MainToolbar()) return 0;
    window.show();
    window.activateWindow();
    return qtApp.exec();
}
