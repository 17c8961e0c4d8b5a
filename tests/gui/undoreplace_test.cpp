// Undo Replace All Files in the main window: the Edit menu's item grayed until a run is kept,
// a run of vaskor-find taken back with the summary box, and the start's question about a run
// cut short.
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <string>

#include "fileview/engine/replacejournal.h"
#include "gui_support.h"
#include "platform/digest.h"
#include "support/env_scope.h"
#include "ui/undoreplace.h"
#include "vaskor_ids.h"

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

class UndoReplaceTest : public QObject {
    Q_OBJECT
  private slots:
    void UndoTakesBackTheToolsRun();
    void RunCutShortIsAskedAboutAtTheStart();
};

void UndoReplaceTest::UndoTakesBackTheToolsRun() {
    QTemporaryDir state, files;
    const EnvScope stateHome("XDG_STATE_HOME", state.path().toUtf8().constData());
    Write(files.filePath(QStringLiteral("a.txt")), "one needle\n");
    Write(files.filePath(QStringLiteral("b.txt")), "needle two\n");
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    emit w.Popup(1)->aboutToShow();
    QVERIFY(!w.MenuItem(ids::CmdUndoReplaceAllFiles)->isEnabled());
    QProcess tool;
    tool.setWorkingDirectory(files.path());
    tool.start(qEnvironmentVariable("VASKOR_FIND"),
               {QStringLiteral("-s"), QStringLiteral("needle"), QStringLiteral("--replace"),
                QStringLiteral("pin"), QStringLiteral("--yes"), QStringLiteral("*.txt")});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(Read(files.filePath(QStringLiteral("a.txt"))), QByteArray("one pin\n"));
    emit w.Popup(1)->aboutToShow();
    QVERIFY(w.MenuItem(ids::CmdUndoReplaceAllFiles)->isEnabled());
    QCOMPARE(w.MenuItem(ids::CmdUndoReplaceAllFiles)->text(),
             QStringLiteral("&Undo Replace All Files"));
    Write(files.filePath(QStringLiteral("b.txt")), "edited since\n");
    w.MAINDLGBOXPROC(ids::CmdUndoReplaceAllFiles);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.LastText(),
             QStringLiteral("1 files restored, 1 changed since, left as they are\n") +
                 files.filePath(QStringLiteral("b.txt")));
    QCOMPARE(script.Boxes.back().Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(Read(files.filePath(QStringLiteral("a.txt"))), QByteArray("one needle\n"));
    QCOMPARE(Read(files.filePath(QStringLiteral("b.txt"))), QByteArray("edited since\n"));
    emit w.Popup(1)->aboutToShow();
    QVERIFY(!w.MenuItem(ids::CmdUndoReplaceAllFiles)->isEnabled());
}

// A run whose process ended before its end was recorded: No takes it back, with the summary.
void UndoReplaceTest::RunCutShortIsAskedAboutAtTheStart() {
    QTemporaryDir state, files;
    const EnvScope stateHome("XDG_STATE_HOME", state.path().toUtf8().constData());
    const QString a = files.filePath(QStringLiteral("a.txt"));
    Write(a, "old needle\n");
    {
        ReplaceJournal journal(ReplaceJournalStore(), "window", "needle", "pin");
        FileIdentity now;
        QCOMPARE(journal.Keep(0, a.toStdString(), {}, DigestOf("old pin\n"), true, now), 0);
        QCOMPARE(journal.Sync(), 0);
        // The run replaces the file by a rename, as it does, and stops there.
        Write(a + QStringLiteral(".new"), "old pin\n");
        QVERIFY(std::rename((a + QStringLiteral(".new")).toUtf8().constData(),
                            a.toUtf8().constData()) == 0);
    }
    AnswerScript script;
    script.Answers = {ids::IdNo};
    FinishCutShortRuns(nullptr);
    QCOMPARE(script.Boxes.size(), std::size_t(2));
    QCOMPARE(script.Boxes[0].Request.Text,
             QStringLiteral("Replace All Files of 'needle' by 'pin' was cut short: 1 of its 1 "
                            "files were replaced.\nFinish the run (Yes) or take it back (No)?"));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Question);
    QCOMPARE(script.Boxes[0].Request.Buttons, unsigned(mb::YesNoCancel));
    QCOMPARE(script.Boxes[1].Request.Text,
             QStringLiteral("1 files restored, 0 changed since, left as they are"));
    QCOMPARE(Read(a), QByteArray("old needle\n"));
    QVERIFY(!ReplaceRunKept());
}

QTEST_MAIN(UndoReplaceTest)
#include "undoreplace_test.moc"
