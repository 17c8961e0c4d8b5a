// The review window of Replace All Files, opened from the Replace dialog as a user opens it:
// Replace writes exactly the changes left checked, byte for byte, over crafted files (multibyte
// text, CR LF, Latin-1, a file that cannot take the replacement, files changed since the
// review); Cancel writes nothing; Esc stops the computing; a review that finds nothing ends as
// the run does; the check box keeps its state in the settings and, unchecked, leaves the run as
// it was.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <thread>

#include "fileview/engine/reviewstream.h"
#include "fileview_support.h"
#include "platform/qt/help.h"
#include "review/changedlines.h"
#include "review/reviewmodel.h"
#include "settings/settings.h"

namespace {

// The row of the file listed under name, or -1.
int FileRow(ReviewWindow* w, const QString& name) {
    for (int i = 0; i < w->Model()->rowCount(); ++i)
        if (w->Model()->ShownPath(i) == name) return i;
    return -1;
}

// A key as the user presses it where the focus is in the review window.
void Key(ReviewWindow* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == w ? target : w, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

QString CountsText(ReviewWindow* w) {
    return static_cast<QLabel*>(w->Control(ids::CtlRvCounts))->text();
}

}  // namespace

class ReviewTest : public QObject {
    Q_OBJECT
  private slots:
    void ReplaceWritesExactlyTheCheckedChanges();
    void UnencodableFileIsListedUnchecked();
    void CancelWritesNothing();
    void EscStopsTheComputing();
    void NothingFoundEndsAsTheRunDoes();
    void CheckBoxIsASettingAndOffKeepsTheRun();
    void HelpOnWhatHasTheFocus();
};

// The start file (in EditView), UTF-8, CR LF, windows-1252 and UTF-16 files are reviewed; one
// occurrence of the start file and the whole of one file are unchecked from the keyboard; a file
// that holds NUL is listed with its reason; after the review one file is edited by another program
// and one only touched. Replace writes exactly what stayed checked; the edited file is named and
// left.
void ReviewTest::ReplaceWritesExactlyTheCheckedChanges() {
    Fixture f;
    const struct {
        const char* Name;
        QByteArray Before, After;
    } files[] = {
        {"a.txt", "needle one\nneedle two\n", "p\xC3\xAFn one\nneedle two\n"},
        {"b.txt", "caf\xC3\xA9 needle \xE2\x82\xAC needle\n",
         "caf\xC3\xA9 p\xC3\xAFn \xE2\x82\xAC p\xC3\xAFn\n"},
        {"c.txt", "x\r\nneedle\r\ny needle\r\n", "x\r\np\xC3\xAFn\r\ny p\xC3\xAFn\r\n"},
        {"d.txt", "caf\xE9 needle\n", "caf\xE9 p\xEFn\n"},
        {"e.txt", "needle, left out\n", "needle, left out\n"},
        {"f.txt", "needle\n", "needle, edited since\n"},
        {"g.txt", "needle touched\n", "p\xC3\xAFn touched\n"},
        {"h.txt", QByteArray("needle\0nul", 10), QByteArray("needle\0nul", 10)},
        {"i.txt", QByteArray("\xFF\xFEn\0e\0e\0d\0l\0e\0\n\0", 16),
         QByteArray("\xFF\xFEp\0\xEF\0n\0\n\0", 10)},
    };
    for (const auto& file : files) f.Write(QString::fromLatin1(file.Name), file.Before);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    ReviewWindow* w = OpenReview(v, QStringLiteral("needle"), QStringLiteral("p\u00EFn"));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QTRY_VERIFY(!w->Computing());
    ReviewModel* m = w->Model();
    QCOMPARE(m->rowCount(), 9);
    QCOMPARE(m->data(m->FileIndex(0, ReviewModel::ChangesColumn), Qt::DisplayRole).toString(),
             QStringLiteral("2"));
    const int nul = FileRow(w, QStringLiteral("h.txt"));
    QCOMPARE(m->data(m->FileIndex(nul, ReviewModel::ChangesColumn), Qt::DisplayRole).toString(),
             QStringLiteral("Not replaced: h.txt: Read-only: the file holds NUL bytes"));
    QCOMPARE(m->data(m->FileIndex(nul), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(CountsText(w),
             QStringLiteral("11 changes in 8 files, 11 checked; 1 file not replaced"));

    // F8 goes from the start file's row to its first change, then its second, which Space
    // unchecks; the pane selects the occurrence chosen.
    QCOMPARE(QApplication::focusWidget(), w->FilesPane());
    Key(w, Qt::Key_F8);
    Key(w, Qt::Key_F8);
    QCOMPARE(w->FilesPane()->currentIndex(), m->ChangeIndex(0, 1));
    QCOMPARE(w->LinesPane()->textCursor().selectedText(), QStringLiteral("needle"));
    QVERIFY(w->LinesPane()->toPlainText().contains(QStringLiteral("- 2  needle two")));
    Key(w, Qt::Key_Space);
    QVERIFY(w->LinesPane()->toPlainText().contains(QStringLiteral("+ 2  needle two")));
    QCOMPARE(m->data(m->FileIndex(0), Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QCOMPARE(m->data(m->FileIndex(0, ReviewModel::ChangesColumn), Qt::DisplayRole).toString(),
             QStringLiteral("1 of 2"));
    w->FilesPane()->setCurrentIndex(m->FileIndex(FileRow(w, QStringLiteral("e.txt"))));
    Key(w, Qt::Key_Space);
    QCOMPARE(CountsText(w),
             QStringLiteral("11 changes in 8 files, 9 checked; 1 file not replaced"));

    // A CR LF file's rows follow each other without the CR; a UTF-16 file's line reads as
    // text in the tree and in the pane.
    w->FilesPane()->setCurrentIndex(m->FileIndex(FileRow(w, QStringLiteral("c.txt"))));
    QVERIFY(w->LinesPane()->toPlainText().contains(QStringLiteral("- 2  needle\n+ 2  p\u00EFn\n")));
    const int utf16 = FileRow(w, QStringLiteral("i.txt"));
    w->FilesPane()->expand(m->FileIndex(utf16));
    QCOMPARE(m->data(m->ChangeIndex(utf16, 0), Qt::DisplayRole).toString(),
             QStringLiteral("Line 1: needle"));
    w->FilesPane()->setCurrentIndex(m->ChangeIndex(utf16, 0));
    QVERIFY(w->LinesPane()->toPlainText().contains(QStringLiteral("+ 1  p\u00EFn")));

    f.Write(QStringLiteral("f.txt"), files[5].After);
    QFile touched(f.Path(QStringLiteral("g.txt")));
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                QFileDevice::FileModificationTime));
    touched.close();
    // Alt+R under a desktop; the offscreen platform maps no mnemonics.
    auto* replace = static_cast<QPushButton*>(w->Control(ids::CmdRvReplace));
    QCOMPARE(replace->shortcut(), QKeySequence(QStringLiteral("Alt+R")));
    replace->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!v->findChild<ReviewWindow*>());
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    QCOMPARE(f.Script.Boxes[0].Request.Text, QStringLiteral("Unable to save f.txt!"));
    for (const auto& file : files) QCOMPARE(f.Contents(QString::fromLatin1(file.Name)), file.After);
    QVERIFY(f.TempFiles().isEmpty());
    QVERIFY(!v->OpenDialog());
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("p\u00EFn one\nneedle two\n"));
    QVERIFY(!v->State().Modified);
}

// A replacement the windows-1252 file cannot hold: that file is listed with the reason,
// unchecked, and Space leaves it so; the UTF-8 file is written, the other stays as it was.
void ReviewTest::UnencodableFileIsListedUnchecked() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    f.Write(QStringLiteral("b.txt"), "caf\xE9 needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    ReviewWindow* w = OpenReview(v, QStringLiteral("needle"), QStringLiteral("\u2192"));
    QVERIFY(w);
    QTRY_VERIFY(!w->Computing());
    ReviewModel* m = w->Model();
    const int row = FileRow(w, QStringLiteral("b.txt"));
    QVERIFY(row >= 0);
    QCOMPARE(m->data(m->FileIndex(row, ReviewModel::ChangesColumn), Qt::DisplayRole).toString(),
             QStringLiteral("Not replaced: Text '\u2192' cannot be written in windows-1252, the "
                            "encoding of b.txt: it has no '\u2192' (U+2192)."));
    QVERIFY(!(m->flags(m->FileIndex(row)) & Qt::ItemIsUserCheckable));
    w->FilesPane()->setCurrentIndex(m->FileIndex(row));
    Key(w, Qt::Key_Space);
    QCOMPARE(m->data(m->FileIndex(row), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(w->LinesPane()->toPlainText().startsWith(QStringLiteral("Not replaced: ")));
    static_cast<QPushButton*>(w->Control(ids::CmdRvReplace))->click();
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a \xE2\x86\x92\n"));
    QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("caf\xE9 needle\n"));
    QVERIFY(f.Script.Boxes.empty());
}

// Cancel, and Esc once the computing has ended, close the review without writing: every file
// as it was, no copy beside it, the Replace dialog open again and EditView unchanged.
void ReviewTest::CancelWritesNothing() {
    for (const bool byEscape : {false, true}) {
        Fixture f;
        f.Write(QStringLiteral("a.txt"), "a needle\n");
        f.Write(QStringLiteral("b.txt"), "b needle\r\n");
        FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
        QVERIFY(v);
        ReviewWindow* w = OpenReview(v, QStringLiteral("needle"), QStringLiteral("pin"));
        QVERIFY(w);
        QTRY_VERIFY(!w->Computing());
        if (byEscape)
            Key(w, Qt::Key_Escape);
        else
            static_cast<QPushButton*>(w->Control(ids::CmdRvCancel))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v->findChild<ReviewWindow*>());
        QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a needle\n"));
        QCOMPARE(f.Contents(QStringLiteral("b.txt")), QByteArray("b needle\r\n"));
        QVERIFY(f.TempFiles().isEmpty());
        QVERIFY(f.Script.Boxes.empty());
        QVERIFY(v->OpenDialog() && v->OpenDialog()->isVisible());
        QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("a needle\n"));
        QCOMPARE(f.Main->App->CurrentWindow(), static_cast<QWidget*>(v));
    }
}

// Esc while the changes are computed stops the computing where it stands (held here after the
// third file): the files computed stay listed, the window open, and Replace writes them alone.
void ReviewTest::EscStopsTheComputing() {
    Fixture f;
    for (int i = 0; i < 10; ++i) f.Write(QStringLiteral("f%1.txt").arg(i), "a needle\n");
    std::atomic<bool> held{false}, release{false};
    const ReviewPace pace([&](std::size_t done) {
        if (done != 3) return;
        held = true;
        while (!release) std::this_thread::yield();
    });
    FileView* v = f.SearchAndOpen(QStringLiteral("f0.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    ReviewWindow* w = OpenReview(v, QStringLiteral("needle"), QStringLiteral("pin"));
    QVERIFY(w);
    QTRY_VERIFY(held && w->Model()->rowCount() == 3);
    QVERIFY(!static_cast<QPushButton*>(w->Control(ids::CmdRvReplace))->isEnabled());
    Key(w, Qt::Key_Escape);
    release = true;
    QTRY_VERIFY(!w->Computing());
    QVERIFY(w->isVisible());
    QCOMPARE(w->EntriesDone(), std::size_t(3));
    QCOMPARE(w->Model()->rowCount(), 3);
    QCOMPARE(CountsText(w),
             QStringLiteral("Stopped after 3 of 10 files: 3 changes in 3 files, 3 checked"));
    static_cast<QPushButton*>(w->Control(ids::CmdRvReplace))->click();
    int replaced = 0;
    for (int i = 0; i < 10; ++i)
        replaced += f.Contents(QStringLiteral("f%1.txt").arg(i)) == "a pin\n";
    QCOMPARE(replaced, 3);
}

// No enabled file holds the text: the window goes by itself and the run's message follows,
// owned by the Replace dialog, which stays open.
void ReviewTest::NothingFoundEndsAsTheRunDoes() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    f.Write(QStringLiteral("b.txt"), "b needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    QPointer<ReviewWindow> w = OpenReview(v, QStringLiteral("absent"), QStringLiteral("pin"));
    QTRY_VERIFY(!w || !w->isVisible());
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    QCOMPARE(f.Script.Boxes[0].Request.Text, QStringLiteral("Text not found in all files!\t"));
    QCOMPARE(f.Script.Boxes[0].Request.Owner, v->OpenDialog());
}

// The box starts as the settings say and changes them; Confirm Every File Save is grayed while
// it is checked. Unchecked, Replace All Files is the run as it was: no review, its question.
void ReviewTest::CheckBoxIsASettingAndOffKeepsTheRun() {
    Fixture f("[Options]\nEditorQuery=2\nReviewChanges=1\n[FileView]\nWindowSize=10,10,700,560\n");
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    v->DISPLAYDLGPROC(ids::CmdFvReplace);
    FindReplaceDialog* d = v->OpenDialog();
    auto* review = static_cast<QCheckBox*>(d->Control(ids::CtlReviewChanges));
    auto* confirm = static_cast<QCheckBox*>(d->Control(ids::CtlConfirmEverySave));
    QVERIFY(review->isChecked());
    QVERIFY(!confirm->isEnabled());
    QCOMPARE(review->text(), QStringLiteral("Re&view changes first"));
    review->setChecked(false);
    QVERIFY(confirm->isEnabled());
    QVERIFY(!f.Main->App->AppSettings().ReviewChanges);
    QVERIFY(f.Main->App->SaveSettings());
    QFile ini(f.Main->IniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("ReviewChanges=0"));

    confirm->setChecked(false);
    static_cast<QComboBox*>(d->Control(ids::CtlReplaceWith))->setEditText(QStringLiteral("pin"));
    f.Script.Answers = {ids::IdYes};
    static_cast<QPushButton*>(d->Control(ids::CtlReplaceAllFiles))->click();
    QVERIFY(!v->findChild<ReviewWindow*>());
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    QCOMPARE(f.Script.Boxes[0].Request.Text, QStringLiteral("Save all files?"));
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a pin\n"));
}

// F1 gives help on the pane with the focus; Shift+F1 and a click give help on the button
// clicked, which does not act; Esc leaves help mode without closing the window.
void ReviewTest::HelpOnWhatHasTheFocus() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    ReviewWindow* w = OpenReview(v, QStringLiteral("needle"), QStringLiteral("pin"));
    QVERIFY(w);
    QTRY_VERIFY(!w->Computing());
    // The help window goes, and the review has the keyboard again.
    const auto helpShown = [w] {
        const unsigned context = ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0;
        WinHelp(w, HelpCommand::Quit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();  // the platform's word that the help window went
        QApplication::setActiveWindow(w);
        return context;
    };
    const struct {
        QWidget* Focus;
        int Context;
    } panes[] = {{w->FilesPane(), ids::CtlRvFiles}, {w->LinesPane(), ids::CtlRvLines}};
    for (const auto& pane : panes) {
        pane.Focus->setFocus();
        Key(w, Qt::Key_F1);
        QTRY_VERIFY(ActiveHelpWindow());
        QCOMPARE(helpShown(), unsigned(pane.Context));
    }
    w->FilesPane()->setFocus();
    Key(w, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(f.Main->App->HelpMode());
    QTest::mouseClick(w->Control(ids::CmdRvReplace), Qt::LeftButton);
    QVERIFY(ActiveHelpWindow());
    QCOMPARE(helpShown(), unsigned(ids::CmdRvReplace));
    QVERIFY(w->isVisible());
    QCOMPARE(f.Contents(QStringLiteral("a.txt")), QByteArray("a needle\n"));
    Key(w, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(f.Main->App->HelpMode());
    Key(w, Qt::Key_Escape);
    QVERIFY(!f.Main->App->HelpMode());
    QVERIFY(w->isVisible());
}

QTEST_MAIN(ReviewTest)
#include "review_test.moc"
