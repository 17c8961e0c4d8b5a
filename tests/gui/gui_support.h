// What the GUI tests share: a main window over an application and a settings file of the
// test's own. Message boxes and modal dialogs are answered by AnswerScript
// (platform/qt/msgbox.h).
#pragma once

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/messagefilter.h"
#include "dialogs/common.h"
#include "platform/qt/msgbox.h"

// A main window over an application of its own, reading and writing vaskor.ini in a directory
// of its own, with the keyboard message filter installed while it lives.
struct MainFixture {
    QTemporaryDir Config;
    std::unique_ptr<Application> App;
    std::unique_ptr<MessageFilter> Filter;
    std::unique_ptr<MainWindow> Window;

    explicit MainFixture(const QByteArray& ini = QByteArray()) {
        if (!ini.isNull()) {
            QFile file(IniPath());
            file.open(QIODevice::WriteOnly);
            file.write(ini);
        }
        App = std::make_unique<Application>(IniPath().toStdString());
        Filter = std::make_unique<MessageFilter>(*App);
        qApp->installEventFilter(Filter.get());
        Window = std::make_unique<MainWindow>(*App);
        Window->show();
        QApplication::setActiveWindow(Window.get());
        QApplication::processEvents();
    }
    ~MainFixture() {
        Window.reset();
        qApp->removeEventFilter(Filter.get());
    }
    QString IniPath() const { return Config.filePath(QStringLiteral("vaskor.ini")); }
};

// The letters that two controls of dialog share as mnemonics, each with both texts; empty
// when every Alt+letter reaches one control.
inline QStringList MnemonicClashes(QWidget& dialog) {
    const auto text = [](const QWidget* w) {
        const QVariant t = w->property("text");
        return (t.isValid() ? t : w->property("title")).toString();
    };
    QStringList clashes;
    QMap<QChar, const QWidget*> first;
    for (const Mnemonic& m : MnemonicsOf(dialog)) {
        if (const QWidget* other = first.value(m.Letter))
            clashes << QStringLiteral("%1: %2 / %3").arg(m.Letter, text(other), text(m.Control));
        else
            first.insert(m.Letter, m.Control);
    }
    return clashes;
}

// Queues the answer to the next modal dialog: work looks at it or fills it in and returns the id
// of the button to press, or 0 for the dialog's own accept.
inline void AnswerNext(AnswerScript& script, std::function<int(QDialog&)> work) {
    script.Dialogs.push_back([work](QDialog& d) {
        const int id = work(d);
        if (id == 0)
            d.accept();
        else
            static_cast<QAbstractButton*>(DialogControl(d, id))->click();
        return d.result();
    });
}

// A dark palette as dark desktop themes give (light text on dark windows and fields), for the
// tests and pictures that must read in it.
inline QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230);
    for (auto role : {QPalette::Window, QPalette::Button}) p.setColor(role, window);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, text);
    p.setColor(QPalette::Light, QColor(80, 80, 84));
    p.setColor(QPalette::Midlight, QColor(62, 62, 66));
    p.setColor(QPalette::Mid, QColor(38, 38, 40));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 110, 200));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Link, QColor(100, 160, 255));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    return p;
}
