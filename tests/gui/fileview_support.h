// What the tests of FileView share: a main window over files of the test's own, searching them
// and opening a found file as a user does, the keys, rows and selections of FileView, and its
// review window of Replace All Files.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/findreplacedialog.h"
#include "fileview/lineview.h"
#include "gui_support.h"
#include "platform/qt/launch.h"
#include "review/reviewwindow.h"
#include "search/criteria.h"
#include "vaskor_ids.h"

// Never asks for the viewer; FileView opens at a known size.
inline const QByteArray kFileViewIni =
    "[Options]\nEditorQuery=2\n[FileView]\nWindowSize=10,10,700,560\n";

enum class OpenBy { DoubleClick, Enter, F4 };

// A double click on a row, as a user makes it: the first click selects, the second opens.
inline void DoubleClick(QAbstractItemView* list, int row) {
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// A main window over files of the test's own, its boxes and dialogs answered by a script, the
// programs it starts recorded.
struct Fixture {
    QTemporaryDir Files;
    AnswerScript Script;
    LaunchRecorder Launches;
    std::unique_ptr<MainFixture> Main;

    explicit Fixture(const QByteArray& ini = kFileViewIni)
        : Main(std::make_unique<MainFixture>(ini)) {}
    MainWindow& Window() { return *Main->Window; }
    QString Path(const QString& name) const { return Files.filePath(name); }
    // The bytes of the file name in the tree, empty when it cannot be read.
    QByteArray Contents(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The temporary copies a replace left beside the files.
    QStringList TempFiles() const {
        return QDir(Files.path()).entryList({QStringLiteral("tmp*")}, QDir::Files | QDir::Hidden);
    }

    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Searches the files for text with the given options; the Find Results box is accepted.
    void Search(const QString& text, int options = 0,
                const QString& names = QStringLiteral("*.txt")) {
        MainWindow& w = Window();
        static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(Files.path());
        static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->setEditText(names);
        static_cast<QComboBox*>(w.Control(ids::CtlSearchText))->setEditText(text);
        static_cast<QCheckBox*>(w.Control(ids::CtlCase))->setChecked(options & TextCase);
        static_cast<QCheckBox*>(w.Control(ids::CtlWord))->setChecked(options & TextWord);
        static_cast<QCheckBox*>(w.Control(ids::CtlRegular))->setChecked(options & TextRegular);
        w.MAINDLGBOXPROC(ids::CmdFindFiles);
    }

    int Row(const QString& name) {
        FileInfoListBox* list = Window().FileInfoListControl();
        for (int row = 0; row < list->count(); ++row)
            if (list->Record(row) && QString::fromStdString(list->Record(row)->FileName) == name)
                return row;
        return -1;
    }

    FileView* View() { return qobject_cast<FileView*>(Main->App->FileView()); }

    // Opens the found file name as a user would; returns the FileView that shows it.
    FileView* Open(const QString& name, OpenBy how = OpenBy::DoubleClick) {
        MainWindow& w = Window();
        FileInfoListBox* list = w.FileInfoListControl();
        QApplication::setActiveWindow(&w);
        list->setFocus();
        list->setCurrentRow(Row(name));
        switch (how) {
            case OpenBy::DoubleClick:
                DoubleClick(list, list->currentRow());
                break;
            case OpenBy::Enter:
                QTest::keyClick(list, Qt::Key_Return);
                break;
            case OpenBy::F4:
                QTest::keyClick(list, Qt::Key_F4);
                break;
        }
        QApplication::processEvents();
        if (FileView* view = View()) {
            QApplication::setActiveWindow(view);
            QApplication::processEvents();
        }
        return View();
    }

    // Searches for text and opens name.
    FileView* SearchAndOpen(const QString& name, const QString& text, int options = 0) {
        Search(text, options);
        return Open(name);
    }
};

inline QString Field(FileView* view, int id) {
    return view->ControlText(id);
}

inline void Press(FileView* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : view, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

inline void ChooseRow(FileView* view, int row) {
    view->LineViewPane()->setCurrentRow(row);
    view->DISPLAYDLGPROC(ids::CmdFvShowLine);
    QApplication::processEvents();
}

inline QString Selected(FileView* view) {
    return view->EditViewPane()->textCursor().selectedText();
}

inline int SelectionStart(FileView* view) {
    return view->EditViewPane()->textCursor().selectionStart();
}

inline void CloseAndWait(QWidget* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Opens the Replace dialog over v with the texts and options of a run, and presses Replace All
// Files. Returns the dialog.
inline FindReplaceDialog* RunAllFiles(FileView* v, const QString& find, const QString& replace,
                                      bool confirm, bool regular = false) {
    v->DISPLAYDLGPROC(ids::CmdFvReplace);
    FindReplaceDialog* d = v->OpenDialog();
    if (!d) return nullptr;
    static_cast<QComboBox*>(d->Control(ids::CtlFindWhat))->setEditText(find);
    static_cast<QComboBox*>(d->Control(ids::CtlReplaceWith))->setEditText(replace);
    static_cast<QCheckBox*>(d->Control(ids::CtlConfirmEverySave))->setChecked(confirm);
    static_cast<QCheckBox*>(d->Control(ids::CtlReplaceRegular))->setChecked(regular);
    static_cast<QPushButton*>(d->Control(ids::CtlReplaceAllFiles))->click();
    return d;  // a dialog the run closed goes with the next deferred deletes
}

// Opens the Replace dialog over v with the texts of a run, checks Review Changes First and
// presses Replace All Files. Returns the review window, which has the keyboard and computes.
inline ReviewWindow* OpenReview(FileView* v, const QString& find, const QString& replace) {
    v->DISPLAYDLGPROC(ids::CmdFvReplace);
    FindReplaceDialog* d = v->OpenDialog();
    if (!d) return nullptr;
    static_cast<QComboBox*>(d->Control(ids::CtlFindWhat))->setEditText(find);
    static_cast<QComboBox*>(d->Control(ids::CtlReplaceWith))->setEditText(replace);
    static_cast<QCheckBox*>(d->Control(ids::CtlReviewChanges))->setChecked(true);
    static_cast<QPushButton*>(d->Control(ids::CtlReplaceAllFiles))->click();
    auto* review = v->findChild<ReviewWindow*>();
    if (review) {
        QApplication::setActiveWindow(review);
        QApplication::processEvents();
    }
    return review;
}
