// FileView's Find and Replace dialogs over EditView: their controls and states, the menu while
// one is open, the passes of Find Next, Replace and Replace All with their questions and
// closing messages on texts whose characters take several bytes, F3, the histories, and what
// stays from one FileView to the next.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include "fileview/findreplacedialog.h"
#include "fileview_support.h"
#include "platform/qt/help.h"

namespace {

enum Option { Word = 1, Case = 2, Regular = 4, Up = 8 };

struct ButtonText {
    int Id;
    const char* Text;
};

QComboBox* Box(FindReplaceDialog* d, int id) {
    return static_cast<QComboBox*>(d->Control(id));
}

QAbstractButton* Button(FindReplaceDialog* d, int id) {
    return static_cast<QAbstractButton*>(d->Control(id));
}

// Opens the Find (156) or Replace (158) dialog with the caret at shown offset caret.
FindReplaceDialog* OpenDialog(FileView* v, int command, int caret) {
    v->EditViewPane()->PlaceCaret(std::size_t(caret));
    v->DISPLAYDLGPROC(command);
    return v->OpenDialog();
}

// Fills the dialog's texts and options.
void Fill(FindReplaceDialog* d, const QString& find, int options, const QString& replace = {}) {
    Box(d, ids::CtlFindWhat)->setEditText(find);
    if (d->IsReplace()) Box(d, ids::CtlReplaceWith)->setEditText(replace);
    Button(d, ids::CtlWholeWord)->setChecked(options & Word);
    Button(d, ids::CtlMatchCase)->setChecked(options & Case);
    Button(d, d->IsReplace() ? ids::CtlReplaceRegular : ids::CtlFindWildCard)
        ->setChecked(options & Regular);
    if (!d->IsReplace())
        Button(d, options & Up ? ids::CtlDirectionUp : ids::CtlDirectionDown)->setChecked(true);
}

QStringList History(FindReplaceDialog* d, int id) {
    QStringList items;
    for (int i = 0; i < Box(d, id)->count(); ++i) items << Box(d, id)->itemText(i);
    return items;
}

// Closes the dialog as Cancel does and gives FileView and EditView the focus again.
void CloseDialog(FileView* v, FindReplaceDialog* d) {
    d->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setActiveWindow(v);
    v->EditViewPane()->setFocus();
    QApplication::processEvents();
}

bool MenuEnabled(FileView* v, int id) {
    emit v->Popup(FileView::EditPopup)->aboutToShow();
    const bool enabled = v->MenuItem(id)->isEnabled();
    emit v->Popup(FileView::EditPopup)->aboutToHide();
    return enabled;
}

const QString kNotFound = QStringLiteral("Text '%1' not found!\t");
const QString kEndReached = QStringLiteral("End of file reached.\nStart from beginning of file?");
const QString kTopReached = QStringLiteral("Beginning of file reached.\nStart from end of file?");
const QString kFindComplete = QStringLiteral("Find complete!\t");
const QString kReplaceComplete = QStringLiteral("Replace complete!\t");

}  // namespace

class FindReplaceDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void DialogsControlsAndMenu();
    void FindNextPasses_data();
    void FindNextPasses();
    void ReplacePasses_data();
    void ReplacePasses();
    void ReplaceKeepsTheFileForm();
    void FindAgain();
    void FindAgainWithTheSearchsOptions();
    void DialogsKeepTheHitInSight_data();
    void DialogsKeepTheHitInSight();
    void HistoriesAndWhatStays();
};

// Each dialog with every control, as it opens; the menu grays Find, Find Next and Replace
// while one is open; Help opens the dialog's topic; a read-only text offers no Replace.
void FindReplaceDialogTest::DialogsControlsAndMenu() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"), TextRegular);
    QVERIFY(v);
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvFind, 0);
    QVERIFY(d && d->isVisible() && !d->isModal());
    QCOMPARE(d->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(v->HelpContext(), unsigned(ids::CmdFvFind));
    const ButtonText find[] = {{ids::CtlWholeWord, "Match &Whole Word Only"},
                               {ids::CtlMatchCase, "Match &Case"},
                               {ids::CtlFindWildCard, "Match W&ild Card"},
                               {ids::CtlDirectionUp, "&Up"},
                               {ids::CtlDirectionDown, "&Down"},
                               {ids::IdOk, "&Find Next"},
                               {ids::IdCancel, "Cancel"},
                               {ids::CtlBrowseHelp, "&Help"}};
    for (const ButtonText& c : find) QCOMPARE(Button(d, c.Id)->text(), QString::fromLatin1(c.Text));
    QVERIFY(d->Control(ids::CtlDirection));
    QVERIFY(d->Control(ids::CtlFindWhatField)->isHidden());
    QVERIFY(!d->Control(ids::CtlReplaceWith) && !d->Control(ids::CtlReplaceAll));
    // The last search's text, Down, the options off, the wild-card box as the main window's.
    QCOMPARE(Box(d, ids::CtlFindWhat)->currentText(), QStringLiteral("needle"));
    QVERIFY(Button(d, ids::CtlDirectionDown)->isChecked());
    QVERIFY(!Button(d, ids::CtlWholeWord)->isChecked() &&
            !Button(d, ids::CtlMatchCase)->isChecked());
    QVERIFY(Button(d, ids::CtlFindWildCard)->isChecked());
    // Find Next only with a text to find.
    Box(d, ids::CtlFindWhat)->setEditText(QString());
    QVERIFY(!Button(d, ids::IdOk)->isEnabled());
    Box(d, ids::CtlFindWhat)->setEditText(QStringLiteral("x"));
    QVERIFY(Button(d, ids::IdOk)->isEnabled());
    QCOMPARE(static_cast<QLineEdit*>(d->Control(ids::CtlFindWhatField))->text(),
             QStringLiteral("x"));
    for (int id : {ids::CmdFvFind, ids::CmdFvFindNext, ids::CmdFvReplace})
        QVERIFY(!MenuEnabled(v, id));
    // A second Find or Replace opens nothing new.
    v->DISPLAYDLGPROC(ids::CmdFvReplace);
    QCOMPARE(v->OpenDialog(), d);
    WinHelp(v, HelpCommand::Quit);
    Button(d, ids::CtlBrowseHelp)->click();
    QVERIFY(ActiveHelpWindow());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CmdFvFind));
    // The dialog's own topic, not the paragraph of the Edit menu that names the command.
    QCOMPARE(ActiveHelpWindow()->CurrentTopicTitle(), QStringLiteral("Find and Replace dialogs"));
    WinHelp(v, HelpCommand::Quit);
    QPointer<FindReplaceDialog> open = d;
    Button(d, ids::IdCancel)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!open && !v->OpenDialog());
    for (int id : {ids::CmdFvFind, ids::CmdFvFindNext, ids::CmdFvReplace})
        QVERIFY(MenuEnabled(v, id));

    d = OpenDialog(v, ids::CmdFvReplace, 0);
    QVERIFY(d && d->IsReplace());
    QCOMPARE(d->windowTitle(), QStringLiteral("Replace"));
    QCOMPARE(v->HelpContext(), unsigned(ids::CmdFvReplace));
    const ButtonText replace[] = {{ids::CtlWholeWord, "Match &Whole Word"},
                                  {ids::CtlMatchCase, "Match &Case"},
                                  {ids::CtlReplaceRegular, "Match Re&gular Expression"},
                                  {ids::CtlConfirmEverySave, "Confirm Every File &Save"},
                                  {ids::IdOk, "&Find Next"},
                                  {ids::CtlReplaceOne, "&Replace"},
                                  {ids::CtlReplaceAll, "Replace &All"},
                                  {ids::CtlReplaceAllFiles, "R&eplace All Files"},
                                  {ids::IdCancel, "Cancel"},
                                  {ids::CtlBrowseHelp, "&Help"}};
    for (const ButtonText& c : replace)
        QCOMPARE(Button(d, c.Id)->text(), QString::fromLatin1(c.Text));
    QVERIFY(d->Control(ids::CtlFindWhatField)->isHidden());
    QVERIFY(d->Control(ids::CtlReplaceWithField)->isHidden());
    QVERIFY(!d->Control(ids::CtlDirectionUp));
    QVERIFY(d->ConfirmEverySave());
    QCOMPARE(static_cast<QLabel*>(d->Control(ids::CtlReplaceStatus))->text(),
             QStringLiteral("For help, press F1"));
    d->reject();
    CloseAndWait(v);

    // A read-only text is searched, not replaced in.
    f.Write(QStringLiteral("nul.txt"), QByteArray("a needle\0\n", 10));
    v = f.SearchAndOpen(QStringLiteral("nul.txt"), QStringLiteral("needle"));
    QVERIFY(v && v->EditViewPane()->isReadOnly());
    QVERIFY(!MenuEnabled(v, ids::CmdFvReplace));
    QVERIFY(!OpenDialog(v, ids::CmdFvReplace, 0));
    QVERIFY(OpenDialog(v, ids::CmdFvFind, 0));
}

void FindReplaceDialogTest::FindNextPasses_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("caret");  // where the dialog opens, in characters shown
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("options");
    QTest::addColumn<QList<int>>("answers");  // to the questions, in order
    // What each press gives: the start of the hit selected (in characters shown); -1 for a
    // pass that ended, -2 for a miss that keeps the dialog, the caret at the next of carets.
    QTest::addColumn<QList<int>>("hits");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QList<int>>("carets");
    const QList<int> none;
    QTest::newRow("the last character") << QByteArray("abc") << 0 << QStringLiteral("c") << 0
                                        << none << QList<int>{2} << QStringList() << none;
    QTest::newRow("whole word") << QByteArray("foobar foo") << 0 << QStringLiteral("foo")
                                << int(Word) << none << QList<int>{7} << QStringList() << none;
    QTest::newRow("whole word after a byte above 127")
        << QByteArray(
               "x\xE9"
               "foo foox")
        << 0 << QStringLiteral("foo") << int(Word) << none << QList<int>{2} << QStringList()
        << none;
    QTest::newRow("after characters of several bytes")
        << QByteArray("\xC3\xA9 \xF0\x9F\x98\x80 Needle \xE2\x82\xAC needle") << 0
        << QStringLiteral("needle") << int(Case) << none << QList<int>{14} << QStringList() << none;
    QTest::newRow("nothing from the top: not found, no question")
        << QByteArray("abc") << 0 << QStringLiteral("zzz") << 0 << none << QList<int>{-1}
        << QStringList{kNotFound.arg(QStringLiteral("zzz"))} << QList<int>{0};
    const QByteArray fifty = QByteArray(10, '.') + "hit" + QByteArray(57, '.') + "hit" +
                             QByteArray(10, '.');  // hits at 10 and 70
    QTest::newRow("wraps once and completes where it began")
        << fifty << 50 << QStringLiteral("hit") << 0 << QList<int>{ids::IdYes}
        << QList<int>{70, 10, -1} << QStringList{kEndReached, kFindComplete} << QList<int>{50};
    const QByteArray early = QByteArray(10, '.') + "hit" + QByteArray(7, '.') + "hit" +
                             QByteArray(77, '.');  // hits at 10 and 20, none after 50
    QTest::newRow("a wrapped pass that saw every hit is complete")
        << early << 50 << QStringLiteral("hit") << 0 << QList<int>{ids::IdYes}
        << QList<int>{10, 20, -1} << QStringList{kEndReached, kFindComplete} << QList<int>{50};
    QTest::newRow("No to the wrap keeps the dialog")
        << fifty << 50 << QStringLiteral("hit") << 0 << QList<int>{ids::IdNo} << QList<int>{70, -2}
        << QStringList{kEndReached} << QList<int>{70};
    QTest::newRow("up") << QByteArray("xxab ab") << 4 << QStringLiteral("ab") << int(Up) << none
                        << QList<int>{2} << QStringList() << none;
    QTest::newRow("up, wrapping to the end")
        << QByteArray("ab xx") << 2 << QStringLiteral("xx") << int(Up) << QList<int>{ids::IdYes}
        << QList<int>{3} << QStringList{kTopReached} << none;
    QTest::newRow("up, regular") << QByteArray("bat but bit") << 11 << QStringLiteral("b[aeiou]*t")
                                 << int(Up | Regular) << none << QList<int>{8, 4} << QStringList()
                                 << none;
}

// Find Next from the dialog: each press selects the next hit in the direction chosen, asks
// before it wraps, and ends the pass with its message, the dialog closed.
void FindReplaceDialogTest::FindNextPasses() {
    QFETCH(QByteArray, file);
    QFETCH(int, caret);
    QFETCH(QString, find);
    QFETCH(int, options);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, hits);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, carets);
    Fixture f;
    f.Write(QStringLiteral("a.txt"), file);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QString());
    QVERIFY(v);
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvFind, caret);
    QVERIFY(d);
    Fill(d, find, options);
    f.Script.Answers = {answers.begin(), answers.end()};
    QPointer<FindReplaceDialog> open = d;
    for (int hit : hits) {
        QVERIFY(open);
        Button(d, ids::IdOk)->click();
        // Out of the way of the hit it selected.
        QVERIFY(!d->isVisible() ||
                !d->frameGeometry().intersects(v->EditViewPane()->SelectionOnScreen()));
        if (hit < 0) {
            QCOMPARE(d->isVisible(), hit == -2);
            QVERIFY(!v->EditViewPane()->textCursor().hasSelection());
            QCOMPARE(SelectionStart(v), carets.takeFirst());
            QCOMPARE(v->HelpContext(), hit == -2 ? unsigned(ids::CmdFvFind) : 0u);
            break;
        }
        QCOMPARE(SelectionStart(v), hit);
        QCOMPARE(Selected(v).size(), options & Regular ? 3 : find.size());
        QCOMPARE(v->State().KeptSelStart, std::size_t(hit));
    }
    QStringList shown;
    for (const AnswerScript::Shown& box : f.Script.Boxes) {
        shown << box.Request.Text;
        QCOMPARE(box.Request.Icon, BoxIcon::Exclamation);
    }
    QCOMPARE(shown, boxes);
    QVERIFY(!v->State().Modified);
}

void FindReplaceDialogTest::ReplacePasses_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QList<int>>("presses");  // 1 Find Next, 1024 Replace, 1025 Replace All
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");  // -1: the hit shown is selected and the dialog open
    QTest::addColumn<QString>("message");
    QTest::newRow("a replace text holding the find text")
        << QByteArray("aaa") << 0 << QStringLiteral("a") << QStringLiteral("aa")
        << QList<int>{ids::CtlReplaceAll} << QStringLiteral("aaaaaa") << 0 << kReplaceComplete;
    QTest::newRow("from the middle, wrapping without asking")
        << QByteArray("x a x a") << 4 << QStringLiteral("a") << QStringLiteral("ab")
        << QList<int>{ids::CtlReplaceAll} << QStringLiteral("x ab x ab") << 7 << kReplaceComplete;
    QTest::newRow("nothing to replace")
        << QByteArray("abc") << 0 << QStringLiteral("z") << QStringLiteral("y")
        << QList<int>{ids::CtlReplaceAll} << QStringLiteral("abc") << 0
        << kNotFound.arg(QStringLiteral("z"));
    QTest::newRow("one at a time after characters of several bytes")
        << QByteArray("\xC3\xA9 one \xF0\x9F\x98\x80 one one") << 0 << QStringLiteral("one")
        << QStringLiteral("\u20AC") << QList<int>{ids::IdOk, ids::CtlReplaceOne, ids::CtlReplaceOne}
        << QString::fromUtf8("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x82\xAC one") << -1
        << QString();
}

// Replace replaces the hit shown and shows the next; Replace All replaces from the caret to
// the end and from the start to the caret; one Undo takes a press back.
void FindReplaceDialogTest::ReplacePasses() {
    QFETCH(QByteArray, file);
    QFETCH(int, caret);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QList<int>, presses);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    QFETCH(QString, message);
    Fixture f;
    f.Write(QStringLiteral("a.txt"), file);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QString());
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    const QString before = edit->toPlainText();
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvReplace, caret);
    QVERIFY(d);
    Fill(d, find, 0, replace);
    for (int press : presses) Button(d, press)->click();
    QCOMPARE(edit->toPlainText(), after);
    QCOMPARE(v->State().Modified, after != before);
    if (caretAfter < 0) {
        QVERIFY(d->isVisible());
        QCOMPARE(Selected(v), find);
        QCOMPARE(f.Script.Boxes.size(), std::size_t(0));
        Button(d, ids::IdCancel)->click();
        QCOMPARE(v->State().KeptSelStart, std::size_t(SelectionStart(v)));
    } else {
        QVERIFY(!d->isVisible());
        QCOMPARE(SelectionStart(v), caretAfter);
        QCOMPARE(f.Script.LastText(), message);
        QCOMPARE(v->HelpContext(), 0u);
    }
    if (after == before) return;
    v->DISPLAYDLGPROC(ids::CmdFvUndo);
    if (caretAfter >= 0) QCOMPARE(edit->toPlainText(), before);
}

// Replacing writes the file's own encoding and line ends; a replace text the file's encoding
// lacks is refused with nothing changed.
void FindReplaceDialogTest::ReplaceKeepsTheFileForm() {
    Fixture f;
    f.Write(QStringLiteral("crlf.txt"), "caf\xC3\xA9 x\r\nx\r\n");
    f.Write(QStringLiteral("latin.txt"), "caf\xE9 x\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("crlf.txt"), QString());
    QVERIFY(v);
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvReplace, 0);
    Fill(d, QStringLiteral("x"), 0, QStringLiteral("\u00FC\u20AC"));
    Button(d, ids::CtlReplaceAll)->click();
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QFile crlf(f.Path(QStringLiteral("crlf.txt")));
    QVERIFY(crlf.open(QIODevice::ReadOnly));
    QCOMPARE(crlf.readAll(),
             QByteArray("caf\xC3\xA9 \xC3\xBC\xE2\x82\xAC\r\n\xC3\xBC\xE2\x82\xAC\r\n"));
    CloseAndWait(v);

    v = f.Open(QStringLiteral("latin.txt"));
    d = OpenDialog(v, ids::CmdFvReplace, 0);
    Fill(d, QStringLiteral("x"), 0, QStringLiteral("\u2192"));
    Button(d, ids::CtlReplaceAll)->click();
    QCOMPARE(f.Script.LastText(),
             QStringLiteral("Text '\u2192' cannot be written in windows-1252, the encoding of "
                            "this file: it has no '\u2192' (U+2192)."));
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("caf\u00E9 x\n"));
    QVERIFY(!v->State().Modified);
    QVERIFY(d->isVisible());
}

// F3 searches again for the last text with the last options, without a dialog; it does
// nothing without a text, or while a dialog is open.
void FindReplaceDialogTest::FindAgain() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "\xC3\xA9 needle one needle two needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QString());
    QVERIFY(v);
    v->EditViewPane()->setFocus();
    Press(v, Qt::Key_F3);
    QVERIFY(f.Script.Boxes.empty());
    QVERIFY(!v->EditViewPane()->textCursor().hasSelection());
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvFind, 0);
    Fill(d, QStringLiteral("needle"), 0);
    Button(d, ids::IdOk)->click();
    QCOMPARE(SelectionStart(v), 2);
    v->DISPLAYDLGPROC(ids::CmdFvFindNext, ids::NotifyAccelerator);  // refused while it is open
    QCOMPARE(SelectionStart(v), 2);
    CloseDialog(v, d);
    Press(v, Qt::Key_F3);
    QCOMPARE(SelectionStart(v), 13);
    QCOMPARE(v->State().KeptSelStart, std::size_t(13));
    Press(v, Qt::Key_F3);
    QCOMPARE(SelectionStart(v), 24);
    Press(v, Qt::Key_F3);
    QCOMPARE(f.Script.LastText(), QStringLiteral("Text 'needle' was not found.\t"));
    // The direction last used holds: up.
    d = OpenDialog(v, ids::CmdFvFind, 30);
    Fill(d, QStringLiteral("needle"), Up);
    Button(d, ids::IdOk)->click();
    QCOMPARE(SelectionStart(v), 24);
    CloseDialog(v, d);
    Press(v, Qt::Key_F3);
    QCOMPARE(SelectionStart(v), 13);
}

// F3 before any dialog searches as the search did: the pattern "n??dle" of a Regular search is
// a pattern, and Case and Word hold, so F3 goes to the next occurrence LineView lists.
void FindReplaceDialogTest::FindAgainWithTheSearchsOptions() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "noodle\nNeedle\nneedles\nneedle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("n??dle"),
                                  TextRegular | TextCase | TextWord);
    QVERIFY(v);
    QCOMPARE(v->LineViewPane()->count(), 2);
    v->EditViewPane()->setFocus();
    v->EditViewPane()->PlaceCaret(0);
    Press(v, Qt::Key_F3);
    QCOMPARE(Selected(v), QStringLiteral("noodle"));
    Press(v, Qt::Key_F3);
    QVERIFY(f.Script.Boxes.empty());
    QCOMPARE(SelectionStart(v), 22);  // needle, passing Needle and needles
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvFind, 0);
    QVERIFY(Button(d, ids::CtlFindWildCard)->isChecked());
    QVERIFY(Button(d, ids::CtlMatchCase)->isChecked() && Button(d, ids::CtlWholeWord)->isChecked());
    d->reject();
}

void FindReplaceDialogTest::DialogsKeepTheHitInSight_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("top");     // of FileView on the screen, as a share of its height
    QTest::addColumn<bool>("atTop");  // the dialog keeps the press's place at the top
    for (const int command : {int(ids::CmdFvFind), int(ids::CmdFvReplace)}) {
        const char* name = command == ids::CmdFvFind ? "Find" : "Replace";
        QTest::addRow("%s, FileView at the top of the screen", name) << command << 0 << false;
        QTest::addRow("%s, FileView low on the screen", name) << command << 55 << true;
    }
}

// The dialogs stand where the rule puts them (over FileView when they open, at the top of the
// screen after a press) unless that would hide the occurrence just selected: then below or
// above it, wholly on the screen. (With FileView at the top of the screen the Replace dialog
// hid eight lines, the hit among them.)
void FindReplaceDialogTest::DialogsKeepTheHitInSight() {
    QFETCH(int, command);
    QFETCH(int, top);
    QFETCH(bool, atTop);
    Fixture f;
    QByteArray text;
    for (int i = 0; i < 200; ++i)  // the hits stand in the middle of their lines, under the dialog
        text += i % 20 == 10 ? QByteArray(30, ' ') + "needle here\n" : "filler line\n";
    f.Write(QStringLiteral("a.txt"), text);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    const QRect screen = v->screen()->availableGeometry();
    v->setGeometry(screen.left() + 10, screen.top() + screen.height() * top / 100, 600,
                   screen.height() * 4 / 10);
    QApplication::processEvents();
    FindReplaceDialog* d = OpenDialog(v, command, 0);
    QVERIFY(d);
    const auto inSight = [&] {
        const QRect hit = v->EditViewPane()->SelectionOnScreen();
        return !hit.isEmpty() && !d->frameGeometry().intersects(hit) &&
               screen.contains(d->frameGeometry());
    };
    Fill(d, QStringLiteral("needle"), 0, QStringLiteral("pin"));
    // On a display the window manager moves the frame a moment later.
    for (int press = 0; press < 3; ++press) {
        Button(d, ids::IdOk)->click();
        QTRY_VERIFY2(inSight(), qPrintable(QStringLiteral("press %1").arg(press)));
        if (atTop) QTRY_COMPARE(d->frameGeometry().top(), 1);
    }
    if (command == ids::CmdFvReplace) {
        Button(d, ids::CtlReplaceOne)->click();
        QTRY_VERIFY(inSight());
    }
    d->reject();
}

// The histories keep the last eight texts, newest first, a text once whatever its ASCII case;
// they last while FileView does. The options and histories start afresh with each FileView from
// its search's options; the replace text stays.
void FindReplaceDialogTest::HistoriesAndWhatStays() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "abc\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("abc"));
    QVERIFY(v);
    FindReplaceDialog* d = OpenDialog(v, ids::CmdFvReplace, 0);
    QStringList pressed;
    for (int i = 1; i <= 9; ++i) {
        Fill(d, QStringLiteral("t%1").arg(i), 0, QStringLiteral("r%1").arg(i));
        Button(d, ids::IdOk)->click();  // not found: the pass ends and the dialog closes
        d = OpenDialog(v, ids::CmdFvReplace, 0);
        pressed.prepend(QStringLiteral("t%1").arg(i));
    }
    pressed.removeLast();
    QCOMPARE(History(d, ids::CtlFindWhat), pressed);
    QVERIFY(History(d, ids::CtlReplaceWith).isEmpty());  // Find Next keeps no replace text
    Fill(d, QStringLiteral("abc"), 0, QStringLiteral("xyz"));
    Button(d, ids::CtlReplaceAll)->click();
    d = OpenDialog(v, ids::CmdFvReplace, 0);
    QCOMPARE(History(d, ids::CtlFindWhat).first(), QStringLiteral("abc"));
    QCOMPARE(History(d, ids::CtlReplaceWith), QStringList{QStringLiteral("xyz")});
    Fill(d, QStringLiteral("ABC"), 0, QStringLiteral("XYZ"));
    Button(d, ids::CtlReplaceAll)->click();
    d = OpenDialog(v, ids::CmdFvFind, 0);
    QCOMPARE(History(d, ids::CtlFindWhat).mid(0, 2),
             (QStringList{QStringLiteral("abc"), QStringLiteral("t9")}));
    QCOMPARE(History(d, ids::CtlFindWhat).size(), 8);
    Fill(d, QStringLiteral("abc"), Word | Case | Regular | Up);
    Button(d, ids::IdOk)->click();
    d->reject();
    d = OpenDialog(v, ids::CmdFvFind, 0);
    QVERIFY(Button(d, ids::CtlWholeWord)->isChecked() && Button(d, ids::CtlMatchCase)->isChecked());
    QVERIFY(Button(d, ids::CtlDirectionUp)->isChecked());
    QVERIFY(!Button(d, ids::CtlFindWildCard)->isChecked());  // the main window's option
    CloseAndWait(v);

    f.Write(QStringLiteral("a.txt"), "def\n");
    v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("def"));
    d = OpenDialog(v, ids::CmdFvFind, 0);
    QCOMPARE(Box(d, ids::CtlFindWhat)->currentText(), QStringLiteral("def"));
    QVERIFY(History(d, ids::CtlFindWhat).isEmpty());
    QVERIFY(!Button(d, ids::CtlWholeWord)->isChecked() &&
            !Button(d, ids::CtlMatchCase)->isChecked());
    QVERIFY(Button(d, ids::CtlDirectionDown)->isChecked());
    d->reject();
    d = OpenDialog(v, ids::CmdFvReplace, 0);
    QCOMPARE(Box(d, ids::CtlReplaceWith)->currentText(), QStringLiteral("XYZ"));
    QVERIFY(!f.Main->App->FindReplace().RegularMode);  // the second search's
}

QTEST_MAIN(FindReplaceDialogTest)
#include "findreplacedialog_test.moc"
