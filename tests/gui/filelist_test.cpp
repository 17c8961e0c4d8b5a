// The File Info List's commands: delete, disable/enable, clear, copy, sort and sorting by the
// column headers, its keys, Shift+click, and the fields 131 and 132.
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "app/application.h"
#include "app/mainwindow.h"
#include "filelist/listline.h"
#include "gui_support.h"
#include "platform/intl.h"
#include "filelist/refresh.h"
#include "platform/qt/toolbar.h"
#include "ui/displaytext.h"
#include "vaskor_ids.h"

namespace {

// Four files found sorted by name: apple.txt (30 bytes), rat.txt (10), red.txt (40), zoo.txt (20).
struct Found {
    // Members are built in this order and destroyed in reverse, so the directory exists before the
    // window searches it and is removed only after the window is gone.
    QTemporaryDir Dir;
    MainFixture Fixture{QByteArray("[Options]\nSortMode=1\nSortOrder=1\n")};
    AnswerScript Script;
    // Binds to the window that Fixture has just built, so it has to stay declared after Fixture.
    MainWindow& W = *Fixture.Window;

    // Takes the first files of the array, whose order differs from name order: Found(3) writes
    // rat, zoo and apple, which the list shows as apple, rat, zoo. Found(0) writes nothing but
    // still runs the search, which leaves an empty list.
    explicit Found(int files = 4) {
        const struct {
            const char* Name;
            int Size;
        } all[] = {{"rat.txt", 10}, {"zoo.txt", 20}, {"apple.txt", 30}, {"red.txt", 40}};
        for (int i = 0; i < files; ++i) {
            // The QFile goes out of scope at the end of each pass, which flushes and closes it, so
            // the full size is on disk before the search below reads it.
            QFile file(Dir.filePath(QString::fromLatin1(all[i].Name)));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(all[i].Size, 'x'));
        }
        static_cast<QComboBox*>(W.Control(ids::CtlDirectory))->setEditText(Dir.path());
        // The search has finished when this returns; the tests read the list straight after
        // construction, without waiting.
        W.MAINDLGBOXPROC(ids::CmdFindFiles);
    }
    FileInfoListBox* List() const { return W.FileInfoListControl(); }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i)
            names << QString::fromStdString(List()->Record(i)->FileName);
        return names;
    }
    QString Text(int id) const { return W.ControlText(id); }
    void Select(int row) { List()->setCurrentRow(row); }
    // Focus comes first, as for a real user. With nothing selected, gaining focus selects row 0,
    // so a test that wants another row calls Select before Key. Pending events are handled before
    // returning, so the caller can check the result at once.
    void Key(int key) {
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key(key));
        QApplication::processEvents();
    }
};

}  // namespace

// QtTest runs the private slots in the order they are declared. Each test builds its own window or
// table, so none depends on what an earlier one left behind. Q_OBJECT in a .cpp file is why the
// generated .moc is included further down.
class FileListTest : public QObject {
    Q_OBJECT
  private slots:
    void DeleteTheLastOfThree();
    void DeleteTheOnlyEntry();
    void DisableThenSortEnablesAgain();
    void F2TwiceTogglesBack();
    void LetterJumpSkipsDisabled();
    void ShiftClickToggles();
    void CopyToClipboard();
    void ClearTheList();
    void HeadersSort();
    void FocusSelectsTheFirstEntry();
    void OpenWithoutSelectionKeepsFocus();
    void HeldHandlesFollowTheirFiles();
    void ControlCharactersInNamesAreEscaped();
    void LongNameIsCutUnderItsHeader();
    void ManyFilesAreListedInBatches();
};

void FileListTest::DeleteTheLastOfThree() {
    Found f(3);
    QCOMPARE(f.Names(), (QStringList{"apple.txt", "rat.txt", "zoo.txt"}));
    f.Select(2);
    // The field counts from one and is padded to three digits: row 2 reads "003", and "000" stands
    // for no selection.
    QCOMPARE(f.Text(ids::CtlSelectionIndex), QStringLiteral("003"));
    QCOMPARE(f.W.MAINDLGBOXPROC(ids::CmdDeleteFileInfoItem), 0);
    QCOMPARE(f.Names(), (QStringList{"apple.txt", "rat.txt"}));
    // No row follows the deleted last one, so the selection moves up from row 2 to row 1 and the
    // index field follows it to "002".
    QCOMPARE(f.List()->SelectedRow(), 1);
    QCOMPARE(f.Text(ids::CtlFoundCount), QStringLiteral("002"));
    QCOMPARE(f.Text(ids::CtlSelectionIndex), QStringLiteral("002"));
    QCOMPARE(f.Text(ids::CtlStatusLine), QStringLiteral("File entry deleted."));
    // The record went with its line; a sort lists the others only.
    f.W.MAINDLGBOXPROC(ids::CmdSortFileInfoList);
    QCOMPARE(f.Names(), (QStringList{"apple.txt", "rat.txt"}));
}

void FileListTest::DeleteTheOnlyEntry() {
    Found f(1);
    f.Select(0);
    // Goes through the key, where the test before sends the command directly.
    f.Key(Qt::Key_Delete);
    QCOMPARE(f.List()->count(), 0);
    QCOMPARE(f.Text(ids::CtlFoundCount), QStringLiteral("000"));
    QCOMPARE(f.Text(ids::CtlSelectionIndex), QStringLiteral("000"));
    // These commands need at least one entry, so their buttons go off as soon as the list is
    // empty.
    for (int id : {ids::CmdCopyFileInfoList, ids::CmdOpenSelectedFile, ids::CmdDeleteFileInfoItem,
                   ids::CmdClearFileInfoList, ids::CmdSortFileInfoList})
        QVERIFY(!f.W.MainToolbar()->IsButtonEnabled(id));
    // The return value tells the two cases apart: 0 when an entry was deleted, as in
    // DeleteTheLastOfThree, and -1 when there was none to act on.
    QCOMPARE(f.W.MAINDLGBOXPROC(ids::CmdDeleteFileInfoItem), -1);  // nothing selected
    QCOMPARE(f.W.MAINDLGBOXPROC(ids::CmdDisableFileInfoItem), -1);
}

void FileListTest::DisableThenSortEnablesAgain() {
    Found f;
    f.Select(1);
    f.W.MAINDLGBOXPROC(ids::CmdDisableFileInfoItem);
    // The first character of a line is its mark: '-' for a disabled entry, a space for an enabled
    // one.
    QVERIFY(f.List()->Text(1).startsWith(QLatin1Char('-')));
    QVERIFY(!f.W.SelectedEntryEnabled());
    // The signal is emitted by hand so that the menu brings its check marks up to date without a
    // popup being opened on screen.
    emit f.W.Popup(1)->aboutToShow();
    QVERIFY(f.W.MenuItem(ids::CmdDisableFileInfoItem)->isChecked());
    f.W.MAINDLGBOXPROC(ids::CmdSortFileInfoList);
    // Sorting through the command drops the marks and the selection, so afterwards each line
    // starts with a space and no row is selected.
    for (int i = 0; i < f.List()->count(); ++i)
        QVERIFY(f.List()->Text(i).startsWith(QLatin1Char(' ')));
    QCOMPARE(f.List()->SelectedRow(), -1);
    QCOMPARE(f.Text(ids::CtlFoundCount), QStringLiteral("004"));
}

void FileListTest::F2TwiceTogglesBack() {
    Found f;
    f.Select(0);
    const QString line = f.List()->Text(0);
    f.Key(Qt::Key_F2);
    QCOMPARE(f.Text(ids::CtlStatusLine), QStringLiteral("File entry disabled."));
    // Only the mark changes; from the second character on, the line is what it was before.
    QCOMPARE(f.List()->Text(0), QLatin1Char('-') + line.mid(1));
    // The mark belongs to the line, not to the name, so code that needs the file name reads it
    // from the record.
    QCOMPARE(f.List()->Record(0)->FileName, std::string("apple.txt"));
    f.Key(Qt::Key_F2);
    QCOMPARE(f.Text(ids::CtlStatusLine), QStringLiteral("File entry enabled."));
    QCOMPARE(f.List()->Text(0), line);
}

void FileListTest::LetterJumpSkipsDisabled() {
    Found f;
    f.Select(1);  // rat.txt
    f.W.MAINDLGBOXPROC(ids::CmdDisableFileInfoItem);
    f.Select(3);  // zoo.txt
    // The rows are apple 0, rat 1, red 2, zoo 3. From zoo the search for R has to wrap round to
    // the top, skip the disabled row 1 and stop at row 2.
    f.Key(Qt::Key_R);
    QCOMPARE(f.List()->SelectedRow(), 2);  // red.txt; the disabled rat.txt is passed over
    // red.txt is now the only enabled name with an R, so the jump comes back to the same row.
    f.Key(Qt::Key_R);
    QCOMPARE(f.List()->SelectedRow(), 2);
    // A letter that no name starts with leaves the selection where it is.
    f.Key(Qt::Key_Q);
    QCOMPARE(f.List()->SelectedRow(), 2);
}

void FileListTest::ShiftClickToggles() {
    Found f;
    // The rectangle is used as viewport coordinates, so the click goes to the viewport and not to
    // the list widget itself.
    const QRect second = f.List()->RowRect(1);
    QTest::mouseClick(f.List()->viewport(), Qt::LeftButton, Qt::ShiftModifier, second.center());
    QApplication::processEvents();
    // The one click does both: it selects the row under the mouse and disables it.
    QCOMPARE(f.List()->SelectedRow(), 1);
    QVERIFY(f.List()->Text(1).startsWith(QLatin1Char('-')));
}

void FileListTest::CopyToClipboard() {
    Found f(2);
    f.Select(0);
    f.W.MAINDLGBOXPROC(ids::CmdDisableFileInfoItem);
    f.W.MAINDLGBOXPROC(ids::CmdCopyFileInfoList);
    // Each line ends in CR LF, the last one included.
    const QString expected =
        f.List()->Text(0) + QStringLiteral("\r\n") + f.List()->Text(1) + QStringLiteral("\r\n");
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // The mark is copied along with the line, and the name is followed by a space before its tab.
    QVERIFY(expected.startsWith(QStringLiteral("-rat.txt \t")));
    // Five columns need four tabs, so two lines hold eight.
    QCOMPARE(expected.count(QLatin1Char('\t')), 8);
    // An empty list leaves the clipboard alone.
    f.W.MAINDLGBOXPROC(ids::CmdClearFileInfoList);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    f.W.MAINDLGBOXPROC(ids::CmdCopyFileInfoList);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

void FileListTest::ClearTheList() {
    Found f;
    // A pattern other than the default, so that the check below shows that clearing puts "*.txt"
    // back.
    static_cast<QComboBox*>(f.W.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.c"));
    f.W.MAINDLGBOXPROC(ids::CmdClearFileInfoList);
    QCOMPARE(f.List()->count(), 0);
    QCOMPARE(f.Text(ids::CtlFileNames), QStringLiteral("*.txt"));
    QCOMPARE(f.Text(ids::CtlFoundCount), QStringLiteral("000"));
    QCOMPARE(f.Text(ids::CtlStatusLine), QStringLiteral("File Info List cleared."));
    f.W.MAINDLGBOXPROC(ids::CmdSortFileInfoList);  // no records: nothing
    QCOMPARE(f.List()->count(), 0);
}

void FileListTest::HeadersSort() {
    Found f;
    QTest::mouseDClick(f.W.Control(ids::CtlHeaderSize), Qt::LeftButton);
    QCOMPARE(f.W.Session().Sort.SortMode, 2);
    // Sizes ascending: 10, 20, 30, 40.
    QCOMPARE(f.Names(), (QStringList{"rat.txt", "zoo.txt", "apple.txt", "red.txt"}));
    QTest::mouseDClick(f.W.Control(ids::CtlHeaderName), Qt::LeftButton);
    QCOMPARE(f.Names(), (QStringList{"apple.txt", "rat.txt", "red.txt", "zoo.txt"}));
    // The direction is remembered instead of assumed. A double click on the path header flips it
    // between 0 and 1, and a second one restores it.
    const int sortDir = f.W.Session().Sort.SortDir;
    QTest::mouseDClick(f.W.Control(ids::CtlHeaderPath), Qt::LeftButton);
    QCOMPARE(f.W.Session().Sort.SortDir, sortDir == 0 ? 1 : 0);
    QTest::mouseDClick(f.W.Control(ids::CtlHeaderPath), Qt::LeftButton);
    QCOMPARE(f.W.Session().Sort.SortDir, sortDir);
    QTest::mouseDClick(f.W.Control(ids::CtlHeaderTime), Qt::LeftButton);
    QCOMPARE(f.W.Session().Sort.SortMode, 1);
}

void FileListTest::FocusSelectsTheFirstEntry() {
    Found f;
    // Focus is put elsewhere first, so that the later setFocus is a real change of focus; a widget
    // that already has focus gets no focus event.
    f.W.Control(ids::CtlFileNames)->setFocus();
    f.List()->clearSelection();
    f.List()->setFocus();
    QCOMPARE(f.List()->SelectedRow(), 0);
    QCOMPARE(f.Text(ids::CtlSelectionIndex), QStringLiteral("001"));
    QCOMPARE(f.W.FocusControl(), int(ids::CtlFileInfoList));
}

void FileListTest::OpenWithoutSelectionKeepsFocus() {
    // With no files the list is empty, so the command has nothing to open and must not pull the
    // focus out of the search text.
    Found f(0);
    f.W.Control(ids::CtlSearchText)->setFocus();
    f.W.MAINDLGBOXPROC(ids::CmdOpenSelectedFile);
    QCOMPARE(f.W.ControlIdOf(QApplication::focusWidget()), int(ids::CtlSearchText));
}

// A window holding an entry's handle (FileView, Rename) finds its file after the list was
// sorted again, and nothing once the entry was deleted or the list cleared.
void FileListTest::HeldHandlesFollowTheirFiles() {
    Found f;
    const FoundFileTable& table = f.W.App().Table();
    // Taken while the list is sorted by name, where rat.txt is row 1 and zoo.txt row 3.
    const RecordHandle rat = f.List()->Handle(1), zoo = f.List()->Handle(3);
    QTest::mouseDClick(f.W.Control(ids::CtlHeaderSize), Qt::LeftButton);
    QCOMPARE(f.Names(), (QStringList{"rat.txt", "zoo.txt", "apple.txt", "red.txt"}));
    // The size sort moved rat.txt from row 1 to row 0, yet its handle is the same: a handle names
    // the record, not the row.
    QCOMPARE(f.List()->Handle(0), rat);
    QCOMPARE(table.Lookup(rat)->FileName, std::string("rat.txt"));
    f.Select(0);
    f.W.MAINDLGBOXPROC(ids::CmdDeleteFileInfoItem);
    QCOMPARE(table.Lookup(rat), nullptr);
    // Deleting one entry leaves the handles of the others valid; the clear below ends those too.
    QCOMPARE(table.Lookup(zoo)->FileName, std::string("zoo.txt"));
    f.W.MAINDLGBOXPROC(ids::CmdClearFileInfoList);
    QCOMPARE(table.Lookup(zoo), nullptr);
}

// A name with a line feed or an escape is one row, its control characters shown as escapes;
// the record and the clipboard keep the name's bytes.
void FileListTest::ControlCharactersInNamesAreEscaped() {
    QTemporaryDir dir;
    // The hex escape ends at '[', which is no hex digit, so the name holds the single byte 0x1b
    // followed by "[2J".
    for (const char* name : {"two\nlines.txt", "esc\x1b[2J.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MainFixture fixture(QByteArray("[Options]\nSortMode=1\nSortOrder=1\n"));
    AnswerScript script;
    MainWindow& w = *fixture.Window;
    static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(dir.path());
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    FileInfoListBox* list = w.FileInfoListControl();
    QCOMPARE(list->count(), 2);
    QVERIFY(list->Text(0).startsWith(QStringLiteral(" esc\\x1b[2J.txt")));
    QVERIFY(list->Text(1).startsWith(QStringLiteral(" two\\nlines.txt")));
    for (int row = 0; row < 2; ++row) {
        QVERIFY(!list->Text(row).contains(QLatin1Char('\n')));
        QVERIFY(!list->Text(row).contains(QChar(0x1b)));
    }
    QCOMPARE(list->Record(1)->FileName, std::string("two\nlines.txt"));
    // Lines made again (a change of date format) are shown the same way.
    list->RemakeLines(CurrentIntl(), nullptr);
    QVERIFY(list->Text(1).startsWith(QStringLiteral(" two\\nlines.txt")));
    w.MAINDLGBOXPROC(ids::CmdCopyFileInfoList);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.startsWith(QStringLiteral(" esc\x1b[2J.txt")), qPrintable(copied));
    // The CR LF ends the first line, the space is the second line's mark, and the bare line feed
    // after "two" belongs to the name.
    QVERIFY2(copied.contains(QStringLiteral("\r\n two\nlines.txt")), qPrintable(copied));
}

// A fill of more lines than a batch shows them all, in table order, each line the one its
// record makes and its mark kept through a remake; the views hear of each batch, and a row
// removed leaves the others in their order.
void FileListTest::ManyFilesAreListedInBatches() {
    FoundFileTable table;
    // With this setting the table takes all 40000 records, as the count checks below require.
    table.Capacity = 0;
    std::uint64_t total = 0;
    constexpr int Files = 40000;
    for (int i = 0; i < Files; ++i)
        AddFoundFile(table, false, "/d" + std::to_string(i % 7),
                     FileEntryInfo{"f" + std::to_string(i) + ".txt", std::uint64_t(i), 0x5000, 0},
                     0, total);
    // Keeps using the table it is given, so it is declared after the table and destroyed before
    // it.
    FileInfoListBox list(nullptr, table);
    int batches = 0;
    // Resets and insertions are counted together, since a fill may announce lines in either way.
    connect(list.model(), &QAbstractItemModel::modelReset, &list, [&] { ++batches; });
    connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&] { ++batches; });
    struct Steps : ListProgress {
        int Count = 0;
        void Step() override { ++Count; }
    } steps;
    struct NoErrors : ErrorReporter {
        // QFAIL records the failure and returns from this method only; the fill itself carries on.
        void ReportError(const std::string& text) override { QFAIL(text.c_str()); }
    } errors;
    QCOMPARE(FillFileInfoList(table, table.Used(), list, CurrentIntl(), errors, nullptr, &steps),
             1);
    QCOMPARE(list.count(), Files);
    QCOMPARE(list.model()->rowCount(), Files);
    // 40000 lines in groups of 16384 make 16384 + 16384 + 7232, so three at least. Rows 16383 and
    // 16384, checked below, lie on either side of the first such boundary.
    QVERIFY(batches >= 3);
    // Progress is stepped once less than the views are notified.
    QCOMPARE(steps.Count, batches - 1);
    for (int row : {0, 16383, 16384, Files - 1}) {
        QCOMPARE(list.Record(row), table.At(std::size_t(row)));
        QCOMPARE(list.Text(row),
                 DecodeText(FormatListLine(*table.At(std::size_t(row)), CurrentIntl(), nullptr)));
    }
    // Unlike the sort command, RemakeLines keeps the disabled mark while it builds the text anew.
    list.SetEntryDisabled(16384, true);
    list.RemakeLines(CurrentIntl(), nullptr);
    QVERIFY(list.Text(16384).startsWith(QStringLiteral("-f16384.txt")));
    QVERIFY(list.EntryDisabled(16384));
    list.RemoveRow(0);
    QCOMPARE(list.count(), Files - 1);
    // Only the line is removed: the table keeps its positions, so row 0 now shows the record at 1,
    // and the disabled row 16384 has become 16383.
    QCOMPARE(list.Record(0), table.At(1));
    QVERIFY(list.EntryDisabled(16383));
}

// Supplies main. The test defined after it still runs, because its slot is declared in the class.
QTEST_MAIN(FileListTest)
#include "filelist_test.moc"

// A name wider than the Filename column is cut in the middle, so that the size, date, time and
// path stay under their headers, and shown whole in the tooltip; the line's own text, which the
// clipboard takes, keeps the whole name. A file that went is grayed, and its tooltip says so.
void FileListTest::LongNameIsCutUnderItsHeader() {
    // 24 + 60 + 8 = 92 characters, with a distinct start and end to recognise after the cut.
    const QString longName = QStringLiteral("a-rather-long-file-name-") +
                             QString(60, QLatin1Char('x')) + QStringLiteral("-end.txt");
    QTemporaryDir dir;
    for (const QString& name : {longName, QStringLiteral("short.txt")}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MainFixture fixture(QByteArray("[Options]\nSortMode=1\n"));
    AnswerScript script;
    MainWindow& w = *fixture.Window;
    static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(dir.path());
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    FileInfoListBox* list = w.FileInfoListControl();
    QCOMPARE(list->count(), 2);
    const QString line = list->Text(0);
    QVERIFY(line.contains(longName));
    const QStringList columns = line.split(QLatin1Char('\t'));
    const QString shown = list->ShownColumn(columns, 0);
    // U+2026 is the ellipsis that takes the place of the part cut out.
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY2(shown.startsWith(QStringLiteral(" a-rat")) && shown.endsWith(QStringLiteral(".txt ")),
             qPrintable(shown));
    const std::vector<int> starts = list->ColumnStarts(line);
    // The columns after the name must start exactly at their header's position, however long the
    // name is.
    for (int column = 1; column < 5; ++column) QCOMPARE(starts[column], list->ColumnX(column));
    QVERIFY(list->NameCut(0));
    QCOMPARE(list->ToolTipOf(0), longName);
    QVERIFY(!list->NameCut(1));
    // A name that fits has no tooltip while its file exists.
    QCOMPARE(list->ToolTipOf(1), QString());
    w.MAINDLGBOXPROC(ids::CmdCopyFileInfoList);
    QVERIFY(QApplication::clipboard()->text().startsWith(line + QStringLiteral("\r\n")));

    // Deleted behind the window's back; the list learns of it only through the refresh of the
    // record below.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("short.txt"))));
    FoundFileRecord* record = fixture.App->Table().Lookup(list->Handle(1));
    QVERIFY(record);
    QCOMPARE(RefreshFoundFile(*record), FileState::Gone);
    // The row reports the state held in the refreshed record; the list is neither filled nor
    // sorted again in between.
    QVERIFY(list->EntryGone(1));
    QCOMPARE(list->ToolTipOf(1), dir.filePath(QStringLiteral("short.txt")) +
                                     QStringLiteral(": the file is no longer there."));
}
