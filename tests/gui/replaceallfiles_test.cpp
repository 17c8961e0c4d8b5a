// Replace All Files from the Replace dialog over a searched tree: the run with and without
// confirmation as a user meets it (the boxes' texts, buttons, icons and owners), what EditView
// shows and marks modified afterwards, one Undo for the start file's replacements, the user's
// unsaved edits kept through Cancel, and the read error's buttons with Esc.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <map>

#include "fileview/findreplacedialog.h"
#include "fileview_support.h"
#include "ui/errorbox.h"

namespace {

const QString kSaveAll = QStringLiteral("Save all files?");

QString SaveQuestion(const QString& name) {
    return QStringLiteral("Replace completed in %1!\t\nSave %1?").arg(name);
}

}  // namespace

class ReplaceAllTest : public QObject {
    Q_OBJECT
  private slots:
    void WithConfirmation();
    void WithoutConfirmation();
    void NoForTheStartFileIsOneUndo();
    void CancelKeepsTheUsersEdits();
    void NotFoundAndReadErrors();
    void NoToSaveAllFilesTakesTheStartFileBack();
    void TheFileAskedAboutIsShown();
    void AfterSaveAsTheStatusLineSaysWhy();
};

// Yes and No per file, in list order from the file shown; a disabled entry is passed over;
// the pattern is the dialog's Regular box as it stands. The boxes are questions owned by the
// Replace dialog, which closes; EditView shows the start file as saved.
void ReplaceAllTest::WithConfirmation() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    f.Write(QStringLiteral("c.txt"), "c needle\n");
    f.Write(QStringLiteral("d.txt"), "d needle\n");
    f.Search(QStringLiteral("needle"));
    f.Window().FileInfoListControl()->SetEntryDisabled(f.Row(QStringLiteral("d.txt")), true);
    FileView* v = f.Open(QStringLiteral("b.txt"));
    QVERIFY(v);
    f.Script.Answers = {ids::IdYes, ids::IdNo, ids::IdYes};
    FindReplaceDialog* d =
        RunAllFiles(v, QStringLiteral("n??dle"), QStringLiteral("pin"), true, true);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(3));
    const QString names[] = {QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                             QStringLiteral("a.txt")};
    for (std::size_t i = 0; i < 3; ++i) {
        const MessageBoxRequest& box = f.Script.Boxes[i].Request;
        QCOMPARE(box.Text, SaveQuestion(names[i]));
        QCOMPARE(box.Caption, AppCaption());
        QCOMPARE(box.Icon, BoxIcon::Question);
        QCOMPARE(box.Buttons, mb::YesNoCancel);
        QCOMPARE(box.Owner, d);
    }
    QVERIFY(!v->OpenDialog());
    QCOMPARE(v->HelpContext(), 0u);
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a pin\n"));
    QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("b pin\n"));
    QCOMPARE(f.Contents(QStringLiteral("c.txt")), QByteArray("c needle\n"));
    QCOMPARE(f.Contents(QStringLiteral("d.txt")), QByteArray("d needle\n"));
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("b pin\n"));
    QVERIFY(!v->State().Modified);
    QVERIFY(f.Main->App->FindReplace().FindHistory.front() == "n??dle");
    // Save knows the version the run wrote: it asks nothing.
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(3));
}

// Without confirmation the one question comes when the dialog has closed, owned by FileView;
// afterwards the start file in EditView is the file on disk.
void ReplaceAllTest::WithoutConfirmation() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\r\n");
    f.Write(QStringLiteral("b.txt"), "b caf\xE9 needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    f.Script.Answers = {ids::IdYes};
    FindReplaceDialog* d =
        RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("\u00FCber"), false);
    QVERIFY(d);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    const MessageBoxRequest& box = f.Script.Boxes[0].Request;
    QCOMPARE(box.Text, kSaveAll);
    QCOMPARE(box.Buttons, mb::YesNo);
    QCOMPARE(box.Icon, BoxIcon::Question);
    QCOMPARE(box.Owner, v);
    QVERIFY(!v->OpenDialog());
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a \xC3\xBC"
                                                             "ber\r\n"));
    QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("b caf\xE9 \xFC"
                                                             "ber\n"));
    QVERIFY(!v->State().Modified);
    QVERIFY(f.TempFiles().isEmpty());
    // The entries of the files replaced show their new sizes at once.
    const FileInfoListBox* list = f.Window().FileInfoListControl();
    for (const char* name : {"a.txt", "b.txt"})
        QCOMPARE(list->Record(f.Row(QString::fromLatin1(name)))->Size,
                 std::uint64_t(f.Contents(QString::fromLatin1(name)).size()));
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
}

// No for the start file keeps its replacements in EditView, unsaved and marked modified; one
// Undo takes them all back. No copy of it is left.
void ReplaceAllTest::NoForTheStartFileIsOneUndo() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle one\nneedle two\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    f.Script.Answers = {ids::IdNo, ids::IdYes};
    QVERIFY(RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), true));
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("pin one\npin two\n"));
    QVERIFY(v->State().Modified);
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("needle one\nneedle two\n"));
    QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("b pin\n"));
    QVERIFY(f.TempFiles().isEmpty());
    v->DISPLAYDLGPROC(ids::CmdFvUndo);
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("needle one\nneedle two\n"));
}

// Cancel on the start file's question ends the run and takes its replacements back; what the
// user typed before the run stays, still unsaved.
void ReplaceAllTest::CancelKeepsTheUsersEdits() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    v->EditViewPane()->setFocus();
    v->EditViewPane()->PlaceCaret(0);
    QTest::keyClicks(v->EditViewPane(), QStringLiteral("typed "));
    QVERIFY(v->State().Modified);
    f.Script.Answers = {ids::IdCancel};
    QVERIFY(RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), true));
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    QVERIFY(!v->OpenDialog());
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("typed a needle\n"));
    QVERIFY(v->State().Modified);
    QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("b needle\n"));
    // Once saved, the same Cancel leaves EditView as the file on disk, unmodified.
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    f.Script.Answers = {ids::IdCancel};
    QVERIFY(RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), true));
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("typed a needle\n"));
    QVERIFY(!v->State().Modified);
}

// Nothing to replace: the message, owned by the dialog, which stays open with its status line
// empty. A file the editor cannot take asks "Disk read error" with Abort, Retry and Ignore; Esc
// is Abort, and nothing of the run stays.
void ReplaceAllTest::NotFoundAndReadErrors() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    f.Write(QStringLiteral("b.txt"), QByteArray("filler line\n").repeated(5200) + "needle\n");
    f.Write(QStringLiteral("c.txt"), "c needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    f.Script.Answers = {ids::IdIgnore};
    QPointer<FindReplaceDialog> d =
        RunAllFiles(v, QStringLiteral("absent"), QStringLiteral("pin"), true);
    QVERIFY(d && d->isVisible());
    QCOMPARE(f.Script.Boxes.size(), std::size_t(2));
    QCOMPARE(f.Script.Boxes[0].Request.Text, QStringLiteral("Disk read error"));
    QCOMPARE(f.Script.Boxes[0].Request.Buttons, mb::AbortRetryIgnore);
    QCOMPARE(f.Script.Boxes[0].Request.Icon, BoxIcon::Question);
    QCOMPARE(f.Script.Boxes[1].Request.Text, QStringLiteral("Text not found in all files!\t"));
    QCOMPARE(f.Script.Boxes[1].Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(f.Script.Boxes[1].Request.Owner, d.data());
    QCOMPARE(f.Script.Boxes[0].Request.Owner, d.data());
    QCOMPARE(static_cast<QLabel*>(d->Control(ids::CtlReplaceStatus))->text(), QString());
    d->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    f.Script.Boxes.clear();
    f.Script.Answers = {AnswerScript::Escape, ids::IdYes};
    QVERIFY(RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), false));
    QCOMPARE(f.Script.Boxes.size(), std::size_t(2));
    QCOMPARE(f.Script.Boxes[1].Request.Text, kSaveAll);
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a pin\n"));
    QCOMPARE(f.Contents(QStringLiteral("c.txt")), QByteArray("c needle\n"));
    QVERIFY(f.TempFiles().isEmpty());
}

// No to "Save all files?" declines every change of the run, the start file's in EditView too:
// EditView shows it as before, unmodified, so that closing FileView has nothing to save.
void ReplaceAllTest::NoToSaveAllFilesTakesTheStartFileBack() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    f.Script.Answers = {ids::IdNo};
    QVERIFY(RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), false));
    QCOMPARE(f.Script.LastText(), kSaveAll);
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("a needle\n"));
    QVERIFY(!v->State().Modified);
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a needle\n"));
    QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("b needle\n"));
    QVERIFY(f.TempFiles().isEmpty());
    CloseAndWait(v);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));  // no "Save current changes" question
}

// With confirmation each other file is shown, replaced, in EditView's place while its question
// is up, its path in the prompt field; a name two listed files share is asked about with its
// directory. Afterwards EditView shows the start file as it was, with its prompt.
void ReplaceAllTest::TheFileAskedAboutIsShown() {
    Fixture f;
    QVERIFY(QDir(f.Files.path()).mkdir(QStringLiteral("sub")));
    f.Write(QStringLiteral("a.txt"), "top needle\n");
    f.Write(QStringLiteral("sub/a.txt"), "sub needle\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    static_cast<QRadioButton*>(f.Window().Control(ids::CtlDepthAll))->click();
    f.Search(QStringLiteral("needle"));
    FileView* v = f.Open(QStringLiteral("b.txt"));
    QVERIFY(v);
    const QString prompt = Field(v, ids::CtlFvPrompt);
    std::map<QString, QString> shown;  // what stood over EditView at each question
    f.Script.OnBox = [&](const MessageBoxRequest& box) {
        QString text;
        for (const EditView* pane : v->findChildren<EditView*>())
            if (pane != v->EditViewPane() && pane->isVisible())
                text = pane->toPlainText() + QLatin1Char('|') + Field(v, ids::CtlFvPrompt);
        shown[box.Text] = text;
    };
    f.Script.Answers = {ids::IdNo, ids::IdNo, ids::IdNo};
    QVERIFY(RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), true));
    const QString top = f.Path(QStringLiteral("a.txt")), sub = f.Path(QStringLiteral("sub/a.txt"));
    const std::map<QString, QString> expected{
        {SaveQuestion(QStringLiteral("b.txt")), QString()},
        {SaveQuestion(top), QStringLiteral("top pin\n|") + top},
        {SaveQuestion(sub), QStringLiteral("sub pin\n|") + sub},
    };
    QCOMPARE(shown, expected);
    for (const EditView* pane : v->findChildren<EditView*>())
        QVERIFY(pane == v->EditViewPane() || !pane->isVisible());
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("b pin\n"));
    QCOMPARE(Field(v, ids::CtlFvPrompt), prompt);
}

// After Save As FileView shows a file the list does not hold: the press replaces nothing and
// the status line says why.
void ReplaceAllTest::AfterSaveAsTheStatusLineSaysWhy() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    const QString copy = f.Path(QStringLiteral("copy.txt"));
    AnswerNext(f.Script, [copy](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(copy);
        return 0;
    });
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 1);
    FindReplaceDialog* d = RunAllFiles(v, QStringLiteral("needle"), QStringLiteral("pin"), true);
    QVERIFY(d && d->isVisible());
    QCOMPARE(static_cast<QLabel*>(d->Control(ids::CtlReplaceStatus))->text(),
             QStringLiteral("copy.txt is not in the File Info List."));
    QVERIFY(f.Script.Boxes.empty());
    QCOMPARE(f.Contents(QStringLiteral("copy.txt")), QByteArray("a needle\n"));
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("a needle\n"));
}

QTEST_MAIN(ReplaceAllTest)
#include "replaceallfiles_test.moc"
