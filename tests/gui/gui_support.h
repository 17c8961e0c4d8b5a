// What the GUI tests share: message boxes and modal dialogs answered from a script and
// recorded, a main window over a settings file of the test's own, and screenshots.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "app/mainwindow.h"
#include "app/shell.h"
#include "platform/qt/msgbox.h"

// Records every message box and answers each with the next scripted button (OK when the
// script is empty); the focus widget at the moment of the box is kept with it.
struct BoxScript {
    struct Shown {
        MessageBoxRequest Request;
    };
    std::vector<Shown> Boxes;
    std::deque<int> Answers;
    std::deque<std::function<int(QDialog&)>> Dialogs;
    QStringList DialogTitles;

    BoxScript() {
        SetMessageBoxAnswerer([this](const MessageBoxRequest& r) {
            Boxes.push_back({r});
            if (Answers.empty()) return 1;
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
        SetDialogAnswerer([this](QDialog& d) {
            DialogTitles.push_back(d.windowTitle());
            if (Dialogs.empty()) {
                d.accept();
                return d.result();
            }
            auto answer = std::move(Dialogs.front());
            Dialogs.pop_front();
            return answer(d);
        });
    }
    ~BoxScript() {
        SetMessageBoxAnswerer({});
        SetDialogAnswerer({});
    }
    QString LastText() const { return Boxes.empty() ? QString() : Boxes.back().Request.Text; }
};

// A main window reading and writing vaskor.ini in a directory of its own.
struct MainFixture {
    QTemporaryDir Config;
    std::unique_ptr<MainWindow> Window;

    explicit MainFixture(const QByteArray& ini = QByteArray()) {
        if (!ini.isNull()) {
            QFile file(IniPath());
            file.open(QIODevice::WriteOnly);
            file.write(ini);
        }
        Window = std::make_unique<MainWindow>(IniPath().toStdString());
        Window->show();
        QApplication::setActiveWindow(Window.get());
        QApplication::processEvents();
    }
    QString IniPath() const { return Config.filePath(QStringLiteral("vaskor.ini")); }
};

// Writes widget's picture to $VASKOR_SCREENSHOTS/name.png when that is set.
inline void SaveScreenshot(QWidget* widget, const QString& name) {
    const QByteArray dir = qgetenv("VASKOR_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    widget->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name +
                        QStringLiteral(".png"));
}
