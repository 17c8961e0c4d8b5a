// The main window: the search from F5 to the File Info List, the messages of the criteria
// checks with their icons and the focus after them, stopping with Esc, the level question,
// Find Results, settings, histories, menus, prompts, help mode and drops.
#include <sys/stat.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <map>
#include <memory>

#include "app/mainwindow.h"
#include "dialogs/searchdialogs.h"
#include "gui_support.h"
#include "platform/paths.h"
#include "platform/qt/help.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "ui/controls.h"
#include "vaskor_ids.h"

namespace {

// Takes either kind of box: at most one of the two casts succeeds, and a control of another kind
// is left as it is without a message. A line edit cuts text to its maximum length, also inside a
// combo box, so a test cannot put more into a box than a user could type.
void SetText(MainWindow& w, int id, const QString& text) {
    QWidget* c = w.Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(c)) combo->setEditText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) edit->setText(text);
}

// Presses a key where the keyboard is, as a user would.
void Press(MainWindow& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // No widget has the focus while no window of the application is active; the key then goes to
    // the window itself, since QTest::keyClick needs a widget to send it to.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &w, Qt::Key(key), modifiers);
}

// Gives the focus as a control id, so that tests compare it with the ids they use elsewhere and
// not with widget pointers.
int FocusId(MainWindow& w) {
    return w.ControlIdOf(QApplication::focusWidget());
}

QString StatusText(MainWindow& w) {
    return w.ControlText(ids::CtlStatusLine);
}

// A failed QVERIFY marks the running test as failed but returns only from this helper, so the
// caller goes on. The file is closed, and so flushed, when the QFile goes out of scope; a search
// started afterwards sees the whole content.
void WriteFile(const QString& path, const QByteArray& content) {
    // QFile::open creates no directories, so the parents of a path such as "sub/deeper/eight.txt"
    // are made first. Where they exist already, mkpath succeeds and changes nothing.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A small tree: two .txt files holding "needle" at the top and one without, a .dat file, a .txt
// file in each of two sub-directories and one in a hidden directory.
struct Tree {
    // Removed with its content when the Tree is destroyed. The tests declare the Tree before the
    // MainFixture, so that the window is gone before the files it searched.
    QTemporaryDir Dir;
    Tree() {
        // The tests count on these names and lengths: FindResultsValues expects 47 bytes in four
        // files, and SearchFillsTheList six visible files. Another file or a longer line here
        // changes the numbers there.
        WriteFile(Path("one.txt"), "a needle here\n");
        WriteFile(Path("two.dat"), "needle\n");
        WriteFile(Path("seven.txt"), "no match\n");
        WriteFile(Path("three.txt"), "needle\nneedle\n");
        WriteFile(Path("sub/four.txt"), "deep needle\n");
        WriteFile(Path(".hidden/five.txt"), "needle\n");
        WriteFile(Path("b/six.txt"), "needle\n");
    }
    QString Path(const QString& relative) const { return Dir.filePath(relative); }
};

// Sorted, so that a comparison does not depend on the order in which the search met the files. A
// name found in two directories stays in twice. Where the order itself matters, a test reads the
// records directly.
QStringList ListNames(MainWindow& w) {
    QStringList names;
    FileInfoListBox* list = w.FileInfoListControl();
    for (int i = 0; i < list->count(); ++i)
        names << QString::fromStdString(list->Record(i)->FileName);
    names.sort();
    return names;
}

}  // namespace

// QtTest finds the private slots through the meta-object and runs them in the order of their
// declaration, with cleanup() after each test and after each row of a data-driven one. Most tests
// build a window of their own, so that no state passes from one to the next; the usual course is
// to fill the boxes, send a command to MAINDLGBOXPROC, which returns when the search is over, and
// then look at the window and at what the AnswerScript recorded.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls this by its name, once and before the first test, so that m_home is set when
    // cleanup() first compares with it.
    void initTestCase();
    // The window never changes the process's working directory; its searches keep theirs.
    void cleanup() { QCOMPARE(QDir::currentPath(), m_home); }
    void ControlsAtStart();
    void SearchFillsTheList();
    void TextOptionsReachTheSearch();
    void ListsWhatVaskorFindLists();
    // Tied to CriteriaMessages by the name alone: QtTest calls the slot with the _data ending
    // first and then runs the test once for each row. Renaming one of the two means renaming the
    // other.
    void CriteriaMessages_data();
    void CriteriaMessages();
    void BadSecondPatternAsks();
    void EscStopsALongWalk();
    void EscOnAMessageStopsTheSearch();
    void LevelQuestionBeforeSecondPattern();
    void LevelQuestionCancelListsNothing();
    void FindResultsValues();
    void FullListSaysWhereItStopped();
    void CommandsRefusedWhileSearching();
    void CloseDuringSearchStopsFirst();
    void SettingsReadAndWrittenBackUnchanged();
    void SaveNowThenCloseSavesNothing();
    void FailedSaveIsReported();
    void UnreadableSettingsFileIsReportedOnce();
    void HistoriesNewestFirstAtMostEight();
    void LoadClipboard();
    void MenuStatesAndPrompts();
    void HelpModeAndF1();
    void HelpInEveryDialog();
    void DroppedFilesBecomeFileNames();
    void DepthRadioButtons();
    void HeadersStandOverTheirColumns();
    void GrowsWithTheWindow();
    void LongPathsFollowTheListsWidth();
    void EntriesDragOutAsFiles();

  private:
    // The working directory as it was before the first window was made. ControlsAtStart also
    // relies on it staying the same, since it expects the current directory in the Directory box.
    QString m_home;
};

void MainWindowTest::initTestCase() {
    m_home = QDir::currentPath();
}

// A window made without settings: the controls exist, have their limits and defaults, and stand in
// the expected Tab order, and the commands that need a list are off.
void MainWindowTest::ControlsAtStart() {
    MainFixture f;
    MainWindow& w = *f.Window;
    const int controls[] = {
        ids::CtlDirectory,      ids::CtlFileNames,  ids::CtlSearchText,     ids::CtlFileInfoList,
        ids::CtlDirectoryLabel, ids::CtlHeaderName, ids::CtlHeaderSize,     ids::CtlHeaderDate,
        ids::CtlHeaderTime,     ids::CtlHeaderPath, ids::CtlCase,           ids::CtlWord,
        ids::CtlRegular,        ids::CtlDepthNone,  ids::CtlDepthAll,       ids::CtlDepthLevel,
        ids::CtlLevelField,     ids::CtlFoundCount, ids::CtlSelectionIndex, ids::CtlPrompt,
        ids::CtlStatusLine,     ids::CtlDateFrom,   ids::CtlDateTo,         ids::CtlDirOptions,
        ids::CtlTextOptions,    ids::CtlSpin};
    // The message of a failure is the id of the missing control, as the loop alone would not tell
    // which one it was.
    for (int id : controls) QVERIFY2(w.Control(id), qPrintable(QString::number(id)));
    QCOMPARE(static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->lineEdit()->maxLength(), 256);
    QCOMPARE(static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->lineEdit()->maxLength(), 255);
    // CriteriaMessages uses this limit: its text of 128 characters just fits the box and is still
    // refused as too long by the check.
    QCOMPARE(static_cast<QComboBox*>(w.Control(ids::CtlSearchText))->lineEdit()->maxLength(), 128);
    QCOMPARE(static_cast<QLineEdit*>(w.Control(ids::CtlLevelField))->maxLength(), 2);
    QCOMPARE(w.ControlText(ids::CtlDateTo),
             QString::fromStdString(FormatDate(nullptr, CurrentIntl())));
    // The fixture was given no settings, so these are the defaults: the *.txt pattern and, for the
    // directory, the one the process runs in.
    QCOMPARE(w.ControlText(ids::CtlFileNames), QStringLiteral("*.txt"));
    QCOMPARE(w.ControlText(ids::CtlDirectory), QDir::currentPath());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vaskor"));
    // The Tab order: from each control the focus chain reaches the next one
    // before any other control of the order.
    const int order[] = {ids::CtlDirectory,   ids::CtlFileNames,  ids::CtlSearchText,
                         ids::CtlDateFrom,    ids::CtlDateTo,     ids::CtlDepthNone,
                         ids::CtlDepthAll,    ids::CtlDepthLevel, ids::CtlLevelField,
                         ids::CtlCase,        ids::CtlWord,       ids::CtlRegular,
                         ids::CtlFileInfoList};
    // A set beside the array: the array gives the order, the set tells quickly whether a widget
    // met on the way belongs to it.
    const QSet<int> ordered(std::begin(order), std::end(order));
    // Compares neighbours, so the last control is only a target and never a start. Writing i + 1 <
    // size keeps the unsigned arithmetic from going below zero.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget* next = w.Control(order[i])->nextInFocusChain();
        // Passes over widgets outside the order, such as labels and buttons, and over those that
        // still answer with the starting id, so that a control made of several widgets counts as
        // one stop. The focus chain is a ring, so the walk ends as long as another control of the
        // order is in it.
        while (!ordered.contains(w.ControlIdOf(next)) || w.ControlIdOf(next) == order[i])
            next = next->nextInFocusChain();
        QCOMPARE(w.ControlIdOf(next), order[i + 1]);
    }
    // Four tab stops, left to right.
    const std::vector<int>& stops = w.FileInfoListControl()->TabStops();
    QCOMPARE(stops.size(), std::size_t(4));
    QVERIFY(stops[0] < stops[1] && stops[1] < stops[2] && stops[2] < stops[3]);
    // The range fits the level field beside it, which takes two characters: 99 is the largest
    // number that can be typed there.
    QCOMPARE(w.LevelSpin()->Minimum(), 0);
    QCOMPARE(w.LevelSpin()->Maximum(), 99);
    // The list-dependent toolbar buttons start disabled.
    for (int id : {ids::CmdCopyFileInfoList, ids::CmdOpenSelectedFile, ids::CmdDeleteFileInfoItem,
                   ids::CmdClearFileInfoList, ids::CmdSortFileInfoList})
        QVERIFY(!w.MainToolbar()->IsButtonEnabled(id));
    QVERIFY(w.MainToolbar()->IsButtonEnabled(ids::CmdFindFiles));
}

// The plain course of a search by keyboard: F5 starts it, the summary dialog is answered by the
// script, and the list, the counters, the labels and the focus are then compared with the tree.
void MainWindowTest::SearchFillsTheList() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("*.txt"));
    SetText(w, ids::CtlSearchText, QStringLiteral("needle"));
    // click() emits clicked() as a press of the mouse does, whereas setChecked() would emit only
    // toggled(). The window's handling of the depth choice is thus part of the test.
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    // Press sends its key to the widget with the focus, so this makes F5 start in a box and reach
    // the command from there.
    w.Control(ids::CtlDirectory)->setFocus();
    Press(w, Qt::Key_F5);
    // Of the seven files three are left out: seven.txt lacks the text, two.dat does not fit the
    // pattern, and five.txt lies in a hidden directory.
    QCOMPARE(ListNames(w), (QStringList{"four.txt", "one.txt", "six.txt", "three.txt"}));
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Find Results")});
    // A search without trouble shows its summary dialog and no message box.
    QVERIFY(script.Boxes.empty());
    // The counters have three digits: 004 for the four files found, and 000 in the next check
    // since no line is selected yet.
    QCOMPARE(w.ControlText(ids::CtlFoundCount), QStringLiteral("004"));
    QCOMPARE(w.ControlText(ids::CtlSelectionIndex), QStringLiteral("000"));
    // The prompt holds "Type Esc to abort." while a search runs and must be empty again
    // afterwards.
    QCOMPARE(w.ControlText(ids::CtlPrompt), QString());
    QCOMPARE(w.ControlText(ids::CtlDirectoryLabel), tree.Dir.path());
    QCOMPARE(FocusId(w), ids::CtlFileInfoList);
    // With updates left off, the found lines would be in the list but not be painted.
    QVERIFY(w.FileInfoListControl()->updatesEnabled());
    QVERIFY(w.MainToolbar()->IsButtonEnabled(ids::CmdClearFileInfoList));
    // Each line is the engine's line for its record.
    FileInfoListBox* list = w.FileInfoListControl();
    const QString line = list->Text(0);
    QVERIFY2(line.contains(QString::fromStdString(list->Record(0)->FileName)), qPrintable(line));
    // Four tabs part the line into five columns: name, size, date, time and path.
    // HeadersStandOverTheirColumns and LongPathsFollowTheListsWidth build on the same form.
    QCOMPARE(line.count(QLatin1Char('\t')), 4);
    // Ctrl+F runs it again: with an empty text and *.* every file but the hidden one.
    SetText(w, ids::CtlSearchText, QString());
    SetText(w, ids::CtlFileNames, QStringLiteral("*.*"));
    Press(w, Qt::Key_F, Qt::ControlModifier);
    // Six and not ten: the four lines of the first search are gone before the new ones are added.
    // An empty search text matches by name alone, so seven.txt and two.dat are in now.
    QCOMPARE(list->count(), 6);
}

// The check boxes are read when the search starts: Case finds no "NEEDLE" in the tree's
// lower-case files, Word no "needl".
void MainWindowTest::TextOptionsReachTheSearch() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlSearchText, QStringLiteral("NEEDLE"));
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // The depth is left at its default, None, and the names at *.txt, so only the top directory
    // counts: one.txt and three.txt, found although the tree holds the word in lower case.
    QCOMPARE(w.FileInfoListControl()->count(), 2);
    static_cast<QCheckBox*>(w.Control(ids::CtlCase))->setChecked(true);
    QCOMPARE(w.Session().Criteria.TextOptions, 0);  // not until the next search
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // The two lines of the search before are gone, so a search that finds nothing leaves an empty
    // list and not the old one.
    QCOMPARE(w.FileInfoListControl()->count(), 0);
    QCOMPARE(w.Session().Criteria.TextOptions, int(TextCase));
    // Case is turned off again, so that the empty result below can come from Word alone.
    static_cast<QCheckBox*>(w.Control(ids::CtlCase))->setChecked(false);
    static_cast<QCheckBox*>(w.Control(ids::CtlWord))->setChecked(true);
    // Part of "needle" in one.txt and three.txt: without Word both would be listed, with it
    // neither is.
    SetText(w, ids::CtlSearchText, QStringLiteral("needl"));
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(w.FileInfoListControl()->count(), 0);
}

// The window and the command-line tool are two faces of one search: the same criteria list
// the same files in the same order.
void MainWindowTest::ListsWhatVaskorFindLists() {
    // The path of the command-line tool comes from the environment. Where it is unset or empty the
    // test is skipped, not failed, so the window's tests can run without the tool.
    const QString tool = qEnvironmentVariable("VASKOR_FIND");
    if (tool.isEmpty()) QSKIP("VASKOR_FIND is not set");
    Tree tree;
    // A capital letter, a longer word and a second level of sub-directories: three places where
    // the two programs could differ. Neither Case nor Word is on, so both new files must be found,
    // which makes six with the four of the tree.
    WriteFile(tree.Path("sub/deeper/eight.txt"), "Needle\n");
    WriteFile(tree.Path("b/nine.txt"), "needles\n");
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("*.txt"));
    SetText(w, ids::CtlSearchText, QStringLiteral("needle"));
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QStringList listed;
    FileInfoListBox* list = w.FileInfoListControl();
    // Read in the list's own order and with the directories, unlike ListNames, which sorts and
    // gives the names only; the order is part of what is compared.
    for (int i = 0; i < list->count(); ++i)
        listed << QString::fromStdString(
            JoinPath(list->Record(i)->Directory, list->Record(i)->FileName));
    QProcess find;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the tool at the fixture's configuration directory, so that it does not take settings
    // from the account the test runs under.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.Config.path());
    find.setProcessEnvironment(env);
    // The same criteria as in the boxes above. The arguments go to the program without a shell, so
    // *.txt arrives as a pattern and is not expanded on the way.
    find.start(tool, {QStringLiteral("--paths"), QStringLiteral("-d"), tree.Dir.path(),
                      QStringLiteral("--depth"), QStringLiteral("all"), QStringLiteral("-s"),
                      QStringLiteral("needle"), QStringLiteral("*.txt")});
    // Also false when the tool could not be started, or is not done after ten seconds.
    QVERIFY(find.waitForFinished(10000));
    // The output ends with a line end, which would leave an empty last entry; SkipEmptyParts drops
    // it.
    const QStringList printed = QString::fromUtf8(find.readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The number is checked first, since two empty lists would be equal too.
    QCOMPARE(listed.size(), 6);
    QCOMPARE(listed, printed);
}

// Each row gives what goes into the boxes and what must come back. Where level is true, the test
// chooses the Level button and empties its field; a negative focus means that the focus is not
// checked.
void MainWindowTest::CriteriaMessages_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("focus");
    // Held as int, the type of the icon column; the test turns the box's icon into an int as well
    // before it compares.
    const int excl = int(BoxIcon::Exclamation), stop = int(BoxIcon::Stop);
    // The rows are built before the test makes its tree, so the temporary path is not known here;
    // CriteriaMessages puts it in for this mark.
    const QString ok = QStringLiteral("@tree");
    QTest::newRow("bad directory")
        << "/no/such/dir"
        << "*.txt"
        << ""
        << "" << false << "Bad Directory specified '/no/such/dir'" << excl << ids::CtlDirectory;
    QTest::newRow("level empty") << ok << "*.txt"
                                 << ""
                                 << "" << true << "Sub-directory level error" << excl
                                 << ids::CtlLevelField;
    QTest::newRow("no file name") << ok << ""
                                  << ""
                                  << "" << false << "Error: No file name" << excl
                                  << ids::CtlFileNames;
    // 45 can be neither a day nor a month, and 13 no month, so the date is bad in whichever order
    // the locale writes day, month and year. The tab at the end belongs to the message, as the
    // texts are compared whole.
    QTest::newRow("bad date") << ok << "*.txt"
                              << "13/45/99"
                              << "" << false << "Error: Bad Date(s)\t" << excl << -1;
    // 128 characters are the most the box takes; a longer text would be cut to that before the
    // check saw it.
    QTest::newRow("text too long") << ok << "*.txt"
                                   << "" << QString(128, QLatin1Char('x')) << false
                                   << "Search text too long!\t" << excl << ids::CtlSearchText;
    // The box is not empty, so this passes the check of the row "no file name", but its separators
    // leave no pattern. The text and the icon differ from that row, which tells the two checks
    // apart.
    QTest::newRow("no pattern") << ok << ", ,  ,"
                                << ""
                                << "" << false << "No file name" << stop << ids::CtlFileNames;
    // The first pattern is bad, which ends the search with an OK box although a good pattern
    // follows. For a bad pattern further on the user is asked instead; see BadSecondPatternAsks.
    QTest::newRow("bad path") << ok << "nosuch/*.c *.txt"
                              << ""
                              << "" << false << "Bad path nosuch/*.c\n specified!" << stop
                              << ids::CtlFileNames;
}

// Runs once for each row, with a new tree and window. QFETCH finds a column by the variable's name
// and needs its exact type, so both must agree with the columns declared in CriteriaMessages_data.
void MainWindowTest::CriteriaMessages() {
    QFETCH(QString, directory);
    QFETCH(QString, names);
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(bool, level);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(int, focus);
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory,
            directory == QLatin1String("@tree") ? tree.Dir.path() : directory);
    SetText(w, ids::CtlFileNames, names);
    SetText(w, ids::CtlDateFrom, from);
    SetText(w, ids::CtlSearchText, text);
    // The order matters: the click enables the level field and fills it with the remembered level,
    // as DepthRadioButtons shows, so the field can be emptied only after it.
    if (level) {
        static_cast<QRadioButton*>(w.Control(ids::CtlDepthLevel))->click();
        SetText(w, ids::CtlLevelField, QString());
    }
    // A known starting place, so that a message that sends the focus to its box is seen to move
    // it. For the row "text too long" the focus is there already and must stay.
    w.Control(ids::CtlSearchText)->setFocus();
    // A search refused for its criteria still counts as a handled command and gives 0; -1 is the
    // answer to a command refused while a search runs.
    QCOMPARE(w.MAINDLGBOXPROC(ids::CmdFindFiles), 0);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    const MessageBoxRequest& box = script.Boxes[0].Request;
    QCOMPARE(box.Text, message);
    QCOMPARE(int(box.Icon), icon);
    QCOMPARE(box.Caption, QStringLiteral("Vaskor"));
    QCOMPARE(box.Buttons, mb::Ok);
    if (focus > 0) QCOMPARE(FocusId(w), focus);
    QCOMPARE(w.FileInfoListControl()->count(), 0);
    // No summary either: the message is all the user sees of such a search.
    QVERIFY(script.DialogTitles.isEmpty());
}

// A path that does not exist in a later pattern stops the search with a question. Two runs on one
// window: No drops the whole search, Yes leaves out just the bad pattern.
void MainWindowTest::BadSecondPatternAsks() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("*.txt nosuch/*.txt"));
    // A further pattern brings the level question as well; this handler accepts it with the
    // choices it opened with, so that the path question is what decides the run.
    script.Dialogs.push_back([](QDialog& d) {
        static_cast<SubDirLevelDialog&>(d).accept();
        return d.result();
    });
    script.Answers = {ids::IdNo};
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QStringLiteral("Bad path %1/nosuch\nspecified! Continue?").arg(tree.Dir.path()));
    QCOMPARE(int(script.Boxes[0].Request.Icon), int(BoxIcon::Stop));
    QCOMPARE(script.Boxes[0].Request.Buttons, mb::YesNo);
    QCOMPARE(w.FileInfoListControl()->count(), 0);  // No abandons the run
    // The level question may have been shown, so the titles are searched for the summary and not
    // compared as a whole.
    QVERIFY(!script.DialogTitles.contains(QStringLiteral("Find Results")));
    QCOMPARE(w.ControlText(ids::CtlPrompt), QString());
    // Giving up takes another way out of the search than its normal end, and the wait cursor must
    // be taken back there too, or it would stay over the whole application.
    QVERIFY(!QApplication::overrideCursor());
    // Yes goes on with the pattern after the bad one.
    SetText(w, ids::CtlFileNames, QStringLiteral("one.txt nosuch/*.txt sub/*.txt"));
    script.Answers = {ids::IdYes};
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // one.txt comes from the first pattern and four.txt from the third, so the bad one between
    // them cost nothing else.
    QCOMPARE(ListNames(w), (QStringList{"four.txt", "one.txt"}));
    // Only the last title is compared, since the script also holds those of the first run and of
    // the level questions.
    QVERIFY(script.DialogTitles.endsWith(QStringLiteral("Find Results")));
}

void MainWindowTest::EscStopsALongWalk() {
    QTemporaryDir dir;
    // Each of the 300 directories gets one sub-directory, which with the top makes 601 to search:
    // long enough that a stop after a few shows clearly in the counter.
    const int directories = 300;
    for (int i = 0; i < directories; ++i)
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("d%1/e").arg(i))));
    WriteFile(dir.filePath(QStringLiteral("top.txt")), "x");
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    w.SetPollInterval(0);  // the first entry already looks at the keyboard
    SetText(w, ids::CtlDirectory, dir.path());
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    // Esc once the walk is inside the sub-directories: the top directory's file is recorded.
    bool sawWaitCursor = false;
    QTimer keys;
    // The command below does not return before the search is over, so the timer can fire only when
    // the search itself lets events through as it polls the keyboard. The key thus arrives in the
    // middle of the walk.
    connect(&keys, &QTimer::timeout, &w, [&] {
        // Too early: the timer goes on and looks again at the next poll. At three directories the
        // walk has left the top one, and top.txt is in the list.
        if (w.Session().Counters.DirectoriesSearched < 3) return;
        // Stopped before the key is sent, so that a later poll does not send it a second time.
        keys.stop();
        // No override cursor means a null pointer, so the shape is read only behind the first
        // test.
        sawWaitCursor = QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QCOMPARE(w.ControlText(ids::CtlPrompt), QStringLiteral("Type Esc to abort."));
        Press(w, Qt::Key_Escape);
    });
    keys.start(0);
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QVERIFY(sawWaitCursor);
    // Some room above the three directories at which Esc is sent, since the walk may go a little
    // further before it sees the key; far below what a whole walk would count.
    QVERIFY(w.Session().Counters.DirectoriesSearched < 20);  // of 601
    QCOMPARE(ListNames(w), QStringList{QStringLiteral("top.txt")});
    // Esc keeps what was found and still sums it up, unlike No at a bad path, which leaves an
    // empty list and no summary.
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Find Results")});
    QVERIFY(!QApplication::overrideCursor());
}

// Esc that closes a message of the scanner stops the search there, as Esc between files does,
// with the scanning threads too, where many messages wait at once; OK goes on. Ticking "Don't
// show this message again in this search" counts such files instead, and Find Results says how
// many were passed over. (Closing hundreds of messages was the only way through a tree of
// binary files.)
void MainWindowTest::EscOnAMessageStopsTheSearch() {
    QTemporaryDir dir;
    constexpr int Binaries = 40;
    // Files of 70000 characters without a line end, which the search reports as not being text.
    // They match *.txt and lie at the top, so their messages come before the sub-directory z is
    // reached.
    for (int i = 0; i < Binaries; ++i)
        WriteFile(dir.filePath(QStringLiteral("b%1.txt").arg(i)), QByteArray(70000, 'x'));
    // The one file that can be found. It is listed only if the search got past the messages, and
    // its absence shows that Esc really ended the walk.
    WriteFile(dir.filePath(QStringLiteral("z/needle.txt")), "needle\n");
    const QString notText = QStringLiteral("Not a text file.\n Search not possible!");
    MainFixture f;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, dir.path());
    SetText(w, ids::CtlSearchText, QStringLiteral("needle"));
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    // The same three cases with one job and with four on the same window; the number in the
    // session takes effect with the next search.
    for (const int jobs : {1, 4}) {
        f.App->Session().Jobs = jobs;
        {
            // A block of its own ends this script before the next one begins, so that the boxes of
            // one search are not counted with those of another.
            AnswerScript script;
            w.MAINDLGBOXPROC(ids::CmdFindFiles);
            // No answers are given to the script, so each box is closed in the ordinary way and
            // the search goes on to the next file: 40 files, 40 boxes.
            QCOMPARE(script.Boxes.size(), std::size_t(Binaries));
            QVERIFY(script.LastText().endsWith(notText));
            QCOMPARE(script.Boxes[0].Request.CheckText,
                     QStringLiteral("Don't show this message again in this search"));
            QCOMPARE(ListNames(w), QStringList{QStringLiteral("needle.txt")});
        }
        {
            AnswerScript script;
            script.Answers = {AnswerScript::Escape};
            w.MAINDLGBOXPROC(ids::CmdFindFiles);
            // One box also with four jobs: messages that were waiting when Esc came are dropped
            // and not shown one after the other.
            QCOMPARE(script.Boxes.size(), std::size_t(1));
            QCOMPARE(w.FileInfoListControl()->count(), 0);
            QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Find Results")});
            QVERIFY(!w.SearchRunning());
        }
        AnswerScript script;
        // The tick of the box's check mark is added as a flag to the button that closes it.
        script.Answers = {ids::IdOk | AnswerScript::Ticked};
        QString passedOver, unreadable;
        // The fields are read inside the handler, while the dialog is open, and kept in variables
        // of the test; the reference is not used after the handler returns.
        script.Dialogs.push_back([&](QDialog& d) {
            const auto& results = static_cast<FindResultsDialog&>(d);
            passedOver = results.FieldText(ids::CtlResultsNotText);
            unreadable = results.FieldText(ids::CtlResultsUnreadable);
            d.accept();
            return d.result();
        });
        w.MAINDLGBOXPROC(ids::CmdFindFiles);
        QCOMPARE(script.Boxes.size(), std::size_t(1));
        QCOMPARE(ListNames(w), QStringList{QStringLiteral("needle.txt")});
        // The file whose message was shown counts too: one box and 39 files passed over in silence
        // make 40.
        QCOMPARE(passedOver, QString::number(Binaries));
        QCOMPARE(unreadable, QString());  // no row for a message that was never turned off
    }
}

// Before going on to a further pattern the search asks how deep to go. Three patterns would mean a
// question before the second and another before the third; the tick for the rest leaves just one.
void MainWindowTest::LevelQuestionBeforeSecondPattern() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("one.txt sub/*.txt b/*.txt"));
    int mode = -1;
    // The handler first notes what the dialog opened with and only then changes it, so that mode
    // tells the proposed choice and not the new one.
    script.Dialogs.push_back([&](QDialog& d) {
        auto& level = static_cast<SubDirLevelDialog&>(d);
        mode = static_cast<QRadioButton*>(level.Control(ids::CtlLevelNone))->isChecked() ? 0 : 1;
        static_cast<QRadioButton*>(level.Control(ids::CtlLevelAll))->click();
        static_cast<QCheckBox*>(level.Control(ids::CtlLevelUseForRest))->setChecked(true);
        level.accept();
        return level.result();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(mode, 0);  // opened with the window's depth choice
    // Compared as a whole, which also proves that the third pattern brought no second question.
    QCOMPARE(script.DialogTitles,
             (QStringList{QStringLiteral("Sub-Directory Level"), QStringLiteral("Find Results")}));
    QCOMPARE(ListNames(w), (QStringList{"four.txt", "one.txt", "six.txt"}));
}

// Cancel at the level question gives up the whole search. The way there goes through the dialog's
// own check, which must refuse an empty level without closing.
void MainWindowTest::LevelQuestionCancelListsNothing() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("one.txt three.txt"));
    script.Dialogs.push_back([](QDialog& d) {
        // New Level emptied: the level error keeps the dialog open; Cancel then ends it.
        auto& level = static_cast<SubDirLevelDialog&>(d);
        static_cast<QRadioButton*>(level.Control(ids::CtlLevelNew))->click();
        static_cast<QLineEdit*>(level.Control(ids::CtlLevelNewField))->clear();
        level.accept();
        // A dialog that closed on the error must not pass for a cancelled one: 99 is neither
        // QDialog's Rejected, 0, nor its Accepted, 1.
        if (!level.isVisible()) return 99;
        level.reject();
        return level.result();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.LastText(), QStringLiteral("Sub-directory level error"));
    QCOMPARE(int(script.Boxes[0].Request.Icon), int(BoxIcon::Exclamation));
    // The question alone, with no summary after it.
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Sub-Directory Level")});
    // The first pattern names a file of the tree, yet nothing is listed: cancelling also drops
    // what came before the question.
    QCOMPARE(w.FileInfoListControl()->count(), 0);
    // The search leaves early here, so the things it changed for its run are checked one by one:
    // the list's painting, the cursor and the prompt.
    QVERIFY(w.FileInfoListControl()->updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(w.ControlText(ids::CtlPrompt), QString());
}

// Reads the fields of the summary as the user sees them, once for a search with results and once
// for one without.
void MainWindowTest::FindResultsValues() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlSearchText, QStringLiteral("needle"));
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    QStringList fields;
    script.Dialogs.push_back([&](QDialog& d) {
        auto& results = static_cast<FindResultsDialog&>(d);
        // In the expected values 3 is the number of directories searched, the top one, sub and b,
        // and 1 the deepest level reached, as sub and b lie one step below the top.
        for (int id : {ids::CtlResultsFound, ids::CtlResultsSearched, ids::CtlResultsLevel,
                       ids::CtlResultsSize})
            fields << results.FieldText(id);
        d.accept();
        return d.result();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // one.txt 14 + three.txt 14 + sub/four.txt 12 + b/six.txt 7 bytes, in three directories of
    // the four searched (the hidden one is never seen).
    QCOMPARE(fields, (QStringList{"4 in 3 directories", "3", "1", "47 bytes"}));
    // A search that finds nothing still sums up.
    fields.clear();
    // Only the names change; the directory, the text and the depth stay as they were set for the
    // first search.
    SetText(w, ids::CtlFileNames, QStringLiteral("*.none"));
    // A handler answers one dialog, so the second summary needs another.
    script.Dialogs.push_back([&](QDialog& d) {
        fields << static_cast<FindResultsDialog&>(d).FieldText(ids::CtlResultsFound)
               << static_cast<FindResultsDialog&>(d).FieldText(ids::CtlResultsSize);
        d.accept();
        return d.result();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(fields, (QStringList{"0 in 0 directories", "0 bytes"}));
    QCOMPARE(w.ControlText(ids::CtlFoundCount), QStringLiteral("000"));
}

// The found-file table's size is the settings' MaxFiles; when a search fills it and passes
// further files over, the status line and Find Results say where the list stopped.
void MainWindowTest::FullListSaysWhereItStopped() {
    Tree tree;  // four files hold the needle
    // Two sizes around the four files that match: with 2 the table is full while files are left,
    // with 4 it is full just as the last one goes in, which must not be reported.
    for (const char* size : {"2", "4"}) {
        MainFixture f(QByteArray("[Options]\nMaxFiles=") + size + "\n");
        AnswerScript script;
        MainWindow& w = *f.Window;
        SetText(w, ids::CtlDirectory, tree.Dir.path());
        SetText(w, ids::CtlSearchText, QStringLiteral("needle"));
        static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
        // Declared inside the loop, so that the second size starts with empty strings and cannot
        // pass with the texts of the first.
        QString found, stopped;
        script.Dialogs.push_back([&](QDialog& d) {
            found = static_cast<FindResultsDialog&>(d).FieldText(ids::CtlResultsFound);
            stopped = static_cast<FindResultsDialog&>(d).FieldText(ids::CtlResultsStopped);
            d.accept();
            return d.result();
        });
        w.MAINDLGBOXPROC(ids::CmdFindFiles);
        const QString text =
            QStringLiteral("The list stopped at 2 files; the files after them were passed over.");
        if (QByteArray(size) == "2") {
            QCOMPARE(w.FileInfoListControl()->count(), 2);
            // Only the beginning is compared, since the number of directories is not what this
            // test is about.
            QVERIFY(found.startsWith(QStringLiteral("2 in ")));
            QCOMPARE(stopped, text);
            QCOMPARE(w.ControlText(ids::CtlStatusLine), text);
        } else {
            QCOMPARE(w.FileInfoListControl()->count(), 4);  // full, but nothing passed over
            QCOMPARE(stopped, QString());
            // The status line may hold some other prompt, so the check is only that it does not
            // begin like the message.
            QVERIFY(!w.ControlText(ids::CtlStatusLine).startsWith(QStringLiteral("The list")));
        }
    }
}

// The search lets events through while it runs, so commands can reach the window in the middle of
// it. Those that would change the list or the criteria under the search must be turned away and
// leave no trace.
void MainWindowTest::CommandsRefusedWhileSearching() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    w.SetPollInterval(0);
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    QList<int> answers;
    // A copy and not a reference, so that the comparison at the end is with the state before the
    // search.
    const SortOptions sort = w.Session().Sort;
    // Fires only once the search below processes events, since nothing before that does; the
    // interval of 0 set above makes the search poll from the first entry on.
    QTimer::singleShot(0, &w, [&] {
        for (int id : {ids::CmdFindFiles, ids::CmdClearFileInfoList, ids::CmdSortOptions,
                       ids::CmdSetFileFilter, ids::CtlDepthNone})
            answers << w.MAINDLGBOXPROC(id);
        // The sort that the header's double click asks for is refused, and so is its setting.
        QTest::mouseDClick(w.Control(ids::CtlHeaderSize), Qt::LeftButton);
        // Two headers, as the first double click could ask for the very order that is already set.
        QTest::mouseDClick(w.Control(ids::CtlHeaderPath), Qt::LeftButton);
        // The answers are in, so the rest of the walk is not needed.
        w.AbortSearch();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // Five ids, five refusals. Had the timer not fired during the search, the list would be empty
    // and the comparison would fail as well.
    QCOMPARE(answers, (QList<int>{-1, -1, -1, -1, -1}));
    QCOMPARE(w.Session().Sort, sort);
    // The id of the None button was among the refused ones, so the choice is still All.
    QVERIFY(static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->isChecked());
    QVERIFY(!w.SearchRunning());
}

// Closing in the middle of a search cannot take the window away at once, as the search still works
// on it. The request is kept, the search stops, and the window goes after that.
void MainWindowTest::CloseDuringSearchStopsFirst() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    w.SetPollInterval(0);
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    bool stillRunning = false;
    QTimer::singleShot(0, &w, [&] {
        w.close();
        // Noted right after close() has returned: at that moment the search is still on the stack
        // below this call and the window must still be there.
        stillRunning = w.SearchRunning() && w.isVisible();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QVERIFY(stillRunning);
    QVERIFY(!w.isVisible());
    QVERIFY(script.DialogTitles.isEmpty());  // no Find Results for a window that closes
    QVERIFY(!QApplication::overrideCursor());
}

// Values that differ from the defaults must show in the controls, and saving without a change must
// give back the same file byte for byte.
void MainWindowTest::SettingsReadAndWrittenBackUnchanged() {
    QTemporaryDir dir;
    // Beside the values the text holds a comment, blank lines and a section for another window,
    // which the writer has to keep. Sub-Directory=2,5 is the depth choice and its level: 2 selects
    // the Level button and 5 goes into the field. The directory has to exist only for the time of
    // the test, so its path is put in for %1.
    const QByteArray ini =
        QStringLiteral(
            "; my settings\n[Find]\nDirectory=%1\nFilePattern=*.c\nCase=1\nWord=0\n"
            "Regular=1\nSub-Directory=2,5\n\n[Options]\nSortMode=2\nSortOrder=-1\n"
            "SortDir=1\nEditor=3,/usr/bin/myedit\nEditorQuery=1\nReviewChanges=0\n"
            "WindowSize=30,40,700,500\nMaxFiles=20000\n\n[FileView]\n"
            "WindowSize=1000,2000,3000,4000\nFontName=Courier\nFontStyle=Bold\n"
            "FontSize=12\nTabs=8\n")
            .arg(dir.path())
            .toUtf8();
    MainFixture f(ini);
    MainWindow& w = *f.Window;
    // [Options] WindowSize: where the frame stands, the size inside it.
    QCOMPARE(w.pos(), QPoint(30, 40));
    QCOMPARE(w.size(), QSize(700, 500));
    QCOMPARE(w.ControlText(ids::CtlDirectory), dir.path());
    QCOMPARE(w.ControlText(ids::CtlFileNames), QStringLiteral("*.c"));
    QVERIFY(static_cast<QCheckBox*>(w.Control(ids::CtlCase))->isChecked());
    QVERIFY(!static_cast<QCheckBox*>(w.Control(ids::CtlWord))->isChecked());
    QVERIFY(static_cast<QCheckBox*>(w.Control(ids::CtlRegular))->isChecked());
    QVERIFY(static_cast<QRadioButton*>(w.Control(ids::CtlDepthLevel))->isChecked());
    QCOMPARE(w.ControlText(ids::CtlLevelField), QStringLiteral("5"));
    // The field and its spin control can be used only with the Level button chosen, so reading
    // mode 2 must enable them too.
    QVERIFY(w.Control(ids::CtlLevelField)->isEnabled());
    QVERIFY(w.LevelSpin()->isEnabled());
    w.MAINDLGBOXPROC(ids::CmdSaveSettingsNow);
    QFile file(f.IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ini);
    // The two save commands share one check mark: saving now takes it over, and with it saving on
    // exit is off. SaveNowThenCloseSavesNothing shows what follows from this.
    QVERIFY(w.MenuItem(ids::CmdSaveSettingsNow)->isChecked());
    QVERIFY(!w.MenuItem(ids::CmdSaveSettingsOnExit)->isChecked());
}

// Save Settings Now also turns off saving on exit, so a change made after it is not written when
// the window closes.
void MainWindowTest::SaveNowThenCloseSavesNothing() {
    MainFixture f(QByteArray("[Find]\nSub-Directory=7,5\n"));
    MainWindow& w = *f.Window;
    // Mode 7 is out of range: None, with 5 shown and disabled.
    QVERIFY(static_cast<QRadioButton*>(w.Control(ids::CtlDepthNone))->isChecked());
    QCOMPARE(w.ControlText(ids::CtlLevelField), QStringLiteral("5"));
    QVERIFY(!w.Control(ids::CtlLevelField)->isEnabled());
    w.MAINDLGBOXPROC(ids::CmdSaveSettingsNow);
    QFile file(f.IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Closed here, so that the second open reads the file from its start and with what it holds
    // after the window has closed.
    file.close();
    // A change that would show in the file, as Sub-Directory=1,0 does below, if closing saved it.
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    w.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
    // With Save Settings on Exit checked, closing writes the depth now chosen.
    MainFixture g;
    static_cast<QRadioButton*>(g.Window->Control(ids::CtlDepthAll))->click();
    g.Window->close();
    QFile written(g.IniPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // 1 stands for All, and 0 is the level, which was never set in this window.
    QVERIFY(written.readAll().contains("Sub-Directory=1,0"));
}

// vaskor.ini that cannot be written (here a directory stands in its place) is reported with
// its path, on Save Settings Now and on closing; nothing was said before.
void MainWindowTest::FailedSaveIsReported() {
    MainFixture f;
    AnswerScript script;
    // Made after the window, which therefore started with no file at all; a directory of that name
    // cannot be opened for writing.
    QVERIFY(QDir().mkpath(f.IniPath()));
    f.Window->MAINDLGBOXPROC(ids::CmdSaveSettingsNow);
    // Saving now has taken the check mark, so saving on exit must be chosen again or close() would
    // not try to write.
    f.Window->MAINDLGBOXPROC(ids::CmdSaveSettingsOnExit);
    f.Window->close();
    // One box for each attempt. The window closes all the same, without asking again.
    QCOMPARE(script.Boxes.size(), std::size_t(2));
    for (const AnswerScript::Shown& box : script.Boxes) {
        QCOMPARE(box.Request.Text, QStringLiteral("Unable to write %1!\t").arg(f.IniPath()));
        QCOMPARE(int(box.Request.Icon), int(BoxIcon::Exclamation));
        QCOMPARE(box.Request.Caption, QStringLiteral("Vaskor"));
    }
    // The failed attempts have neither removed nor replaced what stands at the path.
    QVERIFY(QFileInfo(f.IniPath()).isDir());
}

// A settings file that is a FIFO is not read (a read would wait for a writer for ever): the
// window starts with the defaults and says so once, naming the file.
void MainWindowTest::UnreadableSettingsFileIsReportedOnce() {
    // Made before the application and the window, since the message comes while they are being
    // built and must find the script ready.
    AnswerScript boxes;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vaskor.ini"));
    // Only the owner may read and write it, which is the account of the test: the file is refused
    // for its kind and not for its permissions. mkfifo gives 0 on success.
    QCOMPARE(::mkfifo(ini.toLocal8Bit().constData(), 0600), 0);
    // Built by hand, because the settings path here has to lead to a FIFO and not to a file with
    // given content. The window refers to the application and is declared after it, so it is
    // destroyed first.
    Application app(ini.toStdString());
    MainWindow w(app);
    QCOMPARE(boxes.Boxes.size(), std::size_t{1});
    QCOMPARE(
        boxes.LastText(),
        QStringLiteral("Settings not read from %1: not a regular file.\nThe defaults are used.")
            .arg(ini));
    QCOMPARE(w.ControlText(ids::CtlFileNames), QStringLiteral("*.txt"));
}

// AddToHistory is tried first on a combo box of its own, where the limit is easy to reach, and
// then through two searches in the window.
void MainWindowTest::HistoriesNewestFirstAtMostEight() {
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("typed"));
    for (int i = 1; i <= 10; ++i)
        AddToHistory(&combo, MainHistoryLimit, QStringLiteral("e%1").arg(i));
    AddToHistory(&combo, MainHistoryLimit, QStringLiteral("E5"));  // already there, case aside
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
    // Of ten entries the limit of eight leaves e10 to e3; e1 and e2 fell off the end. E5 changed
    // nothing: the entry that was there keeps its place and its spelling.
    QCOMPARE(entries, (QStringList{"e10", "e9", "e8", "e7", "e6", "e5", "e4", "e3"}));
    // Adding entries must not disturb what the user has typed in the box.
    QCOMPARE(combo.currentText(), QStringLiteral("typed"));
    // The window's searches add the directory, the names and the text.
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("*.txt"));
    SetText(w, ids::CtlSearchText, QStringLiteral("needle"));
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    SetText(w, ids::CtlSearchText, QStringLiteral("other"));
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    auto* text = static_cast<QComboBox*>(w.Control(ids::CtlSearchText));
    // Only the text differed between the two searches, so its history has two entries, the later
    // one on top.
    QCOMPARE(text->count(), 2);
    QCOMPARE(text->itemText(0), QStringLiteral("other"));
    QCOMPARE(text->itemText(1), QStringLiteral("needle"));
    auto* directory = static_cast<QComboBox*>(w.Control(ids::CtlDirectory));
    QCOMPARE(directory->itemText(0), tree.Dir.path());
    // findText gives the index of the first match, so 0 means that the names stand at the top of
    // their history.
    QCOMPARE(
        static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->findText(QStringLiteral("*.txt")),
        0);
}

// The signals of the popups are emitted by hand, so no menu has to open on the screen. The test
// follows one window from the empty list to a list with a selected line and then turns to the
// prompts of the status line.
void MainWindowTest::MenuStatesAndPrompts() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    QMenu* file = w.Popup(0);
    QMenu* edit = w.Popup(1);
    // Opening needs a selected line and the commands in the loop below need a list; a new window
    // has neither.
    QVERIFY(!w.MenuItem(ids::CmdOpenSelectedFile)->isEnabled());
    for (int id : {ids::CmdCopyFileInfoList, ids::CmdDisableFileInfoItem,
                   ids::CmdDeleteFileInfoItem, ids::CmdClearFileInfoList, ids::CmdSortFileInfoList})
        QVERIFY(!w.MenuItem(id)->isEnabled());
    QVERIFY(w.MenuItem(ids::CmdSaveSettingsOnExit)->isChecked());
    // The menu texts say "Ctrl" where the shortcuts were misspelt "Crtl".
    QCOMPARE(w.MenuItem(ids::CmdFindFiles)->text(), QStringLiteral("&Find Files\tCtrl-F, F5"));
    for (int id : {ids::CmdBrowseDirectories, ids::CmdSortOptions, ids::CmdSetFileFilter})
        QVERIFY(w.MenuItem(id)->text().contains(QStringLiteral("\tCtrl-")));
    QCOMPARE(w.MenuItem(ids::CmdClearFileInfoList)->text(),
             QStringLiteral("C&lear File Info List\t"));
    // Highlighting: the first two popups are Vaskor's menus, the others system menus.
    emit file->aboutToShow();
    QCOMPARE(StatusText(w), QStringLiteral("Vaskor menu."));
    // The help context follows the menus: 312 for a menu of Vaskor's own, 311 for a system menu,
    // the item's own number while it is highlighted, and 0 once the menu closes.
    QCOMPARE(f.App->PendingHelpContext(), 312u);
    emit w.Popup(2)->aboutToShow();
    QCOMPARE(StatusText(w), QStringLiteral("System menu."));
    QCOMPARE(f.App->PendingHelpContext(), 311u);
    emit file->hovered(w.MenuItem(ids::CmdBrowseDirectories));
    QCOMPARE(StatusText(w), QStringLiteral("Opens the Browse Directories dialog."));
    QCOMPARE(f.App->PendingHelpContext(), 102u);
    emit file->aboutToHide();
    QCOMPARE(f.App->PendingHelpContext(), 0u);
    // With found files and one selected, the states follow the list.
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // The states are brought up to date when a menu is about to show, so the signal has to be sent
    // after each change before the items are looked at.
    emit edit->aboutToShow();
    QVERIFY(w.MenuItem(ids::CmdCopyFileInfoList)->isEnabled() &&
            w.MenuItem(ids::CmdSortFileInfoList)->isEnabled());
    // The list has lines now but none is selected, so what acts on the whole list is on and what
    // acts on one line is still off.
    QVERIFY(!w.MenuItem(ids::CmdDeleteFileInfoItem)->isEnabled());
    // Selecting a line is not enough for the checks below; both menus are announced again, because
    // the items are spread over the two.
    w.FileInfoListControl()->setCurrentRow(0);
    emit edit->aboutToShow();
    emit file->aboutToShow();
    for (int id : {ids::CmdDeleteFileInfoItem, ids::CmdDisableFileInfoItem,
                   ids::CmdClearFileInfoList, ids::CmdOpenSelectedFile, ids::CmdDeleteFiles,
                   ids::CmdCopyFiles, ids::CmdMoveFiles, ids::CmdRename})
        QVERIFY(w.MenuItem(id)->isEnabled());
    // The item is a switch for the selected line, unchecked as long as the line is not disabled.
    QVERIFY(!w.MenuItem(ids::CmdDisableFileInfoItem)->isChecked());
    // 714 and 715 share one check mark; choosing 715 again leaves it on.
    w.MAINDLGBOXPROC(ids::CmdSaveSettingsOnExit);
    QVERIFY(w.MenuItem(ids::CmdSaveSettingsOnExit)->isChecked() &&
            !w.MenuItem(ids::CmdSaveSettingsNow)->isChecked());
    // Toolbar prompts come with the press notification.
    w.MAINDLGBOXPROC(ids::CtlMainToolbar, 0, ids::CmdSortFileInfoList);
    QCOMPARE(StatusText(w), QStringLiteral("Sorts the File Info List."));
    w.Control(ids::CtlDateFrom)->setFocus();
    QCOMPARE(StatusText(w), QStringLiteral("Specify oldest date of modification of files."));
    // Tab moves on and the prompt follows; Ctrl+T opens a dialog command's prompt.
    Press(w, Qt::Key_Tab);
    // Waits for the text, as the prompt need not be there at once when the key press returns.
    QTRY_COMPARE(StatusText(w), QStringLiteral("Specify last date of modification of files."));
    // The dialog is answered by the script at once, so the focus check below sees the state after
    // it has closed: back in the box it was opened from.
    Press(w, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(StatusText(w), QStringLiteral("For Help, press F1."));
    QCOMPARE(FocusId(w), ids::CtlDateTo);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_D, Qt::ControlModifier}, std::pair{Qt::Key_L, Qt::ControlModifier}}) {
        // Emptied before each key, so that the text compared afterwards must have been written by
        // this command and not be left from the one before.
        static_cast<QLabel*>(w.Control(ids::CtlStatusLine))->clear();
        Press(w, key, modifiers);
        QCOMPARE(StatusText(w), QStringLiteral("For Help, press F1."));
        QCOMPARE(FocusId(w), ids::CtlDateTo);
    }
    Press(w, Qt::Key_F4);  // nothing selected: the focus stays
    QCOMPARE(FocusId(w), ids::CtlDateTo);
}

// The clipboard is read when the window is built, so it has to be filled before the fixture is
// made.
void MainWindowTest::LoadClipboard() {
    QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    MainFixture f(QByteArray("[Options]\nLoadClipboard=1\n"));
    QCOMPARE(f.Window->ControlText(ids::CtlSearchText), QStringLiteral("from the clipboard"));
    // 200 characters are more than the 128 the box takes. Such a text is left out altogether and
    // not cut to fit.
    QApplication::clipboard()->setText(QString(200, QLatin1Char('x')));
    MainFixture g(QByteArray("[Options]\nLoadClipboard=1\n"));
    QCOMPARE(g.Window->ControlText(ids::CtlSearchText), QString());
    MainFixture h;
    QCOMPARE(h.Window->ControlText(ids::CtlSearchText), QString());
}

// Help mode turns the next click or command into a request for help on it. The test enters it by
// key and by button and leaves it by a click, by Esc and by a command; plain F1 comes last.
void MainWindowTest::HelpModeAndF1() {
    MainFixture f;
    MainWindow& w = *f.Window;
    // Shift+F1, then a click on the Size header: help at 116, help mode over.
    Press(w, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(f.App->HelpMode());
    // An override cursor holds for the whole application, so leaving help mode must take it back,
    // as is checked after the click.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QTest::mouseClick(w.Control(ids::CtlHeaderSize), Qt::LeftButton);
    QVERIFY(!f.App->HelpMode());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(ActiveHelpWindow());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), 116u);
    // Shift+F1, then Esc: no help, help mode over.
    WinHelp(&w, HelpCommand::Quit);
    // The help window may have been the active one, and without an active window there is no focus
    // widget; Press needs the main window back in front.
    QApplication::setActiveWindow(&w);
    w.Control(ids::CtlFileNames)->setFocus();
    Press(w, Qt::Key_F1, Qt::ShiftModifier);
    Press(w, Qt::Key_Escape);
    QVERIFY(!f.App->HelpMode());
    // The window from the first part was closed above, so one found here could only come from the
    // cancelled request.
    QVERIFY(!ActiveHelpWindow());
    QCOMPARE(FocusId(w), ids::CtlFileNames);
    // The toolbar's help button, then a command: help on the command, not the command.
    w.MAINDLGBOXPROC(ids::CmdContextHelp);
    // The button stays down for as long as help mode lasts and must come up by itself when the
    // command has been explained.
    QVERIFY(w.MainToolbar()->Action(ids::CmdContextHelp)->isChecked());
    w.MAINDLGBOXPROC(ids::CmdExit);
    // Had Exit been carried out, the window would be closed.
    QVERIFY(w.isVisible());
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CmdExit));
    QVERIFY(!w.MainToolbar()->Action(ids::CmdContextHelp)->isChecked());
    // In help mode a press on a disabled toolbar button gives its help.
    w.MAINDLGBOXPROC(ids::CmdContextHelp);
    // A disabled button sends no command, so its help has to come from the press notification, the
    // one with the toolbar's id and the button as the last argument.
    w.MAINDLGBOXPROC(ids::CtlMainToolbar, 0, ids::CmdSortFileInfoList);
    QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(ids::CmdSortFileInfoList));
    QVERIFY(!f.App->HelpMode());
    // F1 with the focus in a box: help on that box.
    QApplication::setActiveWindow(&w);
    w.Control(ids::CtlSearchText)->setFocus();
    Press(w, Qt::Key_F1);
    QTRY_COMPARE(ActiveHelpWindow()->CurrentContext(), 112u);
    // Closed here, so that no help window is left over for the tests that follow.
    WinHelp(&w, HelpCommand::Quit);
}

// Each dialog's Help button and F1 in it open the dialog's own topic: the command that opened
// an option dialog, or the template of the dialogs a search opens.
void MainWindowTest::HelpInEveryDialog() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    QStringList opened;  // title, the Help button's context, F1's context
    // Makes a handler for one dialog. It asks for help by button and by F1, notes the topics, and
    // closes the dialog with OK or Cancel as told. The flag is captured by value, since the
    // handler runs long after this call has returned.
    auto answer = [&opened](bool ok) {
        return [&opened, ok](QDialog& d) {
            QString seen = d.windowTitle();
            // A dialog without a Help button adds nothing here, which is why the line for Find
            // Results has only its F1 part.
            for (auto* button : d.findChildren<QPushButton*>())
                if (button->property("ctlId").toInt() == ids::CtlHelpButton) {
                    button->click();
                    seen += QStringLiteral(" %1").arg(ActiveHelpWindow()->CurrentContext());
                    // The help window is closed before F1 is tried, so that the number noted for
                    // F1 cannot be the one the button left behind.
                    WinHelp(&d, HelpCommand::Quit);
                }
            // The help window may have taken the activation, and the key needs a focus inside the
            // dialog again. Where no widget of the dialog has had the focus, the dialog itself
            // takes it.
            QApplication::setActiveWindow(&d);
            QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_F1);
            // Lets a help request that was only queued by the key be carried out before the result
            // is read.
            QCoreApplication::processEvents();
            seen += ActiveHelpWindow()
                        ? QStringLiteral(" F1 %1").arg(ActiveHelpWindow()->CurrentContext())
                        : QStringLiteral(" F1 none");
            WinHelp(&d, HelpCommand::Quit);
            opened << seen;
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        };
    };
    // Closed with Cancel, so that the settings stay as they were.
    for (int command : {ids::CmdSortOptions, ids::CmdFileViewSettings, ids::CmdSetFileFilter}) {
        script.Dialogs.push_back(answer(false));
        w.MAINDLGBOXPROC(command);
    }
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("one.txt sub/*.txt"));
    // Both are accepted: with Cancel at the level question the search would end without a summary.
    script.Dialogs = {answer(true), answer(true)};  // the level question, then Find Results
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    // 711 to 713 are the topics of the commands that open the three option dialogs, 390 and 360
    // those of the two dialogs of a search.
    QCOMPARE(opened, (QStringList{QStringLiteral("Sort Options 711 F1 711"),
                                  QStringLiteral("FileView Settings 712 F1 712"),
                                  QStringLiteral("Set File Filter 713 F1 713"),
                                  QStringLiteral("Sub-Directory Level 390 F1 390"),
                                  QStringLiteral("Find Results F1 360")}));
}

// Sends the two drag events straight to the window. The paths are only text to it here, so the
// files need not exist.
void MainWindowTest::DroppedFilesBecomeFileNames() {
    MainFixture f;
    MainWindow& w = *f.Window;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/a/One.txt")),
                  QUrl::fromLocalFile(QStringLiteral("/b/two.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // Qt delivers a drop only to a widget that has accepted the drag, so the window must accept
    // this event for real drops to arrive.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    // The dropped paths replace what the box held, in the order of the URLs, in their own spelling
    // and with a blank between them.
    QCOMPARE(w.ControlText(ids::CtlFileNames), QStringLiteral("/a/One.txt /b/two.txt"));
}

void MainWindowTest::DepthRadioButtons() {
    MainFixture f;
    MainWindow& w = *f.Window;
    // Put there to show that it does not count: choosing Level brings back the level the window
    // remembers, 0, and overwrites the 7.
    SetText(w, ids::CtlLevelField, QStringLiteral("7"));
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthLevel))->click();
    QVERIFY(w.Control(ids::CtlLevelField)->isEnabled() && w.LevelSpin()->isEnabled());
    QCOMPARE(w.ControlText(ids::CtlLevelField), QStringLiteral("0"));  // the remembered level
    QCOMPARE(FocusId(w), ids::CtlLevelField);
    // One step up from 0 gives 1, which proves that the spin control writes into the field it
    // stands beside.
    w.LevelSpin()->Click(SpinControl::LineUp);
    QCOMPARE(w.ControlText(ids::CtlLevelField), QStringLiteral("1"));
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    QVERIFY(!w.Control(ids::CtlLevelField)->isEnabled() && !w.LevelSpin()->isEnabled());
}

// Each column header's text begins where its column's text does in every line of the list, the
// Filename header over the names after their marks. (The Time header stood left of times that
// dates wider than their stop had pushed on, and Filename left of the names.)
void MainWindowTest::HeadersStandOverTheirColumns() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    FileInfoListBox* list = w.FileInfoListControl();
    QVERIFY(list->count() > 0);
    // In the order of the columns, since the same index picks the header and its column start
    // below.
    const int headers[] = {ids::CtlHeaderName, ids::CtlHeaderSize, ids::CtlHeaderDate,
                           ids::CtlHeaderTime, ids::CtlHeaderPath};
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->Text(row);
        const std::vector<int> starts = list->ColumnStarts(text);
        // The row is measured in the list's viewport and the header in its own label; both are
        // mapped to the window, so that the two x values can be compared.
        const int left =
            list->viewport()->mapTo(&w, list->RowRect(row).topLeft()).x();
        for (int column = 0; column < 5; ++column) {
            auto* header = static_cast<QLabel*>(w.Control(headers[column]));
            // A left-aligned label without a frame draws from the left of its contents.
            const int headerX = header->mapTo(&w, header->contentsRect().topLeft()).x();
            int columnX = left + starts[column];
            // The text of a line starts with its mark, and the header stands over the name behind
            // it, so the width of that one character is added for the first column only.
            if (column == 0) columnX += list->fontMetrics().horizontalAdvance(text[0]);
            QCOMPARE(headerX, columnX);
        }
    }
}

// The window can be resized and maximised: the boxes and the list take the extra width, the
// list the extra height, the fields at the right and bottom edges go with them; back at the
// smallest size every control stands where it stood.
void MainWindowTest::GrowsWithTheWindow() {
    MainFixture f;
    MainWindow& w = *f.Window;
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    w.resize(QSize(1, 1));  // the smallest size: the layout of the template
    // The request for one pixel is held at the smallest size. The change may arrive later than the
    // call, hence the wait.
    QTRY_COMPARE(w.size(), w.minimumSizeHint());
    const QSize first = w.size();
    // This array hides the namespace ids for plain uses of the name, as in the loops over it.
    // Before a :: the language looks only for namespaces and types, so ids::CtlDirectory still
    // means the constant.
    const int ids[] = {ids::CtlDirectory,      ids::CtlFileNames,  ids::CtlSearchText,
                       ids::CtlDateFrom,       ids::CtlDateTo,     ids::CtlFileInfoList,
                       ids::CtlStatusLine,     ids::CtlPrompt,     ids::CtlFoundCount,
                       ids::CtlSelectionIndex, ids::CtlDirOptions, ids::CtlTextOptions,
                       ids::CtlHeaderPath,     ids::CtlLevelField};
    std::map<int, QRect> before;
    for (int id : ids) before[id] = w.Control(id)->geometry();
    // 200 wider and 150 higher: two different numbers, so that a control that follows the wrong
    // direction is found out.
    w.resize(first + QSize(200, 150));
    QTRY_COMPARE(w.size(), first + QSize(200, 150));
    const auto moved = [&](int id) { return w.Control(id)->geometry(); };
    // adjusted() moves the right edge alone, so a box grows; translated(), used for the date
    // fields, moves a control and keeps its size.
    for (int id : {ids::CtlDirectory, ids::CtlFileNames, ids::CtlSearchText})
        QCOMPARE(moved(id), before[id].adjusted(0, 0, 200, 0));
    for (int id : {ids::CtlDateFrom, ids::CtlDateTo})
        QCOMPARE(moved(id), before[id].translated(200, 0));
    QCOMPARE(moved(ids::CtlFileInfoList), before[ids::CtlFileInfoList].adjusted(0, 0, 200, 150));
    // These stand below the list, so they go down by its extra height and grow to the right as
    // well.
    for (int id : {ids::CtlStatusLine, ids::CtlPrompt})
        QCOMPARE(moved(id), before[id].translated(0, 150).adjusted(0, 0, 200, 0));
    for (int id : {ids::CtlFoundCount, ids::CtlSelectionIndex})
        QCOMPARE(moved(id), before[id].translated(200, 150));
    // These stay where they are, as they are bound to the left and top edges.
    for (int id : {ids::CtlDirOptions, ids::CtlTextOptions, ids::CtlHeaderPath, ids::CtlLevelField})
        QCOMPARE(moved(id), before[id]);
    w.resize(first - QSize(100, 100));  // no smaller than the smallest size
    QTRY_COMPARE(w.size(), first);
    // Compared with the rectangles of the start, so rounding or a shift that adds up over several
    // changes of size would show.
    for (int id : ids) QCOMPARE(w.Control(id)->geometry(), before[id]);
}

// Paths are shortened to the list's width as it is, and made again when it changes; the records
// keep the whole directory, which Copy File Info List to Clipboard puts in every line.
void MainWindowTest::LongPathsFollowTheListsWidth() {
    QTemporaryDir dir;
    // Long enough not to fit the path column at the starting size, which the check for "/..."
    // relies on.
    const QString deep = dir.filePath(
        QStringLiteral("a_rather_long_directory/with_more_of_it/and_yet_another_part/end"));
    WriteFile(deep + QStringLiteral("/found.txt"), "x");
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, dir.path());
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    FileInfoListBox* list = w.FileInfoListControl();
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    // Puts the mark '-' at the front of the line, so that the test can see whether it survives
    // when the lines are made again for another width.
    w.MAINDLGBOXPROC(ids::CmdDisableFileInfoItem);
    // The part after the fourth tab is the path column. It is read anew at each call, as the line
    // changes with the width.
    const auto path = [&] { return list->Text(0).section(QLatin1Char('\t'), 4); };
    QVERIFY2(path().startsWith(QStringLiteral("/...")), qPrintable(path()));
    w.MAINDLGBOXPROC(ids::CmdCopyFileInfoList);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.startsWith(QLatin1Char('-')), qPrintable(copied));
    // The copied line has the whole directory although the list shows a shortened one, and it ends
    // with CR LF.
    QVERIFY2(copied.endsWith(QLatin1Char('\t') + deep + QStringLiteral("\r\n")),
             qPrintable(copied));
    QCOMPARE(copied.count(QLatin1Char('\t')), 4);
    const QSize first = w.size();
    w.resize(first.width() + 800, first.height());
    // With 800 more pixels the path fits, so the list must take it whole from the record again;
    // the shortened text alone could not give it back.
    QTRY_COMPARE(path(), deep);
    QVERIFY(list->Text(0).startsWith(QLatin1Char('-')));
    w.resize(first);
    QTRY_VERIFY(path().startsWith(QStringLiteral("/...")));
    // The shortening has touched only the lines shown, never the record, on which copying depends.
    QCOMPARE(list->Record(0)->Directory, deep.toStdString());
}

// An entry dragged out of the list carries its file's URL.
void MainWindowTest::EntriesDragOutAsFiles() {
    Tree tree;
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    SetText(w, ids::CtlDirectory, tree.Dir.path());
    SetText(w, ids::CtlFileNames, QStringLiteral("one.txt"));
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    FileInfoListBox* list = w.FileInfoListControl();
    QCOMPARE(list->count(), 1);
    // The caller owns the data it gets, so a unique_ptr deletes it. The argument is the list of
    // rows to carry, here the first alone.
    std::unique_ptr<QMimeData> data(list->MimeDataOf({0}));
    QVERIFY(data);
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(tree.Path(QStringLiteral("one.txt")))});
    // Without this the view would not start a drag, however good the data.
    QVERIFY(list->dragEnabled());
}

// Makes the main function, with the QApplication that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
