// Vaskor's entry point: the application object, the keyboard message filter, the main window
// with the user's settings, and the event loop.
#include <QApplication>

#include "app/mainwindow.h"
#include "app/shell.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaskor"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    MessageFilter filter;
    app.installEventFilter(&filter);
    MainWindow window(SettingsFilePath());
    if (!window.MainToolbar()) return 0;
    window.show();
    window.activateWindow();
    return app.exec();
}
