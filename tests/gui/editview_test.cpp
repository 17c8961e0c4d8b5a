// EditView's editing and saving in FileView: overwrite mode, Delete and the case changes, Wrap
// Lines, Font, the editor's limit in bytes, files loaded, edited and saved back byte for byte
// in their own encoding and line ends, the messages and the flag of saves that write nothing
// (another program's change, the file system's refusals, characters the file cannot hold,
// read-only texts), and Save As with its dialog.
#include <sys/stat.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTextBlock>
#include <QtTest>

#include "fileview_support.h"
#include "platform/editfile.h"
#include "platform/filefaults.h"
#include "platform/qt/help.h"
#include "platform/qt/textconv.h"
#include "platform/qt/toolbar.h"
#include "support/encoding_fixtures.h"

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Types text into EditView as the keyboard would, one key per character.
void Type(FileView* v, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, v->EditViewPane(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
        QApplication::processEvents();
    }
}

unsigned ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The names in dir that a save may leave behind.
QStringList Temporaries(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("tmp*")}, QDir::Files | QDir::Hidden);
}

// Opens name, holding bytes, after a search for text, and puts the focus and the caret into
// EditView at shown offset caret.
FileView* OpenAt(Fixture& f, const QString& name, const QByteArray& bytes, int caret,
                 const QString& text = QString()) {
    f.Write(name, bytes);
    FileView* v = f.SearchAndOpen(name, text);
    if (!v) return nullptr;
    v->EditViewPane()->setFocus();
    v->EditViewPane()->PlaceCaret(std::size_t(caret));
    return v;
}

int Cancel(QDialog& d) {
    d.reject();
    return d.result();
}

// Answers the next Save As dialog with path.
void ChooseInSaveAs(AnswerScript& script, const QString& path) {
    AnswerNext(script, [path](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return 0;
    });
}

}  // namespace

class EditViewTest : public QObject {
    Q_OBJECT
  private slots:
    void OverwriteMode_data();
    void OverwriteMode();
    void DeleteAndChangeCase();
    void MarksFollowTheText();
    void WrapLinesTwice();
    void FontOfBothPanes();
    void EditorLimitCountsBytes();
    void RoundTrip_data();
    void RoundTrip();
    void EveryEncodingOfTheFixtures();
    void ChangedByAnotherProgram();
    void RefusedSavesKeepTheFileAndModified();
    void WhatCannotBeWritten();
    void SaveAs();
};

// The occurrences' marks follow the text as it is edited: they move with what is typed before
// them, an occurrence whose text is replaced or overwritten loses its mark, and Undo gives back
// the marks of the step it goes back to (Redo those of the step it goes on to).
void EditViewTest::MarksFollowTheText() {
    Fixture f;
    FileView* v = OpenAt(f, QStringLiteral("a.txt"), "one needle two needle\n", 0,
                         QStringLiteral("needle"));
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    const auto mark = [edit](int row) {
        const std::optional<TextRange> m = edit->MarkOf(row);
        return m ? QStringLiteral("%1-%2").arg(m->Start).arg(m->End) : QStringLiteral("none");
    };
    const auto type = [&](int caret, int selected, const QString& text) {
        QTextCursor c = edit->textCursor();
        c.setPosition(caret);
        c.setPosition(caret + selected, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
        QTest::keyClicks(edit, text);
    };
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("4-10 15-21"));
    type(0, 0, QStringLiteral("my "));
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("7-13 18-24"));
    type(7, 6, QStringLiteral("pin"));  // the first occurrence typed over
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("none 15-21"));
    edit->setOverwriteMode(true);
    type(15, 0, QStringLiteral("N"));  // one letter of the second overwritten
    QCOMPARE(edit->toPlainText(), QStringLiteral("my one pin two Needle\n"));
    QCOMPARE(mark(1), QStringLiteral("none"));
    edit->setOverwriteMode(false);
    // Undo (and Redo) step by step, as the editor made the steps, until the text is text.
    const auto stepTo = [&](const QString& text, bool undo) {
        for (int i = 0; i < 10 && edit->toPlainText() != text; ++i)
            if (undo)
                v->DISPLAYDLGPROC(ids::CmdFvUndo);
            else
                edit->redo();
        return edit->toPlainText() == text;
    };
    QVERIFY(stepTo(QStringLiteral("my one pin two needle\n"), true));
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("none 15-21"));
    QVERIFY(stepTo(QStringLiteral("my one needle two needle\n"), true));
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("7-13 18-24"));
    QVERIFY(stepTo(QStringLiteral("my one pin two needle\n"), false));
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("none 15-21"));
    QVERIFY(stepTo(QStringLiteral("one needle two needle\n"), true));
    QCOMPARE(mark(0) + ' ' + mark(1), QStringLiteral("4-10 15-21"));
}

void EditViewTest::OverwriteMode_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");  // characters selected after the caret
    QTest::addColumn<int>("key");       // typed: a key or, for 0, "X"
    QTest::addColumn<QString>("after");
    QTest::newRow("replaces the character after the caret")
        << QByteArray("pqr\n") << 1 << 0 << 0 << QStringLiteral("pXr");
    QTest::newRow("adds at the end of the line")
        << QByteArray("pqr\n") << 3 << 0 << 0 << QStringLiteral("pqrX");
    QTest::newRow("replaces the selection")
        << QByteArray("pqrs\n") << 1 << 2 << 0 << QStringLiteral("pXs");
    QTest::newRow("a tab replaces too")
        << QByteArray("pqr\n") << 1 << 0 << int(Qt::Key_Tab) << QStringLiteral("p\tr");
    QTest::newRow("a character of two bytes")
        << QByteArray("p\xC3\xA9r\n") << 1 << 0 << 0 << QStringLiteral("pXr");
    QTest::newRow("Backspace deletes before the caret")
        << QByteArray("pqr\n") << 1 << 0 << int(Qt::Key_Backspace) << QStringLiteral("qr");
    QTest::newRow("Enter breaks the line")
        << QByteArray("pqr\n") << 1 << 0 << int(Qt::Key_Return) << QStringLiteral("p");
}

// Insert switches to overwrite mode: a typed character replaces the one after the caret, or
// the selection, except at the end of a line; Backspace and Enter work as in insert mode.
void EditViewTest::OverwriteMode() {
    QFETCH(QByteArray, line);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(QString, after);
    Fixture f;
    FileView* v = OpenAt(f, QStringLiteral("a.txt"), line, caret);
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    Press(v, Qt::Key_Insert);
    QVERIFY(!v->State().InsertMode);
    QCOMPARE(Field(v, ids::CtlFvOverwrite), QStringLiteral("OVR"));
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, selected);
    edit->setTextCursor(c);
    if (key == 0)
        Type(v, QStringLiteral("X"));
    else
        Press(v, key);
    QCOMPARE(edit->document()->firstBlock().text(), after);
    QVERIFY(v->State().Modified);
    // Ctrl+C still copies.
    edit->selectAll();
    Press(v, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), edit->toPlainText());
    Press(v, Qt::Key_Insert);
    QCOMPARE(Field(v, ids::CtlFvOverwrite), QString());
}

// Delete takes the selection or the character after the caret; the case changes turn the
// selected ASCII letters only and keep the selection and the line breaks.
void EditViewTest::DeleteAndChangeCase() {
    Fixture f;
    FileView* v =
        OpenAt(f, QStringLiteral("a.txt"), "pQ1 \xC3\xA9\xC3\x84\xC3\x9F z\nline Two\n", 0);
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    const auto select = [edit](int start, int end) {
        QTextCursor c(edit->document());
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    };
    // Nothing selected: no change, and the text is not modified.
    for (int id : {ids::CmdFvUpperCase, ids::CmdFvLowerCase, ids::CmdFvToggleCase})
        v->DISPLAYDLGPROC(id);
    QVERIFY(!v->State().Modified);
    const struct {
        int Command;
        const char* After;  // UTF-8
    } cases[] = {
        {ids::CmdFvToggleCase, "Pq1 \xC3\xA9\xC3\x84\xC3\x9F Z\nLINE tWO"},
        {ids::CmdFvLowerCase, "pq1 \xC3\xA9\xC3\x84\xC3\x9F z\nline two"},
        {ids::CmdFvUpperCase, "PQ1 \xC3\xA9\xC3\x84\xC3\x9F Z\nLINE TWO"},
    };
    for (const auto& c : cases) {
        select(0, 18);
        v->DISPLAYDLGPROC(c.Command);
        QCOMPARE(edit->toPlainText(), QString::fromUtf8(c.After) + '\n');
        QCOMPARE(edit->textCursor().selectionStart(), 0);
        QCOMPARE(edit->textCursor().selectionEnd(), 18);
        QCOMPARE(edit->blockCount(), 3);
    }
    QCOMPARE(v->State().KeptSelEnd, std::size_t(18));
    // Ctrl+G is Toggle Case; one Undo takes a case change back.
    Press(v, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(edit->document()->firstBlock().text(), QString::fromUtf8("pq1 éÄß z"));
    v->DISPLAYDLGPROC(ids::CmdFvUndo);
    QCOMPARE(edit->document()->firstBlock().text(), QString::fromUtf8("PQ1 éÄß Z"));
    // Delete: the character after the caret, then the selection.
    edit->PlaceCaret(1);
    v->DISPLAYDLGPROC(ids::CmdFvDelete);
    QCOMPARE(edit->document()->firstBlock().text(), QString::fromUtf8("P1 éÄß Z"));
    select(2, 6);
    v->DISPLAYDLGPROC(ids::CmdFvDelete);
    QCOMPARE(edit->document()->firstBlock().text(), QStringLiteral("P1 Z"));
}

// Wrap Lines wraps on the same pane: twice gives the unwrapped view with the whole text, Undo
// and Modified as they were, the found text selected again, and overwrite mode still on.
void EditViewTest::WrapLinesTwice() {
    Fixture f;
    const QByteArray longLine = QByteArray(400, 'w') + " needle last";
    f.Write(QStringLiteral("a.txt"), longLine);
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    EditView* edit = v->EditViewPane();
    edit->setFocus();
    Press(v, Qt::Key_Insert);
    Press(v, Qt::Key_Home);
    Type(v, QStringLiteral("V"));
    const QString text = edit->toPlainText();
    for (bool wrapped : {true, false}) {
        v->DISPLAYDLGPROC(ids::CmdFvWordWrap);
        QCOMPARE(v->State().WrapLines, wrapped);
        QCOMPARE(v->MenuItem(ids::CmdFvWordWrap)->isChecked(), wrapped);
        QCOMPARE(edit->lineWrapMode() == QPlainTextEdit::WidgetWidth, wrapped);
        QCOMPARE(edit->document()->firstBlock().layout()->lineCount() > 1, wrapped);
        QCOMPARE(edit->toPlainText(), text);
        QVERIFY(v->State().Modified);
        QVERIFY(edit->document()->isUndoAvailable());
        QCOMPARE(Selected(v), QStringLiteral("needle"));
        QCOMPARE(v->EditViewPane(), edit);
    }
    QCOMPARE(v->HelpContext(), unsigned(ids::CmdFvWordWrap));
    edit->setFocus();
    Press(v, Qt::Key_End);
    Press(v, Qt::Key_Left);
    Type(v, QStringLiteral("Y"));
    QVERIFY(edit->toPlainText().endsWith(QStringLiteral("lasY")));
}

// The font dialog offers fixed-pitch fonts; the font chosen serves both panes and the next
// FileView; Cancel keeps the font.
void EditViewTest::FontOfBothPanes() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(v);
    QFont chosen = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    chosen.setPointSize(17);
    bool fixedOnly = false;
    unsigned helpOpened = 0;
    AnswerNext(f.Script, [&](QDialog& d) {
        auto& dialog = static_cast<QFontDialog&>(d);
        fixedOnly = dialog.testOption(QFontDialog::MonospacedFonts);
        WinHelp(v, HelpCommand::Quit);
        emit d.findChild<QDialogButtonBox*>()->helpRequested();
        helpOpened = ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0;
        dialog.setCurrentFont(chosen);
        return 0;
    });
    v->DISPLAYDLGPROC(ids::CmdFvFont);
    WinHelp(v, HelpCommand::Quit);
    QVERIFY(fixedOnly);
    QCOMPARE(helpOpened, unsigned(ids::CmdFvFont));
    QCOMPARE(v->HelpContext(), 0u);
    QCOMPARE(v->EditViewPane()->font().pointSize(), 17);
    QCOMPARE(v->LineViewPane()->font().pointSize(), 17);
    f.Script.Dialogs.push_back(Cancel);
    v->DISPLAYDLGPROC(ids::CmdFvFont);
    QCOMPARE(v->EditViewPane()->font().pointSize(), 17);
    CloseAndWait(v);
    v = f.Open(QStringLiteral("a.txt"));
    QCOMPARE(v->EditViewPane()->font().pointSize(), 17);
    QCOMPARE(v->LineViewPane()->font().pointSize(), 17);
}

// The limit counts the text's bytes as Save would write them: a character of two bytes, or a
// line break of CR LF, takes two; in UTF-16 every character two (and the mark its two).
void EditViewTest::EditorLimitCountsBytes() {
    QByteArray wide(
        "\xFF\xFE"
        "a\0",
        4);
    for (std::size_t i = 0; i < (limits::EditorLimit - 8) / 2; ++i) wide += QByteArray("x\0", 2);
    const struct {
        QByteArray File;
        const char* Fits;  // typed at the end, bringing the file to Length bytes
        std::size_t Length;
        bool OverwriteGrows;  // typing é over the "a" makes the file longer
    } cases[] = {
        {"a\xC3\xA9" + QByteArray(limits::EditorLimit - 6, 'x'), "\xC3\xA9",
         limits::EditorLimit - 1, true},
        {"a\r\n" + QByteArray(limits::EditorLimit - 6, 'x'), "\n", limits::EditorLimit - 1, true},
        {wide, "\xC3\xA9", limits::EditorLimit - 2, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        FileView* v = OpenAt(f, QStringLiteral("a.txt"), c.File, 0);
        QVERIFY(v);
        EditView* edit = v->EditViewPane();
        Press(v, Qt::Key_End, Qt::ControlModifier);
        if (c.Fits[0] == '\n')
            Press(v, Qt::Key_Return);
        else
            Type(v, QString::fromUtf8(c.Fits));
        QVERIFY(f.Script.Boxes.empty());
        QCOMPARE(edit->EditTextLength(), c.Length);
        Type(v, QStringLiteral("Z"));
        QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
        QCOMPARE(f.Script.Boxes.back().Request.Icon, BoxIcon::Stop);
        QCOMPARE(edit->EditTextLength(), c.Length);
        // In overwrite mode a character of two bytes over the "a" of one byte needs room too.
        Press(v, Qt::Key_Home);
        Press(v, Qt::Key_Insert);
        Type(v, QStringLiteral("\u00E9"));
        QCOMPARE(f.Script.Boxes.size(), std::size_t(c.OverwriteGrows ? 2 : 1));
        QCOMPARE(edit->EditTextLength(), c.Length);
        v->SetModified(false);
    }
}

void EditViewTest::RoundTrip_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("caret");  // where the character is typed, in characters shown
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("UTF-8 with characters of 2, 3 and 4 bytes")
        << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!\n") << 9
        << QStringLiteral("\u00FC")
        << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\xC3\xBC!\n");
    QTest::newRow("windows-1252, Latin-1 only")
        << QByteArray("caf\xE9 \xFF\n") << 5 << QStringLiteral("\u00E0")
        << QByteArray("caf\xE9 \xE0\xFF\n");
    QTest::newRow("windows-1252 quotes, dash and euro sign") << QByteArray(
                                                                    "\x93"
                                                                    "caf\xE9\x94 \x80\r\n")
                                                             << 1 << QStringLiteral("\u2014")
                                                             << QByteArray(
                                                                    "\x93\x97"
                                                                    "caf\xE9\x94 \x80\r\n");
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n\r\n") << 5 << QStringLiteral("x")
                           << QByteArray("one\r\ntxwo\r\n\r\n");
    QTest::newRow("CR LF, a line broken")
        << QByteArray("one\r\ntwo\r\n") << 1 << QStringLiteral("\n")
        << QByteArray("o\r\nne\r\ntwo\r\n");
    QTest::newRow("no final line feed")
        << QByteArray("one\ntwo") << 7 << QStringLiteral("!") << QByteArray("one\ntwo!");
    QTest::newRow("tab-indented") << QByteArray("\tif (x)\n\t\ty();\n") << 9 << QStringLiteral("\t")
                                  << QByteArray("\tif (x)\n\t\t\ty();\n");
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBFz\n") << 0
                                           << QStringLiteral("y") << QByteArray("\xEF\xBB\xBFyz\n");
    QTest::newRow("UTF-16 LE, CR LF") << QByteArray(
                                             "\xFF\xFE"
                                             "a\0\r\0\n\0b\0\r\0\n\0",
                                             14)
                                      << 2 << QStringLiteral("\u00E9")
                                      << QByteArray(
                                             "\xFF\xFE"
                                             "a\0\r\0\n\0\xE9\0b\0\r\0\n\0",
                                             16);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0z\0\n", 6) << 1 << QStringLiteral("\u20AC")
                               << QByteArray("\xFE\xFF\0z\x20\xAC\0\n", 8);
    QTest::newRow("nothing but a UTF-16 mark")
        << QByteArray("\xFF\xFE") << 0 << QStringLiteral("x") << QByteArray("\xFF\xFEx\0", 4);
}

// Saved unchanged, a file is byte for byte what was loaded; with one character typed it keeps
// its encoding, line ends and permission bits everywhere else.
void EditViewTest::RoundTrip() {
    QFETCH(QByteArray, file);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    Fixture f;
    const QString path = f.Path(QStringLiteral("a.txt"));
    // The mode before the file is opened: a change of mode afterwards is a change of the file.
    f.Write(QStringLiteral("a.txt"), file);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    FileView* v = OpenAt(f, QStringLiteral("a.txt"), file, caret);
    QVERIFY(v);
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(Contents(path), file);
    if (typed == QStringLiteral("\n"))
        Press(v, Qt::Key_Return);
    else
        Type(v, typed);
    QVERIFY(v->State().Modified);
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(Contents(path), saved);
    QVERIFY(!v->State().Modified);
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("a.txt saved"));
    // The file's entry in the File Info List shows its size now, at once.
    const FileInfoListBox* list = f.Window().FileInfoListControl();
    const int row = f.Row(QStringLiteral("a.txt"));
    QCOMPARE(list->Record(row)->Size, std::uint64_t(saved.size()));
    QVERIFY(list->Text(row).contains(QString::asprintf("%08d", int(saved.size()))));
    QCOMPARE(ModeOf(path), 0640u);
    QVERIFY(Temporaries(f.Files.path()).isEmpty());
    QVERIFY(f.Script.Boxes.empty());
}

// Save checks that the file on disk is the one loaded: another program's change is kept
// unless the user says to overwrite it.
void EditViewTest::ChangedByAnotherProgram() {
    Fixture f;
    FileView* v = OpenAt(f, QStringLiteral("a.txt"), "mine\n", 0);
    QVERIFY(v);
    const QString path = f.Path(QStringLiteral("a.txt"));
    Type(v, QStringLiteral("X"));
    f.Write(QStringLiteral("a.txt"), "theirs, longer\n");
    f.Script.Answers = {ids::IdNo};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    const MessageBoxRequest& asked = f.Script.Boxes[0].Request;
    QCOMPARE(asked.Text, QStringLiteral("File a.txt\nwas changed by another program since it was "
                                        "opened.\nOverwrite it?"));
    QCOMPARE(asked.Buttons, mb::YesNo);
    QCOMPARE(asked.Icon, BoxIcon::Exclamation);
    QCOMPARE(Contents(path), QByteArray("theirs, longer\n"));
    QVERIFY(v->State().Modified);
    // Closing asks to save; No to the overwrite keeps FileView open.
    f.Script.Answers = {ids::IdYes, ids::IdNo};
    QPointer<FileView> open = v;
    CloseAndWait(v);
    QVERIFY(open);
    f.Script.Answers = {ids::IdYes};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(Contents(path), QByteArray("Xmine\n"));
    // What was written is the version the next save expects.
    const std::size_t boxes = f.Script.Boxes.size();
    Type(v, QStringLiteral("Y"));
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(f.Script.Boxes.size(), boxes);
    // A file removed by another program is asked about too, and made again on Yes.
    QVERIFY(QFile::remove(path));
    Type(v, QStringLiteral("Z"));
    f.Script.Answers = {ids::IdYes};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(f.Script.Boxes.size(), boxes + 1);
    QCOMPARE(Contents(path), QByteArray("XYZmine\n"));
}

// A save the file system refuses at any step leaves the file as it was and no temporary file,
// keeps Modified and EditView's text, and says so with the system's reason on the box's second
// line.
void EditViewTest::RefusedSavesKeepTheFileAndModified() {
    Fixture f;
    const QByteArray old = "old content\n";
    FileView* v = OpenAt(f, QStringLiteral("a.txt"), old, 0);
    QVERIFY(v);
    const QString path = f.Path(QStringLiteral("a.txt"));
    Type(v, QStringLiteral("new "));
    for (FileStep step : {FileStep::CreateTemp, FileStep::Write, FileStep::Flush,
                          FileStep::Permissions, FileStep::Close, FileStep::Rename}) {
        const std::size_t boxes = f.Script.Boxes.size();
        {
            FileFault fault(step, ENOSPC);
            QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
            QCOMPARE(fault.Failures(), 1);
        }
        QCOMPARE(f.Script.Boxes.size(), boxes + 1);
        QCOMPARE(f.Script.LastText(),
                 QStringLiteral("Could not save file a.txt\nNo space left on device"));
        QCOMPARE(f.Script.Boxes.back().Request.Icon, BoxIcon::Exclamation);
        QCOMPARE(f.Script.Boxes.back().Request.Caption, QStringLiteral("Vaskor"));
        QCOMPARE(Field(v, ids::CtlFvPrompt),
                 QStringLiteral("Could not save file a.txt: No space left on device"));
        QCOMPARE(Contents(path), old);
        QVERIFY(Temporaries(f.Files.path()).isEmpty());
        QVERIFY(v->State().Modified);
        QCOMPARE(v->EditViewPane()->toPlainText(), QStringLiteral("new old content\n"));
    }
    // Save As that fails names the chosen file and keeps the file FileView saves to.
    ChooseInSaveAs(f.Script, f.Path(QStringLiteral("b.txt")));
    {
        FileFault fault(FileStep::Rename, EIO);
        QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 0);
    }
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not save file in b.txt\nInput/output error"));
    QVERIFY(!QFile::exists(f.Path(QStringLiteral("b.txt"))));
    QCOMPARE(v->Opened().FilePath, path.toStdString());
    // A directory where the file was: the change is asked about, then the save refused.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    f.Script.Answers = {ids::IdYes};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not save file a.txt\nIs a directory"));
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(v->State().Modified);
}

// Over the fixtures of every encoding: the search lists exactly the files with a text; each
// opens with its Line List entries and its text as its own, every entry selects its "needle",
// and a Save without a change writes the file byte for byte as it was; a file of nothing but a
// mark opens empty and keeps its mark when a character is typed and saved.
void EditViewTest::EveryEncodingOfTheFixtures() {
    Fixture f;
    const std::vector<fixtures::EncodingFixture> all = fixtures::EncodingFixtures();
    for (const fixtures::EncodingFixture& file : all)
        f.Write(QString::fromStdString(file.Name), QByteArray::fromStdString(file.Bytes));
    f.Search(QStringLiteral("needle"));
    for (const fixtures::EncodingFixture& file : all) {
        const QString name = QString::fromStdString(file.Name);
        QCOMPARE(f.Row(name) >= 0, !file.MarkOnly());
        if (file.MarkOnly()) continue;
        FileView* v = f.Open(name);
        QVERIFY(v);
        const auto shown = [&](int line) {
            return QString::fromStdU16String(file.Shown[std::size_t(line - 1)]);
        };
        LineView* lines = v->LineViewPane();
        QCOMPARE(lines->count(), 2);
        QCOMPARE(lines->item(0)->text(), QStringLiteral(" 00001: ") + shown(1));
        QCOMPARE(lines->item(1)->text(), QStringLiteral(" 00003: ") + shown(3));
        QString text = shown(1) + QChar(0x2029) + shown(2) + QChar(0x2029) + shown(3);
        if (file.End != fixtures::Ending::None) text += QChar(0x2029);
        EditView* edit = v->EditViewPane();
        QCOMPARE(ToQString(DocumentText(*edit->document())), text);
        QVERIFY2(!edit->isReadOnly(), file.Name.c_str());
        for (int row : {1, 0}) {
            ChooseRow(v, row);
            QCOMPARE(Selected(v), QStringLiteral("needle"));
            QCOMPARE(edit->textCursor().block().blockNumber(), row * 2);
        }
        QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
        QCOMPARE(Contents(f.Path(name)), QByteArray::fromStdString(file.Bytes));
        CloseAndWait(v);
    }
    f.Search(QString());
    for (const fixtures::EncodingFixture& file : all) {
        if (!file.MarkOnly()) continue;
        const QString name = QString::fromStdString(file.Name);
        FileView* v = f.Open(name);
        QVERIFY(v);
        QCOMPARE(v->EditViewPane()->toPlainText(), QString());
        QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
        QCOMPARE(Contents(f.Path(name)), QByteArray::fromStdString(file.Bytes));
        v->EditViewPane()->setFocus();
        Type(v, QStringLiteral("\u00E9"));
        QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
        std::string typed;
        const TextFormat format = DecodeFileText(file.Bytes).Format;
        QCOMPARE(EncodeFileText(u"\u00E9", format, typed), 1);
        QCOMPARE(Contents(f.Path(name)), QByteArray::fromStdString(typed));
        QCOMPARE(typed.substr(0, file.Bytes.size()), file.Bytes);
        CloseAndWait(v);
    }
}

// What a file could not hold exactly is never written: a character windows-1252 lacks is
// selected and named; a read-only text is not saved over its file, but Save As copies it
// exactly; an excerpt is not saved at all.
void EditViewTest::WhatCannotBeWritten() {
    Fixture f;
    const QByteArray latin = "caf\xE9\n";
    FileView* v = OpenAt(f, QStringLiteral("latin.txt"), latin, 2);
    QVERIFY(v);
    Type(v, QStringLiteral("\u0101"));
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
    QCOMPARE(f.Script.LastText(),
             QStringLiteral("Could not save file latin.txt\nThe selected character (U+0101) "
                            "cannot be written in windows-1252, the encoding of this file."));
    QCOMPARE(Selected(v), QStringLiteral("\u0101"));
    QCOMPARE(Contents(f.Path(QStringLiteral("latin.txt"))), latin);
    QVERIFY(v->State().Modified);
    v->SetModified(false);
    CloseAndWait(v);

    const QByteArray nul("a\0b\n", 4);
    v = OpenAt(f, QStringLiteral("nul.txt"), nul, 0);
    QVERIFY(v);
    QVERIFY(v->EditViewPane()->isReadOnly());
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not save file nul.txt\nRead-only: the "
                                                 "file holds NUL bytes"));
    ChooseInSaveAs(f.Script, f.Path(QStringLiteral("copy.txt")));
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 1);
    QCOMPARE(Contents(f.Path(QStringLiteral("copy.txt"))), nul);
    CloseAndWait(v);

    QByteArray big;
    while (big.size() < qsizetype(limits::EditorLimit)) big += "a line of the large file\n";
    f.Write(QStringLiteral("big.txt"), big);
    v = f.SearchAndOpen(QStringLiteral("big.txt"), QStringLiteral("line"));
    QVERIFY(v);
    const std::size_t boxes = f.Script.Boxes.size();
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 0);
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 0);
    QCOMPARE(f.Script.Boxes.size(), boxes);
    QVERIFY(f.Script.DialogTitles.count(QStringLiteral("Save As")) == 1);
}

// Save As: the dialog starts at the file with the two types, Text Files first; it asks before
// replacing a file (No returns to it); the new name is the one later saves write to, and the
// caption keeps the old one.
void EditViewTest::SaveAs() {
    Fixture f;
    FileView* v = OpenAt(f, QStringLiteral("a.txt"), "text\n", 0);
    QVERIFY(v);
    const QString existing = f.Path(QStringLiteral("other.txt"));
    f.Write(QStringLiteral("other.txt"), "other\n");
    Type(v, QStringLiteral("my "));
    // Cancel saves nothing.
    f.Script.Dialogs.push_back(Cancel);
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 0);
    QVERIFY(v->State().Modified);
    QStringList filters;
    QString firstFilter, startFile;
    bool stayedOpen = false;
    unsigned helpOpened = 0;
    f.Script.Dialogs.push_back([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        filters = dialog.nameFilters();
        firstFilter = dialog.selectedNameFilter();
        startFile = dialog.selectedFiles().value(0);
        WinHelp(v, HelpCommand::Quit);
        emit d.findChild<QDialogButtonBox*>()->helpRequested();
        helpOpened = ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0;
        dialog.selectFile(existing);
        d.accept();  // the question, answered No
        stayedOpen = dialog.isVisible();
        dialog.selectFile(f.Path(QStringLiteral("new")));
        d.accept();
        return d.result();
    });
    f.Script.Answers = {ids::IdNo};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 1);
    WinHelp(v, HelpCommand::Quit);
    QCOMPARE(filters, (QStringList{QStringLiteral("Text Files (*.TXT)"),
                                   QStringLiteral("All Files (*.*)")}));
    QCOMPARE(firstFilter, QStringLiteral("Text Files (*.TXT)"));
    QCOMPARE(startFile, f.Path(QStringLiteral("a.txt")));
    QCOMPARE(helpOpened, unsigned(ids::CmdFvSaveAs));
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    QCOMPARE(f.Script.LastText(), existing + QStringLiteral(" already exists.\nDo you want to "
                                                            "replace it?"));
    QCOMPARE(f.Script.Boxes.back().Request.Buttons, mb::YesNo);
    QVERIFY(stayedOpen);
    QCOMPARE(Contents(existing), QByteArray("other\n"));
    // The name typed without an extension gets one.
    const QString saved = f.Path(QStringLiteral("new.txt"));
    QCOMPARE(Contents(saved), QByteArray("my text\n"));
    QCOMPARE(Contents(f.Path(QStringLiteral("a.txt"))), QByteArray("text\n"));
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("File saved as new.txt"));
    QCOMPARE(v->Opened().FileName, std::string("new.txt"));
    QVERIFY(!v->State().Modified);
    QCOMPARE(v->windowTitle(), QStringLiteral("Vaskor - File View - a.txt"));
    Type(v, QStringLiteral("all "));
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSave), 1);
    QCOMPARE(Contents(saved), QByteArray("my all text\n"));
    QCOMPARE(Field(v, ids::CtlFvPrompt), QStringLiteral("new.txt saved"));
    // Yes replaces the file.
    ChooseInSaveAs(f.Script, existing);
    f.Script.Answers = {ids::IdYes};
    QCOMPARE(v->DISPLAYDLGPROC(ids::CmdFvSaveAs), 1);
    QCOMPARE(Contents(existing), QByteArray("my all text\n"));
}

QTEST_MAIN(EditViewTest)
#include "editview_test.moc"
