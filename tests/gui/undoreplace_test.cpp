// Undo Replace All Files: the main window's Edit menu item grayed until a run is kept, a run of
// vaskor-find taken back with the summary box, the start's question about a run cut short, and
// FileView and the File Info List after an Undo of a run made in FileView.
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <string>

#include "fileview/engine/replacejournal.h"
#include "fileview_support.h"
#include "gui_support.h"
#include "platform/digest.h"
#include "platform/filefaults.h"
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

// a.txt and b.txt found by "needle", which Replace All Files from FileView over a.txt makes "pin"
// (Yes to Save all files?); FileView then opened again on a.txt as the run left it.
FileView* ReplacedAndOpenedAgain(Fixture& f) {
    f.Write(QStringLiteral("a.txt"), "one needle\nneedle two\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    if (!v) return nullptr;
    f.Script.Answers = {ids::IdYes};
    RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), false);
    CloseAndWait(v);
    return f.Open(QStringLiteral("a.txt"));
}

const QString kAllRestored = QStringLiteral("2 files restored, 0 changed since, left as they are");

}  // namespace

class UndoReplaceTest : public QObject {
    Q_OBJECT
  private slots:
    void UndoTakesBackTheToolsRun();
    void RunCutShortIsAskedAboutAtTheStart();
    void AFileTheFinishCannotReplaceIsSaid();
    void FileViewAndTheListShowTheFilesRestored();
    void UnsavedChangesInFileViewStay();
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

// A run killed after every file was journalled and its copy written, before the first rename,
// is finished at the next start without a question; a copy that cannot be renamed into place
// is said, with the file and the reason, and the file keeps its old content.
void UndoReplaceTest::AFileTheFinishCannotReplaceIsSaid() {
    QTemporaryDir state, files;
    const EnvScope stateHome("XDG_STATE_HOME", state.path().toUtf8().constData());
    const QString a = files.filePath(QStringLiteral("a.txt"));
    const QString copy = files.filePath(QStringLiteral(".a.txt.new"));
    Write(a, "old needle\n");
    Write(copy, "old pin\n");
    {
        ReplaceJournal journal(ReplaceJournalStore(), "window", "needle", "pin");
        FileIdentity now;
        QCOMPARE(journal.NoteTemporary(0, copy.toStdString()), 0);
        QCOMPARE(journal.Keep(0, a.toStdString(), {}, DigestOf("old pin\n"), true, now), 0);
        QCOMPARE(journal.Sync(), 0);
    }
    AnswerScript script;
    {
        const FileStepHook refused(
            [](FileStep step) { return step == FileStep::Rename ? EACCES : 0; });
        FinishCutShortRuns(nullptr);
    }
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QStringLiteral("The run was finished: 0 files replaced.\nNot replaced, their old "
                            "content kept:\n") +
                 a + QStringLiteral(": Permission denied"));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(Read(a), QByteArray("old needle\n"));
    QVERIFY(!QFile::exists(copy));
}

// FileView, unmodified, shows the file restored as after opening it (its text, the Line List
// and the first occurrence selected), and Save takes that version for the one on disk; the
// entry's size in the File Info List is the file's again. Every file back: information icon.
void UndoReplaceTest::FileViewAndTheListShowTheFilesRestored() {
    QTemporaryDir state;
    const EnvScope stateHome("XDG_STATE_HOME", state.path().toUtf8().constData());
    Fixture f;
    FileView* v = ReplacedAndOpenedAgain(f);
    QVERIFY(v);
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("one pin\npin two\n"));
    QCOMPARE(v->LineViewPane()->count(), 0);
    const FoundFileRecord* a =
        f.Window().FileInfoListControl()->Record(f.Row(QStringLiteral("a.txt")));
    QCOMPARE(a->Size, 16u);
    const std::size_t asked = f.Script.Boxes.size();
    v->DISPLAYDLGPROC(ids::CmdFvUndoReplaceAllFiles);
    QCOMPARE(f.Script.Boxes.size(), asked + 1);
    QCOMPARE(f.Script.LastText(), kAllRestored);
    QCOMPARE(f.Script.Boxes.back().Request.Icon, BoxIcon::Information);
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("one needle\nneedle two\n"));
    QCOMPARE(v->LineViewPane()->count(), 2);
    QCOMPARE(Field(v, ids::CtlFvMatchCount), QStringLiteral("  2"));
    QCOMPARE(Selected(v), QStringLiteral("needle"));
    QVERIFY(!v->State().Modified);
    QCOMPARE(a->Size, 22u);
    v->EditViewPane()->setFocus();
    QTest::keyClicks(v->EditViewPane(), QStringLiteral("x"));
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(f.Script.Boxes.size(), asked + 1);
}

// FileView with unsaved changes keeps them; the summary says so. A later Save asks, as over any
// change by another program, and No leaves the file restored.
void UndoReplaceTest::UnsavedChangesInFileViewStay() {
    QTemporaryDir state;
    const EnvScope stateHome("XDG_STATE_HOME", state.path().toUtf8().constData());
    Fixture f;
    FileView* v = ReplacedAndOpenedAgain(f);
    QVERIFY(v);
    v->EditViewPane()->setFocus();
    v->EditViewPane()->PlaceCaret(0);
    QTest::keyClicks(v->EditViewPane(), QStringLiteral("typed "));
    QVERIFY(v->State().Modified);
    v->DISPLAYDLGPROC(ids::CmdFvUndoReplaceAllFiles);
    QCOMPARE(
        f.Script.LastText(),
        kAllRestored + QStringLiteral("\nFileView still shows your unsaved changes to a.txt."));
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("typed one pin\npin two\n"));
    QVERIFY(v->State().Modified);
    QCOMPARE(Read(f.Path(QStringLiteral("a.txt"))), QByteArray("one needle\nneedle two\n"));
    f.Script.Answers = {ids::IdNo};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
    QCOMPARE(f.Script.LastText(), QStringLiteral("File a.txt\nwas changed by another program "
                                                 "since it was opened.\nOverwrite it?"));
    QCOMPARE(Read(f.Path(QStringLiteral("a.txt"))), QByteArray("one needle\nneedle two\n"));
}

QTEST_MAIN(UndoReplaceTest)
#include "undoreplace_test.moc"
