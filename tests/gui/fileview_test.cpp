// FileView: opening a found file under each asking policy and viewer, the Line List with its
// item data, the found text selected in EditView after multibyte characters, tabs and CR LF
// line ends, the excerpt of a large file, closing with and without changes, the splitter, the
// status fields, help, minimising, files that changed or hold odd bytes, and screenshots.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QScreen>
#include <QtTest>

#include "base/limits.h"
#include "dialogs/fileviewdialogs.h"
#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/lineview.h"
#include "fileview_support.h"
#include "gui_support.h"
#include "platform/filefaults.h"
#include "platform/qt/help.h"
#include "platform/qt/keystate.h"
#include "platform/qt/launch.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "search/criteria.h"
#include "support/child_process.h"
#include "support/env_scope.h"
#include "ui/commands.h"
#include "vaskor_ids.h"

namespace {

// The file's bytes as EditView shows them, decoded independently of Vaskor's codec.
QString Shown(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) text = QString::fromLatin1(bytes);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class FileViewTest : public QObject {
    Q_OBJECT
  private slots:
    void KeptSizesFitTheScreen();
    void OpensUnderEachPolicyAndViewer_data();
    void OpensUnderEachPolicyAndViewer();
    void DisabledEntryAndSecondOpen();
    void LineListAndItemData();
    void FoundTextSelected_data();
    void FoundTextSelected();
    void WholeFileReadOnce();
    void EmptySearchTextPutsCaretAtStart();
    void ExcerptFirstLineAndCount();
    void ExcerptOfAMarkedFile();
    void ClosingAsksAboutChanges();
    void SplitterAfterResize();
    void StatusFields();
    void TabColumns();
    void EntryTexts();
    void MenuStatesAndKeys();
    void NoTwoMenuItemsShowOneKey();
    void ExcerptOffersNoChanges();
    void ToolbarButtonsNameTheirCommands();
    void EditorLimit();
    void TabsAndContextSizeDialogs();
    void HelpAndHelpMode();
    void EveryContextHasATopic();
    void MinimisingMinimisesTheApplication();
    void ChangedAndOddFiles();
    void UnreadableFile();
    void OpenInEditorAtTheLine();
};

void FileViewTest::OpensUnderEachPolicyAndViewer_data() {
    QTest::addColumn<QByteArray>("options");  // the [Options] lines of the settings
    QTest::addColumn<int>("size");            // bytes of the file opened
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("asked");  // the FileView Settings dialog came first
    QTest::addColumn<QStringList>("started");
    const QStringList none;
    const int fits = 61439, tooLarge = 61440;
    QTest::newRow("every time, double click")
        << QByteArray("EditorQuery=0\n") << 100 << int(OpenBy::DoubleClick) << true << none;
    QTest::newRow("too large only, 61439 bytes, Enter")
        << QByteArray("EditorQuery=1\n") << fits << int(OpenBy::Enter) << false << none;
    QTest::newRow("too large only, 61440 bytes, F4")
        << QByteArray("EditorQuery=1\n") << tooLarge << int(OpenBy::F4) << true << none;
    QTest::newRow("never, Notepad")
        << QByteArray("EditorQuery=2\nEditor=2,notepad.exe\n") << 100 << int(OpenBy::F4) << false
        << QStringList{QStringLiteral("edit"), QStringLiteral("--text"), QStringLiteral("FILE")};
    QTest::newRow("never, associated program kept from an earlier file")
        << QByteArray("EditorQuery=2\nEditor=1,viewer.desktop\n") << 100 << int(OpenBy::Enter)
        << false << QStringList{QStringLiteral("view"), QStringLiteral("FILE")};
    QTest::newRow("every time, associated program looked up for this file")
        << QByteArray("EditorQuery=0\nEditor=1,gone.desktop\n") << tooLarge
        << int(OpenBy::DoubleClick) << true
        << QStringList{QStringLiteral("edit"), QStringLiteral("--text"), QStringLiteral("FILE")};
    QTest::newRow("never, the desktop's text editor")
        << QByteArray("EditorQuery=2\nEditor=2,\n") << 100 << int(OpenBy::F4) << false
        << QStringList{QStringLiteral("edit"), QStringLiteral("--text"), QStringLiteral("FILE")};
    QTest::newRow("never, any other editor")
        << QByteArray("EditorQuery=2\nEditor=3,/opt/myeditor\n") << 100 << int(OpenBy::DoubleClick)
        << false << QStringList{QStringLiteral("/opt/myeditor"), QStringLiteral("FILE")};
    QTest::newRow("never, an editor command line")
        << QByteArray("EditorQuery=2\nEditor=3,\"/opt/my editor\" --new %f\n") << 100
        << int(OpenBy::DoubleClick) << false
        << QStringList{QStringLiteral("/opt/my editor"), QStringLiteral("--new"),
                       QStringLiteral("FILE")};
}

// Whatever the viewer, FileView opens with the Line List; the built-in editor also shows the
// text, any other viewer is started on the file's full path in its directory, never through a
// shell.
void FileViewTest::OpensUnderEachPolicyAndViewer() {
    QFETCH(QByteArray, options);
    QFETCH(int, size);
    QFETCH(int, how);
    QFETCH(bool, asked);
    QFETCH(QStringList, started);
    QTemporaryDir share;
    QDir().mkpath(share.filePath(QStringLiteral("applications")));
    QFile view(share.filePath(QStringLiteral("applications/viewer.desktop")));
    QVERIFY(view.open(QIODevice::WriteOnly));
    view.write("[Desktop Entry]\nExec=view %f\n");
    view.close();
    QFile edit(share.filePath(QStringLiteral("applications/textedit.desktop")));
    QVERIFY(edit.open(QIODevice::WriteOnly));
    edit.write("[Desktop Entry]\nExec=edit --text %U\n");
    edit.close();
    EnvScope home("XDG_DATA_HOME", share.path().toLocal8Bit().constData());
    // The desktop's own directories stay: they hold the MIME database.
    const QByteArray dataDirs = share.path().toLocal8Bit() + ":/usr/local/share:/usr/share";
    EnvScope dirs("XDG_DATA_DIRS", dataDirs.constData());

    Fixture f("[Options]\n" + options + "[FileView]\nWindowSize=10,10,700,560\n");
    f.Launches.DefaultApplications[QStringLiteral("text/plain")] = "textedit.desktop";
    QByteArray bytes = "a needle\n";
    bytes += QByteArray(size - bytes.size() - 1, 'x') + '\n';
    f.Write(QStringLiteral("the file.txt"), bytes);
    f.Search(QStringLiteral("needle"));
    FileView* v = f.Open(QStringLiteral("the file.txt"), OpenBy(how));
    QVERIFY(v);
    QCOMPARE(f.Script.DialogTitles.contains(QStringLiteral("FileView Settings")), asked);
    QCOMPARE(v->windowTitle(), QStringLiteral("Vaskor - File View - the file.txt"));
    QCOMPARE(v->LineViewPane()->count(), 1);
    QCOMPARE(f.Main->App->CurrentWindow(), v);
    QCOMPARE(v->EditViewPane() != nullptr, started.isEmpty());
    if (started.isEmpty()) {
        QVERIFY(f.Launches.Started.empty());
        QCOMPARE(v->EditViewPane()->isReadOnly(), size >= 61440);
        QCOMPARE(Selected(v), QStringLiteral("needle"));
        return;
    }
    QVERIFY(v->Control(ids::CtlSplitter)->isHidden());
    // No caret, so no caret position.
    QCOMPARE(Field(v, ids::CtlFvCaretLine), QString());
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QString());
    const QString path = f.Path(QStringLiteral("the file.txt"));
    QCOMPARE(v->LineViewPane()->geometry().top(), v->State().ToolbarBottom);
    QCOMPARE(f.Launches.Started.size(), std::size_t(1));
    const ProgramStart& start = f.Launches.Started[0];
    QStringList argv = QStringList{start.Program} + start.Arguments;
    argv.replaceInStrings(path, QStringLiteral("FILE"));
    QCOMPARE(argv, started);
    QCOMPARE(start.WorkingDirectory, f.Files.path());
    // Double clicks in the Line List do nothing without EditView.
    ChooseRow(v, 0);
    QVERIFY(!v->State().FileLoaded);
}

void FileViewTest::DisabledEntryAndSecondOpen() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    f.Write(QStringLiteral("b.txt"), "needle\n");
    f.Search(QStringLiteral("needle"));
    FileInfoListBox* list = f.Window().FileInfoListControl();
    list->SetEntryDisabled(f.Row(QStringLiteral("a.txt")), true);
    QVERIFY(!f.Open(QStringLiteral("a.txt")));
    QCOMPARE(f.Script.LastText(), QStringLiteral("Selected file disabled."));
    QCOMPARE(f.Script.Boxes.back().Request.Icon, BoxIcon::Exclamation);
    FileView* first = f.Open(QStringLiteral("b.txt"));
    QVERIFY(first);
    // A second open while FileView exists brings it to the front and opens nothing else.
    list->SetEntryDisabled(f.Row(QStringLiteral("a.txt")), false);
    QCOMPARE(f.Open(QStringLiteral("a.txt"), OpenBy::F4), first);
    QCOMPARE(first->Opened().FileName, std::string("b.txt"));
    QCOMPARE(f.Window().findChildren<FileView*>().size(), 1);
    CloseAndWait(first);
    QVERIFY(!f.Main->App->HasFileView());
    QCOMPARE(f.Main->App->CurrentWindow(), &f.Window());
}

// One entry per occurrence: the line number, the line's text without its CR, and the item
// data in bytes of the file; far-right occurrences start with "*".
void FileViewTest::LineListAndItemData() {
    Fixture f;
    const QByteArray longLine = QByteArray(300, 'y') + "NEEDLE end\n";
    f.Write(QStringLiteral("a.txt"),
            "ab needle\r\nnone\r\n\tneedle needle\r\ncaf\xc3\xa9 needle\r\n" + longLine);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    LineView* lines = v->LineViewPane();
    const QStringList texts = {
        QStringLiteral(" 00001: ab needle"), QStringLiteral(" 00003: \tneedle needle"),
        QStringLiteral(" 00003: \tneedle needle"), QString::fromUtf8(" 00004: caf\xc3\xa9 needle"),
        QStringLiteral("*00005: ...NEEDLE end")};
    const LineListItem items[] = {{1, 3, 6}, {3, 1, 6}, {3, 8, 6}, {4, 6, 6}, {5, 300, 6}};
    QCOMPARE(lines->count(), texts.size());
    for (int row = 0; row < lines->count(); ++row) {
        QCOMPARE(lines->item(row)->text(), texts[row]);
        LineListItem item;
        QVERIFY(lines->Item(row, item));
        QCOMPARE(item.Line, items[row].Line);
        QCOMPARE(item.Column, items[row].Column);
        QCOMPARE(item.Length, items[row].Length);
    }
    QCOMPARE(lines->SelectedRow(), 0);
    QCOMPARE(v->State().MatchCount, 5);
    QCOMPARE(Field(v, ids::CtlFvMatchCount), QStringLiteral("  5"));
    QCOMPARE(Field(v, ids::CtlFvLinePosition), QStringLiteral("001"));
    lines->setFocus();
    Press(v, Qt::Key_Down);
    QCOMPARE(Field(v, ids::CtlFvLinePosition), QStringLiteral("2"));
    // Every listed occurrence is marked in the text.
    QCOMPARE(v->EditViewPane()->MarkCount(), 5);
    // Copy LineView to Clipboard: each line ended by CR LF.
    v->DISPLAYDLGPROC(ids::CmdFvCopyLineList);
    QCOMPARE(QApplication::clipboard()->text(), texts.join(QStringLiteral("\r\n")) + "\r\n");
}

void FileViewTest::FoundTextSelected_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::newRow("multibyte and tabs") << QByteArray(
                                               "\xc3\xa9\xc3\xa9 Needle\n\t\t\xe2\x82\xac needle\n"
                                               "\xf0\x9d\x84\x9e\tneedle \xc3\xa9 needle\n")
                                        << QStringLiteral("needle") << 0;
    QTest::newRow("CR LF") << QByteArray("one needle\r\n\r\ntwo\tneedle\r\nneedle")
                           << QStringLiteral("needle") << 0;
    QTest::newRow("Latin-1") << QByteArray("caf\xe9 needle\n\xe9\xe9\xe9needle\n")
                             << QStringLiteral("needle") << int(TextCase);
    QTest::newRow("whole words") << QByteArray("needles needle\n\xc3\xa9needle needle.\n")
                                 << QStringLiteral("needle") << int(TextWord);
    QTest::newRow("regular") << QByteArray("\xc3\xa9 nxxdle nabdle\n") << QStringLiteral("n??dle")
                             << int(TextRegular);
}

// F2 and a double click on an entry select exactly its occurrence in EditView, whatever
// characters of several bytes or tabs stand before it on its line.
void FileViewTest::FoundTextSelected() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, options);
    Fixture f;
    f.Write(QStringLiteral("a.txt"), bytes);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), text, options);
    QVERIFY(v);
    // Where each occurrence lies in the shown text, found without Vaskor's code.
    const QString shown = Shown(bytes);
    QList<int> expected;
    const QRegularExpression pattern(
        options & TextRegular ? QStringLiteral("n..dle")
        : options & TextWord  ? QStringLiteral("(?<![A-Za-z0-9])needle(?![A-Za-z0-9])")
                              : QStringLiteral("needle"),
        options & TextCase ? QRegularExpression::NoPatternOption
                           : QRegularExpression::CaseInsensitiveOption);
    for (auto it = pattern.globalMatch(shown); it.hasNext();)
        expected << int(it.next().capturedStart());
    QCOMPARE(v->LineViewPane()->count(), expected.size());
    QVERIFY(expected.size() >= 2);
    // F2 and Enter in LineView, by turns.
    LineView* lines = v->LineViewPane();
    lines->setFocus();
    for (int row = expected.size() - 1; row >= 0; --row) {
        lines->setCurrentRow(row);
        Press(v, row % 2 ? Qt::Key_F2 : Qt::Key_Return);
        QCOMPARE(SelectionStart(v), expected[row]);
        QCOMPARE(Selected(v), shown.mid(expected[row], 6));
    }
    // A double click on the last entry selects its occurrence again.
    ChooseRow(v, 0);
    DoubleClick(lines, lines->count() - 1);
    QCOMPARE(SelectionStart(v), expected.last());
}

// The whole file is read once: later choices only move the selection, and edits stay.
void FileViewTest::WholeFileReadOnce() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle one\nneedle two\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    QTextCursor c(edit->document());
    c.insertText(QString::fromUtf8("\xe2\x82\xac\t"));  // two characters before line 1's needle
    c.setPosition(19);                                  // right after line 2's needle
    c.insertText(QStringLiteral("XX"));                 // typed after an occurrence: not part of it
    edit->setTextCursor(c);
    f.Write(QStringLiteral("a.txt"), "changed on disk\n");
    ChooseRow(v, 1);
    QVERIFY(edit->toPlainText().endsWith(QStringLiteral("needleXX two\n")));
    QCOMPARE(Selected(v), QStringLiteral("needle"));
    QCOMPARE(edit->textCursor().block().blockNumber(), 1);
    ChooseRow(v, 0);
    QCOMPARE(SelectionStart(v), 2);
    QVERIFY(v->State().Modified);
}

void FileViewTest::EmptySearchTextPutsCaretAtStart() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "first\nsecond\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QString());
    QVERIFY(v);
    QCOMPARE(v->LineViewPane()->count(), 0);
    QCOMPARE(v->State().MatchCount, 0);
    QCOMPARE(Field(v, ids::CtlFvMatchCount), QStringLiteral("000"));
    QCOMPARE(Field(v, ids::CtlFvLinePosition), QStringLiteral("000"));
    QVERIFY(v->State().FileLoaded);
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("first\nsecond\n"));
    QCOMPARE(v->EditViewPane()->textCursor().position(), 0);
    QVERIFY(!v->EditViewPane()->textCursor().hasSelection());
}

// A file of 61440 bytes or more is shown in part: LinesAbove lines before the chosen line and
// LinesBelow after it, read-only; Set Context Size changes the next excerpt.
// A file too large for the editor with a byte-order mark is shown in part in its own encoding,
// the chosen occurrence selected, every occurrence in the excerpt marked.
void FileViewTest::ExcerptOfAMarkedFile() {
    for (const auto encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Utf8}) {
        Fixture f;
        std::string text;
        for (int line = 1; line <= 4000; ++line)
            text += QString::asprintf(line == 30 || line == 3999 ? "line %05d \u20AC needle\n"
                                                                 : "line %05d caf\u00E9 ...\n",
                                      line)
                        .toStdString();
        std::string bytes;
        QVERIFY(ConvertUtf8(text, encoding, bytes));
        bytes.insert(0, ByteOrderMarkOf(encoding));
        f.Write(QStringLiteral("big.txt"), QByteArray::fromStdString(bytes));
        FileView* v = f.SearchAndOpen(QStringLiteral("big.txt"), QStringLiteral("needle"));
        QVERIFY(v);
        EditView* edit = v->EditViewPane();
        QVERIFY(edit->isReadOnly());
        QCOMPARE(v->LineViewPane()->item(1)->text(),
                 QStringLiteral(" 03999: line 03999 \u20AC needle"));
        for (const auto& [row, first] : {std::pair{0, 1}, std::pair{1, 3899}}) {
            ChooseRow(v, row);
            QCOMPARE(edit->document()->firstBlock().text(),
                     QString::asprintf("line %05d caf\u00E9 ...", first));
            QCOMPARE(Selected(v), QStringLiteral("needle"));
            QCOMPARE(edit->textCursor().block().text(),
                     QString::asprintf("line %05d \u20AC needle", int(v->State().TargetLine)));
            QCOMPARE(edit->MarkCount(), 1);
        }
        CloseAndWait(v);
    }
}

void FileViewTest::ExcerptFirstLineAndCount() {
    Fixture f;
    QByteArray bytes;
    for (int line = 1; line <= 4000; ++line)
        bytes += QString::asprintf("line %05d %s\n", line,
                                   line == 30 || line == 500 || line == 3999 ? "needle" : "......")
                     .toLatin1();
    QVERIFY(bytes.size() >= 61440);
    f.Write(QStringLiteral("big.txt"), bytes);
    FileView* v = f.SearchAndOpen(QStringLiteral("big.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    QVERIFY(edit->isReadOnly());
    QVERIFY(!v->State().FileLoaded);
    QVERIFY(!v->FileViewToolbar()->IsButtonEnabled(ids::CmdFvSave));
    const struct {
        int Row;
        int First;
        int Count;  // lines shown
    } cases[] = {{0, 1, 251}, {1, 400, 251}, {2, 3899, 102}};
    for (const auto& c : cases) {
        ChooseRow(v, c.Row);
        QCOMPARE(v->State().FirstShownLine, c.First);
        QCOMPARE(edit->document()->firstBlock().text(),
                 QString::asprintf("line %05d ......", c.First));
        QCOMPARE(edit->blockCount(), c.Count);
        QCOMPARE(Selected(v), QStringLiteral("needle"));
        QCOMPARE(edit->textCursor().block().text().left(10),
                 QString::asprintf("line %05d", int(v->State().TargetLine)));
        QCOMPARE(edit->MarkCount(), 1);
    }
    QVERIFY(Field(v, ids::CtlFvPrompt).contains(QStringLiteral("shown in part")));
    // The caret on the excerpt's first line shows that line's number in the file.
    ChooseRow(v, 1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(Field(v, ids::CtlFvCaretLine), QStringLiteral("00400"));
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QStringLiteral("001"));
    // Set Context Size is offered for an excerpt; its values apply to the next excerpt.
    emit v->Popup(FileView::OptionsPopup)->aboutToShow();
    QVERIFY(v->MenuItem(ids::CmdFvContextSize)->isEnabled());
    f.Script.Dialogs.push_back([](QDialog& d) {
        auto* dialog = static_cast<ContextSizeDialog*>(&d);
        static_cast<QLineEdit*>(dialog->Control(ids::CtlLinesAbove))->setText(QStringLiteral("10"));
        static_cast<QLineEdit*>(dialog->Control(ids::CtlLinesBelow))->setText(QStringLiteral("0"));
        d.accept();
        return d.result();
    });
    v->DISPLAYDLGPROC(ids::CmdFvContextSize);
    QCOMPARE(v->HelpContext(), 0u);
    ChooseRow(v, 1);
    QCOMPARE(v->State().FirstShownLine, 490);
    QCOMPARE(edit->blockCount(), 11);
    QCOMPARE(Selected(v), QStringLiteral("needle"));
}

void FileViewTest::ClosingAsksAboutChanges() {
    Fixture f;
    const QByteArray bytes = "a needle\n";
    f.Write(QStringLiteral("a.txt"), bytes);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    // Without changes FileView closes at once and the main window is the working window again.
    QPointer<FileView> open = v;
    CloseAndWait(v);
    QVERIFY(!open);
    QVERIFY(f.Script.Boxes.empty());
    QCOMPARE(f.Main->App->CurrentWindow(), &f.Window());
    QCOMPARE(f.Main->App->AppSettings().WindowSize, (WindowRect{10, 10, 700, 560}));

    open = v = f.Open(QStringLiteral("a.txt"));
    v->EditViewPane()->setFocus();
    QTest::keyClicks(v->EditViewPane(), QStringLiteral("typed "));
    QVERIFY(v->State().Modified);
    // Cancel, and Yes when the save fails, keep FileView open with its text.
    for (int answer : {ids::IdCancel, ids::IdYes}) {
        f.Script.Answers = {answer};
        const std::size_t asked = f.Script.Boxes.size();
        {
            FileFault refused(FileStep::Rename, EIO);
            CloseAndWait(v);
        }
        QVERIFY(open);
        const MessageBoxRequest& box = f.Script.Boxes[asked].Request;
        QCOMPARE(box.Text, QStringLiteral("Save current changes in a.txt?"));
        QCOMPARE(box.Icon, BoxIcon::Question);
        QCOMPARE(box.Buttons, mb::YesNoCancel);
        QCOMPARE(box.Caption, QStringLiteral("Vaskor"));
        if (answer == ids::IdYes)
            QCOMPARE(f.Script.LastText(),
                     QStringLiteral("Could not save file a.txt\nInput/output error"));
        QVERIFY(v->EditViewPane()->toPlainText().contains(QStringLiteral("typed")));
    }
    // Closing the application asks too; Cancel keeps both windows.
    f.Script.Answers = {ids::IdCancel};
    f.Window().close();
    QVERIFY(f.Window().isVisible());
    QVERIFY(open);
    f.Script.Answers = {ids::IdNo};
    CloseAndWait(v);
    QVERIFY(!open);
    QFile file(f.Path(QStringLiteral("a.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

// The bar keeps the share of the client height above it, cut to whole character heights; a
// move with the mouse or the keyboard sets the share, within the toolbar and the status line.
void FileViewTest::SplitterAfterResize() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    QWidget* client = v->Client();
    QWidget* bar = v->Control(ids::CtlSplitter);
    const int ch = v->State().CharHeight;
    const auto expectedTop = [&](int ratio) {
        const int h = client->height();
        return qMin(int(qint64(h / ch) * ch * ratio / 1000),
                    h - bar->height() - v->State().StatusHeight - 1);
    };
    const auto checkPanes = [&] {
        const QRect b = bar->geometry();
        QCOMPARE(b.width(), client->width());
        QCOMPARE(v->EditViewPane()->geometry(), QRect(0, v->State().ToolbarBottom, client->width(),
                                                      b.top() - v->State().ToolbarBottom + 1));
        QCOMPARE(v->LineViewPane()->geometry().top(), b.top() + b.height() - 1);
        QCOMPARE(v->LineViewPane()->geometry().bottom() + 1,
                 client->height() - v->State().StatusHeight);
    };
    QCOMPARE(bar->y(), expectedTop(700));
    checkPanes();
    v->resize(640, 700);
    QApplication::processEvents();
    QCOMPARE(bar->y(), expectedTop(700));
    checkPanes();
    // Dragged to y 200.
    const QPoint centre = bar->geometry().center();
    SendMouse(client, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    QVERIFY(v->State().Dragging);
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("Splits the window when dragged."));
    SendMouse(client, QEvent::MouseMove, QPoint(centre.x(), 200), Qt::LeftButton);
    QCOMPARE(bar->y(), 200 - bar->height() / 2);
    SendMouse(client, QEvent::MouseButtonRelease, QPoint(centre.x(), 200), Qt::NoButton);
    QVERIFY(!v->State().Dragging);
    const int ratio = 200 * 1000 / client->height();
    QCOMPARE(v->State().SplitRatio, ratio);
    v->resize(640, 500);
    QApplication::processEvents();
    QCOMPARE(bar->y(), expectedTop(ratio));
    checkPanes();
    // Let go above the toolbar: the bar stops just below it.
    SendMouse(client, QEvent::MouseButtonPress, bar->geometry().center(), Qt::LeftButton);
    SendMouse(client, QEvent::MouseButtonRelease, QPoint(centre.x(), 10), Qt::NoButton);
    QCOMPARE(v->State().SplitRatio, (v->State().ToolbarBottom + 1) * 1000 / client->height());
    // Split Window (F4, the key its menu item names), three times Down, Enter.
    const int m = bar->geometry().top() + bar->height() / 2;
    v->LineViewPane()->setFocus();
    Press(v, Qt::Key_F4);
    QVERIFY(v->State().Dragging);
    for (int i = 0; i < 3; ++i) QTest::keyClick(client, Qt::Key_Down);
    QTest::keyClick(client, Qt::Key_Return);
    QVERIFY(!v->State().Dragging);
    QCOMPARE(v->State().SplitRatio, (m + 3) * 1000 / client->height());
    QCOMPARE(v->State().FocusPane, ids::CtlLineView);
    // The window is no lower than a third of the screen.
    v->resize(640, 10);
    QCOMPARE(v->height(), v->screen()->geometry().height() / 3);
}

void FileViewTest::StatusFields() {
    Fixture f;
    LockKeyScript locks;
    locks.Caps = true;
    f.Write(QStringLiteral("a.txt"), "\tab needle\nxyz needle\n" + QByteArray(300, 'w') + "\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    const auto enabled = [&](int id) { return v->Control(id)->isEnabled(); };
    // LineView has the focus: its fields are enabled, EditView's grayed.
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("LineView displays found lines."));
    for (int id : {ids::CtlFvCaps, ids::CtlFvNum, ids::CtlFvOverwrite, ids::CtlFvCaretLine,
                   ids::CtlFvCaretColumn})
        QVERIFY(!enabled(id));
    QVERIFY(enabled(ids::CtlFvLinePosition) && enabled(ids::CtlFvMatchCount));
    Press(v, Qt::Key_1, Qt::AltModifier);
    QCOMPARE(v->State().FocusPane, ids::CtlEditView);
    QCOMPARE(Field(v, ids::CtlFvPrompt),
             QStringLiteral("EditView displays file contents fo editing."));
    QVERIFY(enabled(ids::CtlFvCaps) && !enabled(ids::CtlFvMatchCount));
    QCOMPARE(Field(v, ids::CtlFvCaps), QStringLiteral("CAPS"));
    QCOMPARE(Field(v, ids::CtlFvNum), QString());
    QCOMPARE(Field(v, ids::CtlFvOverwrite), QString());
    // The caret went to the start of the found text: line 1, after a tab and "ab ".
    QCOMPARE(Field(v, ids::CtlFvCaretLine), QStringLiteral("00001"));
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QStringLiteral("008"));
    Press(v, Qt::Key_Home);
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QStringLiteral("001"));
    Press(v, Qt::Key_Right);
    Press(v, Qt::Key_Right);
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QStringLiteral("006"));
    Press(v, Qt::Key_Down);
    QCOMPARE(Field(v, ids::CtlFvCaretLine), QStringLiteral("00002"));
    // The column counts the whole line, however long.
    Press(v, Qt::Key_Down);
    Press(v, Qt::Key_End);
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QStringLiteral("301"));
    Press(v, Qt::Key_Up);
    // Insert switches to overwrite mode, which replaces the character after the caret.
    locks.Num = true;
    Press(v, Qt::Key_Insert);
    QCOMPARE(Field(v, ids::CtlFvOverwrite), QStringLiteral("OVR"));
    QCOMPARE(Field(v, ids::CtlFvNum), QStringLiteral("NUM"));
    QVERIFY(!v->State().InsertMode);
    Press(v, Qt::Key_Home);
    Press(v, Qt::Key_Q);
    QCOMPARE(v->EditViewPane()->document()->findBlockByNumber(1).text(),
             QStringLiteral("qyz needle"));
    Press(v, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(v->State().FocusPane, ids::CtlLineView);
    QVERIFY(!enabled(ids::CtlFvOverwrite) && enabled(ids::CtlFvLinePosition));
    QVERIFY(v->MenuItem(ids::CmdFvFocusLineView)->isChecked());
    QVERIFY(!v->MenuItem(ids::CmdFvFocusEditView)->isChecked());
    CloseAndWait(v);

    // The Line List holds up to 1000 entries: its count and position show four digits whole.
    f.Write(QStringLiteral("b.txt"), QByteArray("needle\n").repeated(1000));
    v = f.SearchAndOpen(QStringLiteral("b.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    v->LineViewPane()->setCurrentRow(999);
    QApplication::processEvents();
    for (const int id : {ids::CtlFvMatchCount, ids::CtlFvLinePosition}) {
        const auto* field = static_cast<const QLabel*>(v->Control(id));
        QCOMPARE(field->text().trimmed(), QStringLiteral("1000"));
        QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) <=
                field->contentsRect().width());
    }
}

void FileViewTest::TabColumns() {
    const struct {
        const char* Text;
        int N;
        int TabLength;
        int Column;
    } cases[] = {
        {"\tab", 2, 4, 5},   {"\tab", 0, 4, 0},  {"", 3, 4, 0},     {"a\tb", 3, 4, 5},
        {"abcd\t", 5, 4, 8}, {"\t\t", 2, 8, 16}, {"\tab", 2, 0, 2}, {"ab", 5, 4, 3},
    };
    for (const auto& c : cases)
        QCOMPARE(TabColumn(QString::fromLatin1(c.Text), c.N, c.TabLength), c.Column);
}

// An entry is UTF-8 when its bytes are, else windows-1252; only one cut at the longest length
// may end inside a character, which is then left out.
void FileViewTest::EntryTexts() {
    const std::string atLimit(limits::LineLengthLimit - 2, 'a');
    const struct {
        std::string Bytes;
        QString Text;
    } cases[] = {
        {" 00001: caf\xc3\xa9", QString::fromUtf8(" 00001: caf\xc3\xa9")},
        {" 00001: TODO caf\xe9", QString::fromLatin1(" 00001: TODO caf\xe9")},
        {" 00001: \xe9t\xe9", QString::fromLatin1(" 00001: \xe9t\xe9")},
        {" 00001: \x93q\x94 \x96 \x80\x81",
         QStringLiteral(" 00001: \u201Cq\u201D \u2013 \u20AC\u0081")},
        {atLimit + "\xc3\xa9", QString::fromUtf8(atLimit + "\xc3\xa9")},
        {atLimit + "a\xc3", QString::fromLatin1(atLimit + "a")},
        {atLimit + "\xe9"
                   "a",
         QString::fromLatin1(atLimit + "\xe9"
                                       "a")},
    };
    for (const auto& c : cases) QCOMPARE(EntryText(c.Bytes), c.Text);
}

void FileViewTest::MenuStatesAndKeys() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    emit v->Popup(FileView::FilePopup)->aboutToShow();
    QVERIFY(v->MenuItem(ids::CmdFvSave)->isEnabled() && v->MenuItem(ids::CmdFvSaveAs)->isEnabled());
    emit v->Popup(FileView::EditPopup)->aboutToShow();
    QVERIFY(v->MenuItem(ids::CmdFvCopy)->isEnabled());  // the found text is selected
    QVERIFY(!v->MenuItem(ids::CmdFvUndo)->isEnabled());
    QVERIFY(v->MenuItem(ids::CmdFvCopyLineList)->isEnabled());
    emit v->Popup(FileView::OptionsPopup)->aboutToShow();
    QVERIFY(!v->MenuItem(ids::CmdFvContextSize)->isEnabled());
    QCOMPARE(v->MenuItem(ids::CmdFvLowerCase)->text(), QStringLiteral("&Lower Case\tCtrl-L"));
    // F6 and Ctrl+Tab switch panes; the editing keys reach EditView through the table.
    Press(v, Qt::Key_F6);
    QCOMPARE(v->State().FocusPane, ids::CtlEditView);
    Press(v, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(v->State().FocusPane, ids::CtlLineView);
    Press(v, Qt::Key_F6);
    Press(v, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Selected(v), QStringLiteral("needle\u2029"));
    Press(v, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(v->EditViewPane()->toPlainText(), QString());
    QVERIFY(v->FileViewToolbar()->IsButtonEnabled(ids::CmdFvUndo));
    Press(v, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("needle\n"));
    // The prompt of a highlighted item, and of a toolbar button pressed.
    emit v->Popup(FileView::OptionsPopup)->hovered(v->MenuItem(ids::CmdFvTabs));
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("Opens Tab Options dialog box."));
    QCOMPARE(v->HelpContext(), unsigned(ids::CmdFvTabs));
    emit v->Popup(FileView::EditPopup)->hovered(v->Popup(FileView::ChangeCasePopup)->menuAction());
    QCOMPARE(v->HelpContext(), unsigned(ids::CmdFvChangeCase));
    emit v->Popup(FileView::EditPopup)->aboutToHide();
    QCOMPARE(v->HelpContext(), 0u);
    v->DISPLAYDLGPROC(ids::CtlFvToolbar, 0, ids::CmdFvFindNext);
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("Continues the previous Find command."));
}

// A key a menu shows names one item of the window: Set Context Size showed Ctrl-L, which is
// Lower Case's, and now shows none.
void FileViewTest::NoTwoMenuItemsShowOneKey() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    for (const auto* window : {static_cast<const CommandWindow*>(v),
                               static_cast<const CommandWindow*>(&f.Window())}) {
        QMap<QString, QString> items;  // key -> the item that shows it
        for (const CommandRow& row : CommandTable()) {
            const QAction* item = window->MenuItem(row.Id);
            const qsizetype tab = item ? item->text().indexOf(QLatin1Char('\t')) : -1;
            if (tab < 0) continue;
            for (QString key : item->text().mid(tab + 1).split(QStringLiteral(", "))) {
                if (key.isEmpty()) continue;
                QVERIFY2(!items.contains(key),
                         qPrintable(key + ": " + items.value(key) + " / " + item->text()));
                items.insert(key, item->text());
            }
        }
        QVERIFY(items.size() >= 6);
    }
    QCOMPARE(v->MenuItem(ids::CmdFvContextSize)->text(), QStringLiteral("&Set Context Size..."));
    QCOMPARE(v->MenuItem(ids::CmdFvLowerCase)->text(), QStringLiteral("&Lower Case\tCtrl-L"));
}

// A read-only excerpt offers nothing that would change its text: Cut, Paste, Undo and the case
// commands are grayed in the menu and on the toolbar; Copy stays.
void FileViewTest::ExcerptOffersNoChanges() {
    Fixture f;
    QByteArray big;
    while (big.size() < qsizetype(limits::EditorLimit)) big += "a line of the large file\n";
    f.Write(QStringLiteral("big.txt"), big + "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("big.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    QVERIFY(v->EditViewPane()->isReadOnly());
    v->EditViewPane()->SelectShown({0, 6});
    QCOMPARE(Selected(v).size(), 6);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QApplication::processEvents();
    emit v->Popup(FileView::EditPopup)->aboutToShow();
    emit v->Popup(FileView::ChangeCasePopup)->aboutToShow();
    for (const int id : {ids::CmdFvCut, ids::CmdFvPaste, ids::CmdFvUndo, ids::CmdFvChangeCase,
                         ids::CmdFvUpperCase, ids::CmdFvLowerCase, ids::CmdFvToggleCase})
        QVERIFY2(v->MenuItem(id) && !v->MenuItem(id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(v->MenuItem(ids::CmdFvCopy)->isEnabled());
    v->UpdateToolbar();
    for (const int id : {ids::CmdFvCut, ids::CmdFvPaste, ids::CmdFvUndo})
        QVERIFY2(!v->FileViewToolbar()->IsButtonEnabled(id), qPrintable(QString::number(id)));
    QVERIFY(v->FileViewToolbar()->IsButtonEnabled(ids::CmdFvCopy));
    // The case keys change nothing either.
    v->EditViewPane()->setFocus();
    v->EditViewPane()->SelectShown({0, 6});
    const QString text = v->EditViewPane()->toPlainText();
    Press(v, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(v->EditViewPane()->toPlainText(), text);
}

// Each toolbar button says in its tooltip which command it sends and its key.
void FileViewTest::ToolbarButtonsNameTheirCommands() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    const struct {
        int Id;
        const char* Tip;
    } buttons[] = {{ids::CmdFvSave, "Save"},           {ids::CmdFvPrint, "Print (Ctrl+P)"},
                   {ids::CmdFvUndo, "Undo (Ctrl+Z)"},  {ids::CmdFvCut, "Cut (Ctrl+X)"},
                   {ids::CmdFvCopy, "Copy (Ctrl+C)"},  {ids::CmdFvPaste, "Paste (Ctrl+V)"},
                   {ids::CmdFvFindNext, "Find Next (F3)"},
                   {ids::CmdContextHelp, "Context Help (Shift+F1)"}};
    for (const auto& b : buttons)
        QCOMPARE(v->FileViewToolbar()->Action(b.Id)->toolTip(), QString::fromLatin1(b.Tip));
    MainWindow& w = f.Window();
    const struct {
        int Id;
        const char* Tip;
    } main[] = {{ids::CmdFindFiles, "Find Files (Ctrl+F, F5)"},
                {ids::CmdBrowseDirectories, "Browse Directories (Ctrl+D)"},
                {ids::CmdClearFileInfoList, "Clear File Info List"},
                {ids::CmdSortFileInfoList, "Sort File Info List (F6)"}};
    for (const auto& b : main)
        QCOMPARE(w.MainToolbar()->Action(b.Id)->toolTip(), QString::fromLatin1(b.Tip));
}

// EditView holds at most 61439 characters: typing or pasting beyond that is refused with the
// editor's message.
void FileViewTest::EditorLimit() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n" + QByteArray(61431, 'x'));
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    QCOMPARE(edit->document()->characterCount() - 1, EditView::TextLimit - 1);
    edit->setFocus();
    Press(v, Qt::Key_End, Qt::ControlModifier);
    Press(v, Qt::Key_Y);
    QCOMPARE(edit->document()->characterCount() - 1, EditView::TextLimit);
    QVERIFY(f.Script.Boxes.empty());
    Press(v, Qt::Key_Z);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    edit->paste();
    QCOMPARE(edit->document()->characterCount() - 1, EditView::TextLimit);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(2));
    QCOMPARE(f.Script.LastText(), QStringLiteral("Editor out of space. Please close FileView and "
                                                 "use another editor to open the file."));
    QCOMPARE(f.Script.Boxes.back().Request.Icon, BoxIcon::Stop);
    // Replacing a selection with as many characters fits.
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 6);
    edit->setTextCursor(c);
    edit->paste();
    QVERIFY(edit->toPlainText().endsWith(QStringLiteral("pasted")));
}

void FileViewTest::TabsAndContextSizeDialogs() {
    AnswerScript script;
    QWidget owner;
    const auto setText = [](QDialog& d, int id, const char* text) {
        for (QLineEdit* e : d.findChildren<QLineEdit*>())
            if (e->property("ctlId").toInt() == id) e->setText(QString::fromLatin1(text));
    };
    // Tabs: a whole number is the new length and the result; 0 is kept but counts as Cancel.
    const struct {
        const char* Typed;
        int Result;
        int TabLength;
        bool StaysOpen;
    } tabs[] = {{"8", 8, 8, false}, {"0", 0, 0, false}, {" 12 ", 12, 12, false},
                {"x1", 0, 4, true}, {"-1", 0, 4, true}, {"", 0, 4, true}};
    for (const auto& c : tabs) {
        int tabLength = 4;
        bool open = false;
        script.Dialogs.push_back([&](QDialog& d) {
            setText(d, ids::CtlTabLength, c.Typed);
            d.accept();
            open = d.isVisible();
            if (open) d.reject();
            return d.result();
        });
        QCOMPARE(RunTabsDialog(&owner, tabLength, [] {}), c.Result);
        QCOMPARE(tabLength, c.TabLength);
        QCOMPARE(open, c.StaysOpen);
    }
    bool insertSpacesEnabled = true;
    int maximum = 0;
    QString afterUp;
    script.Dialogs.push_back([&](QDialog& d) {
        auto& dialog = static_cast<TabsDialog&>(d);
        insertSpacesEnabled = dialog.Control(ids::CtlInsertSpaces)->isEnabled();
        maximum = dialog.Spin()->Maximum();
        dialog.Spin()->Click(SpinControl::LineUp);
        afterUp = static_cast<QLineEdit*>(dialog.Control(ids::CtlTabLength))->text();
        d.reject();
        return d.result();
    });
    int sixteen = 16;
    QCOMPARE(RunTabsDialog(&owner, sixteen, [] {}), 0);
    QCOMPARE(sixteen, 16);
    QVERIFY(!insertSpacesEnabled);
    QCOMPARE(maximum, 16);
    QCOMPARE(afterUp, QStringLiteral("16"));
    // Set Context Size: 0 to 1023; the lines above are taken before the lines below are read.
    const struct {
        const char* Above;
        const char* Below;
        int NewAbove, NewBelow;
        int Messages;
    } sizes[] = {{"1023", "0", 1023, 0, 0},
                 {"1024", "5", 100, 150, 1},
                 {"-1", "5", 100, 150, 1},
                 {"7", "1024", 7, 150, 1},
                 {" 3 ", "abc", 3, 150, 1}};
    for (const auto& c : sizes) {
        int above = 100, below = 150;
        int focus = 0;
        const std::size_t boxes = script.Boxes.size();
        script.Dialogs.push_back([&](QDialog& d) {
            setText(d, ids::CtlLinesAbove, c.Above);
            setText(d, ids::CtlLinesBelow, c.Below);
            d.accept();
            focus = d.focusWidget() ? d.focusWidget()->property("ctlId").toInt() : 0;
            if (d.isVisible()) d.reject();  // Cancel keeps what OK took
            return d.result();
        });
        RunContextSizeDialog(&owner, above, below, [] {});
        QCOMPARE(above, c.NewAbove);
        QCOMPARE(below, c.NewBelow);
        QCOMPARE(script.Boxes.size() - boxes, std::size_t(c.Messages));
        if (c.Messages) {
            QCOMPARE(script.LastText(), QStringLiteral("Error in value(must be less than 1024)."));
            QCOMPARE(script.Boxes.back().Request.Icon, BoxIcon::Exclamation);
            const int refused = c.NewAbove == 100 ? ids::CtlLinesAbove : ids::CtlLinesBelow;
            QCOMPARE(focus, refused);
        }
    }
}

// Tabs from FileView: both panes take the new length, and the caret's column counts with it.
void FileViewTest::HelpAndHelpMode() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "\tneedle\nsecond\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    // F1 gives help on the pane with the focus.
    Press(v, Qt::Key_F1);
    QVERIFY(ActiveHelpWindow());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CtlLineView));
    QApplication::setActiveWindow(v);
    v->EditViewPane()->setFocus();
    Press(v, Qt::Key_F1);
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CtlEditView));
    // F1 in the Tabs dialog, and its Help button, give help on Tabs; OK with 8 re-tabs both panes.
    QApplication::setActiveWindow(v);
    const auto helpContext = [] {
        (void)QTest::qWaitFor([] { return ActiveHelpWindow() != nullptr; }, 1000);
        return ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0u;
    };
    unsigned onF1 = 0, onHelpButton = 0;
    f.Script.Dialogs.push_back([&](QDialog& d) {
        auto& dialog = static_cast<TabsDialog&>(d);
        QApplication::setActiveWindow(&dialog);
        dialog.Control(ids::CtlTabLength)->setFocus();
        WinHelp(v, HelpCommand::Quit);
        QTest::keyClick(dialog.Control(ids::CtlTabLength), Qt::Key_F1);
        onF1 = helpContext();
        WinHelp(v, HelpCommand::Quit);
        qobject_cast<QPushButton*>(dialog.Control(ids::CtlHelpButton))->click();
        onHelpButton = helpContext();
        static_cast<QLineEdit*>(dialog.Control(ids::CtlTabLength))->setText(QStringLiteral("8"));
        d.accept();
        return d.result();
    });
    v->DISPLAYDLGPROC(ids::CmdFvTabs);
    QCOMPARE(onF1, unsigned(ids::CmdFvTabs));
    QCOMPARE(onHelpButton, unsigned(ids::CmdFvTabs));
    QCOMPARE(f.Main->App->AppSettings().TabLength, 8);
    QCOMPARE(v->LineViewPane()->TabLength(), 8);
    QCOMPARE(v->HelpContext(), 0u);
    QApplication::setActiveWindow(v);
    v->EditViewPane()->setFocus();
    Press(v, Qt::Key_Home, Qt::ControlModifier);
    Press(v, Qt::Key_Right);
    QCOMPARE(Field(v, ids::CtlFvCaretColumn), QStringLiteral("009"));
    QCOMPARE(v->EditViewPane()->tabStopDistance(),
             8 * QFontMetricsF(v->EditViewPane()->font()).horizontalAdvance(QLatin1Char(' ')));
    // Help mode, then a click on EditView: its help, and the click does not reach the pane,
    // whose selection stays.
    WinHelp(v, HelpCommand::Quit);
    QApplication::setActiveWindow(v);
    v->LineViewPane()->setFocus();
    ChooseRow(v, 0);
    v->DISPLAYDLGPROC(ids::CmdContextHelp);
    QTest::mouseClick(v->EditViewPane()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CtlEditView));
    QCOMPARE(Selected(v), QStringLiteral("needle"));
    QCOMPARE(v->State().FocusPane, ids::CtlLineView);
    // The splitter bar has help of its own, though the mouse passes through it.
    v->DISPLAYDLGPROC(ids::CmdContextHelp);
    QTest::mouseClick(v->Client(), Qt::LeftButton, Qt::NoModifier,
                      v->Control(ids::CtlSplitter)->geometry().center());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CtlSplitter));
    QVERIFY(!v->State().Dragging);
    // Help mode, then a click on LineView: its help, and the click does not reach the list.
    WinHelp(v, HelpCommand::Quit);
    v->DISPLAYDLGPROC(ids::CmdContextHelp);
    QVERIFY(f.Main->App->HelpMode());
    QVERIFY(v->FileViewToolbar()->Action(ids::CmdContextHelp)->isChecked());
    LineView* lines = v->LineViewPane();
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier,
                      lines->visualItemRect(lines->item(0)).center());
    QVERIFY(!f.Main->App->HelpMode());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CtlLineView));
    QVERIFY(!v->FileViewToolbar()->Action(ids::CmdContextHelp)->isChecked());
    // Help mode, then a command: its help instead; keys of the table are ignored; Esc ends it.
    v->DISPLAYDLGPROC(ids::CmdContextHelp);
    v->DISPLAYDLGPROC(ids::CmdFvExit);
    QVERIFY(v->isVisible());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CmdFvExit));
    v->DISPLAYDLGPROC(ids::CmdContextHelp);
    v->DISPLAYDLGPROC(ids::CmdFvNextPane, ids::NotifyAccelerator);
    QVERIFY(f.Main->App->HelpMode());
    v->DISPLAYDLGPROC(ids::CmdLeaveHelpMode, ids::NotifyAccelerator);
    QVERIFY(!f.Main->App->HelpMode());
    WinHelp(v, HelpCommand::Quit);
}

// Every id FileView and its dialogs can ask help for has a topic in the help book.
void FileViewTest::EveryContextHasATopic() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    QList<unsigned> contexts = {ids::DlgFileView,     ids::HelpFileViewMenu, ids::CmdFvChangeCase,
                                ids::CtlFvToolbar,    ids::DlgTabs,          ids::CtlTabLength,
                                ids::CtlInsertSpaces, ids::DlgContextSize,   ids::CtlLinesAbove,
                                ids::CtlLinesBelow,   ids::CmdFvNextPane,    ids::CmdLeaveHelpMode};
    for (QAction* a : v->findChildren<QAction*>())
        if (a->data().toInt() != 0) contexts << a->data().toUInt();
    for (QWidget* w : v->findChildren<QWidget*>())
        if (w->property("ctlId").toInt() != 0) contexts << w->property("ctlId").toUInt();
    for (unsigned context : contexts)
        QVERIFY2(VaskorHelpBook().Contexts.contains(context), qPrintable(QString::number(context)));
}

// Minimising FileView minimises the application, whose icon carries FileView's caption;
// restoring the main window brings FileView back as the working window.
void FileViewTest::MinimisingMinimisesTheApplication() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    MainWindow& w = f.Window();
    v->showMinimized();
    QVERIFY(w.isMinimized());
    QCOMPARE(w.windowTitle(), v->windowTitle());
    QCOMPARE(f.Main->App->CurrentWindow(), &w);
    w.showNormal();
    QVERIFY(!v->isMinimized());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vaskor"));
    QCOMPARE(f.Main->App->CurrentWindow(), v);
}

// Files that changed since the search or hold odd bytes: FileView opens, shows what it can,
// says why in the prompt field, and selects at the right place.
void FileViewTest::ChangedAndOddFiles() {
    Fixture f;
    f.Write(QStringLiteral("gone.txt"), "needle\n");
    f.Write(QStringLiteral("shrank.txt"), "one\ntwo needle\nthree needle\n");
    f.Write(QStringLiteral("grew.txt"), "needle\n");
    f.Write(QStringLiteral("nul.txt"), QByteArray("a needle\n\0b\n", 12));
    f.Write(QStringLiteral("mixed.txt"), "one needle\r\ntwo needle\n");
    f.Write(QStringLiteral("latin.txt"), "\xe9\xe9 needle\n");
    f.Write(QStringLiteral("many.txt"), QByteArray("needle ").repeated(1000) + "\n");
    f.Write(QStringLiteral("long.txt"), "needle\n");
    f.Write(QStringLiteral("fifo.txt"), "needle\n");
    f.Search(QStringLiteral("needle"));
    QFile::remove(f.Path(QStringLiteral("fifo.txt")));
    QCOMPARE(::mkfifo(QFile::encodeName(f.Path(QStringLiteral("fifo.txt"))).constData(), 0600), 0);
    f.Write(QStringLiteral("long.txt"), QByteArray(100000, 'x') + "needle");
    QFile::remove(f.Path(QStringLiteral("gone.txt")));
    f.Write(QStringLiteral("shrank.txt"), "two needle\n");
    QByteArray grown;
    for (int i = 0; i < 7000; ++i) grown += "needle x\n";
    f.Write(QStringLiteral("grew.txt"), grown);
    const auto reopen = [&](const QString& name) {
        if (FileView* open = f.View()) CloseAndWait(open);
        return f.Open(name);
    };

    // A file removed since the search: its entry says so, and nothing opens.
    FileView* v = reopen(QStringLiteral("gone.txt"));
    QVERIFY(!v);
    QCOMPARE(f.Script.LastText(), f.Path(QStringLiteral("gone.txt")) +
                                      QStringLiteral("\nis no longer there: another program "
                                                     "removed or renamed it."));
    QVERIFY(f.Window().FileInfoListControl()->EntryGone(f.Row(QStringLiteral("gone.txt"))));

    // A FIFO in the file's place is neither scanned nor read: both would wait for a writer.
    v = reopen(QStringLiteral("fifo.txt"));
    QVERIFY(v);
    QCOMPARE(v->LineViewPane()->count(), 0);
    QCOMPARE(Field(v, ids::CtlFvPrompt),
             QStringLiteral("Cannot read fifo.txt: not a regular file"));

    v = reopen(QStringLiteral("shrank.txt"));
    QCOMPARE(v->LineViewPane()->count(), 1);
    QCOMPARE(SelectionStart(v), 4);

    v = reopen(QStringLiteral("grew.txt"));
    QVERIFY(!v->Opened().FitsEditor);  // its size now, not at the search
    QCOMPARE(v->LineViewPane()->count(), 1000);
    QCOMPARE(Selected(v), QStringLiteral("needle"));

    v = reopen(QStringLiteral("nul.txt"));
    QVERIFY(v->EditViewPane()->isReadOnly());
    QVERIFY(Field(v, ids::CtlFvPrompt).contains(QStringLiteral("NUL")));
    QCOMPARE(Selected(v), QStringLiteral("needle"));
    QCOMPARE(v->EditViewPane()->toPlainText().size(), 12);

    v = reopen(QStringLiteral("mixed.txt"));
    QVERIFY(v->EditViewPane()->isReadOnly());
    ChooseRow(v, 1);
    QCOMPARE(SelectionStart(v), 15);
    emit v->Popup(FileView::FilePopup)->aboutToShow();
    QVERIFY(!v->MenuItem(ids::CmdFvSave)->isEnabled());

    v = reopen(QStringLiteral("latin.txt"));
    QCOMPARE(v->EditViewPane()->toPlainText(), QString::fromUtf8("\xc3\xa9\xc3\xa9 needle\n"));
    QCOMPARE(SelectionStart(v), 3);

    v = reopen(QStringLiteral("many.txt"));
    QCOMPARE(v->LineViewPane()->count(), 1000);
    QCOMPARE(v->EditViewPane()->MarkCount(), 1000);
    ChooseRow(v, 999);
    QCOMPARE(SelectionStart(v), 999 * 7);
    QCOMPARE(Selected(v), QStringLiteral("needle"));

    // A single line longer than a chunk: the scanner says what it says, nothing is shown.
    const std::size_t boxes = f.Script.Boxes.size();
    v = reopen(QStringLiteral("long.txt"));
    QVERIFY(v);
    QVERIFY(f.Script.Boxes.size() > boxes);
    QVERIFY(f.Script.LastText().contains(QStringLiteral("Not a text file")));
    QCOMPARE(v->LineViewPane()->count(), 0);
}

// A file that can no longer be read opens empty and says so.
// It is opened as an unprivileged user, since root reads files whatever their permission bits.
void FileViewTest::UnreadableFile() {
    Fixture f;
    f.Write(QStringLiteral("closed.txt"), "needle\n");
    f.Search(QStringLiteral("needle"));
    QFile::setPermissions(f.Files.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther);
    QFile::setPermissions(f.Path(QStringLiteral("closed.txt")), QFileDevice::WriteOwner);
    FileAccessAsNobody nobody;
    QVERIFY(nobody.Unprivileged());
    FileView* v = f.Open(QStringLiteral("closed.txt"));
    QVERIFY(v);
    QVERIFY(!v->State().FileLoaded);
    QVERIFY(Field(v, ids::CtlFvPrompt).startsWith(QStringLiteral("Cannot read closed.txt")));
}

// Sizes kept in the settings file from a larger screen, or places beyond this one, are cut and
// moved to fit the screen that is there, for the main window and for FileView.
void FileViewTest::KeptSizesFitTheScreen() {
    Fixture f("[Options]\nEditorQuery=2\nWindowSize=-4000,9000,6000,5000\n[FileView]\n"
              "WindowSize=3000,3000,5000,4000\n");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // No smaller than its controls need, though.
    MainWindow& w = f.Window();
    const QSize most = area.size().expandedTo(w.minimumSizeHint());
    QVERIFY(w.width() <= most.width() && w.height() <= most.height());
    QVERIFY(area.contains(w.pos()));
    f.Write(QStringLiteral("a.txt"), "a needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    QVERIFY(area.contains(v->pos()));
    QVERIFY(v->width() <= area.width() && v->height() <= area.height());
}

QTEST_MAIN(FileViewTest)
#include "fileview_test.moc"

// Open in Editor (Ctrl+E) starts the editor of the settings on the file at the line and column
// of the selected entry's occurrence, or of EditView's caret while EditView has the focus;
// with Vaskor's own editor chosen, the desktop's text editor; a file gone is said to be gone.
void FileViewTest::OpenInEditorAtTheLine() {
    QTemporaryDir share;
    QDir().mkpath(share.filePath(QStringLiteral("applications")));
    QFile entry(share.filePath(QStringLiteral("applications/gedit.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Text Editor\nExec=gedit %U\n");
    entry.close();
    EnvScope home("XDG_DATA_HOME", share.path().toLocal8Bit().constData());
    const QByteArray text = "first\nthe needle\n\xc3\xa9t\xc3\xa9 a needle here\n";
    for (const char* ini : {"[Options]\nEditorQuery=2\nEditor=0,\n",
                            "[Options]\nEditorQuery=2\nEditor=3,myed --at=%l,%c %f\n"}) {
        Fixture f(ini);
        f.Launches.DefaultApplications[QStringLiteral("text/plain")] = "gedit.desktop";
        f.Write(QStringLiteral("a.txt"), text);
        FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
        QVERIFY(v);
        const bool own = v->EditViewPane() != nullptr;
        f.Launches.Started.clear();  // the other editor started with the file is not ours
        const QString path = f.Path(QStringLiteral("a.txt"));
        // The second entry: line 3, its needle after "été a " (6 characters, 8 bytes).
        v->LineViewPane()->setCurrentRow(1);
        v->LineViewPane()->setFocus();
        v->DISPLAYDLGPROC(ids::CmdFvOpenInEditor);
        QCOMPARE(f.Launches.Started.size(), std::size_t(1));
        const ProgramStart& start = f.Launches.Started[0];
        const QStringList expected =
            own ? QStringList{QStringLiteral("gedit"), QStringLiteral("+3:7"), path}
                : QStringList{QStringLiteral("myed"), QStringLiteral("--at=3,9"), path};
        QCOMPARE(QStringList{start.Program} + start.Arguments, expected);
        QCOMPARE(start.WorkingDirectory, f.Files.path());
        if (own) {
            // From EditView, its caret: line 2, column 5.
            EditView* edit = v->EditViewPane();
            edit->setFocus();
            edit->PlaceCaret(10);
            Press(v, Qt::Key_E, Qt::ControlModifier);
            QCOMPARE(f.Launches.Started.size(), std::size_t(2));
            QCOMPARE(f.Launches.Started[1].Arguments, (QStringList{QStringLiteral("+2:5"), path}));
        }
        QFile::remove(path);
        f.Script.Boxes.clear();
        const std::size_t before = f.Launches.Started.size();
        v->DISPLAYDLGPROC(ids::CmdFvOpenInEditor);
        QCOMPARE(f.Launches.Started.size(), before);
        QVERIFY(f.Script.LastText().endsWith(
            QStringLiteral("is no longer there: another program removed or renamed it.")));
    }
}
