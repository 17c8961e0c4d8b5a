// Vaskor's entry point: the application object and, for now, an empty main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vaskor"));
    window.show();
    return app.exec();
}
