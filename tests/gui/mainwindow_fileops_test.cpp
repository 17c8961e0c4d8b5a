// The main window's file commands end to end on real temporary trees: a search, then Delete,
// Copy, Move, Rename or Browse Directories from the menu or the keyboard as a user gives them,
// the File Info List and the files afterwards, the messages, and the help each one reaches.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>

#include "app/mainwindow.h"
#include "filelist/listexport.h"
#include "platform/intl.h"
#include "platform/qt/launch.h"
#include "platform/atomicfile.h"
#include "platform/filefaults.h"
#include "platform/filesteps.h"
#include "support/env_scope.h"
#include "dialogs/browsedirs.h"
#include "dialogs/common.h"
#include "gui_support.h"
#include "platform/qt/help.h"
#include "vaskor_ids.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A tree of files under a temporary directory, and a trash of its own outside it.
struct Tree {
    QTemporaryDir Dir, DataHome;
    std::string Root = Dir.path().toStdString();
    Tree() { qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit()); }
    std::string Path(const std::string& relative) const { return Root + "/" + relative; }
    void Write(const std::string& relative, const std::string& content) const {
        fs::create_directories(fs::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << content;
    }
    std::string Trash(const std::string& relative) const {
        return DataHome.path().toStdString() + "/Trash/" + relative;
    }
};

// Searches dir (its sub-directories too) for every file, as F5 does, and forgets the Find
// Results dialog it showed.
void Search(MainWindow& w, AnswerScript& script, const std::string& dir) {
    static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(QString::fromStdString(dir));
    static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.*"));
    static_cast<QComboBox*>(w.Control(ids::CtlSearchText))->setEditText(QString());
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Find Results")});
    script.DialogTitles.clear();
}

// The file names of the list's entries, in list order.
QStringList Names(MainWindow& w) {
    QStringList names;
    const FileInfoListBox* list = w.FileInfoListControl();
    for (int row = 0; row < list->count(); ++row)
        names << QString::fromStdString(list->Record(row)->FileName);
    return names;
}

void Select(MainWindow& w, const QString& name) {
    const int row = int(Names(w).indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    w.FileInfoListControl()->setCurrentRow(row);
}

// Chooses a menu item as a user does: the popup opens (and sets the items' states) first.
void Choose(MainWindow& w, int id) {
    emit w.Popup(0)->aboutToShow();
    w.MenuItem(id)->trigger();
    emit w.Popup(0)->aboutToHide();
}

void Scope(AnswerScript& script, bool all, bool confirm) {
    AnswerNext(script, [all, confirm](QDialog& d) {
        static_cast<QRadioButton*>(DialogControl(d, all ? ids::CtlScopeAll : ids::CtlScopeSelected))
            ->click();
        static_cast<QCheckBox*>(DialogControl(d, ids::CtlScopeConfirm))->setChecked(confirm);
        return 0;
    });
}

// Types text into the field the dialog gave the focus (the destination, the new name).
void Type(AnswerScript& script, const QString& text) {
    AnswerNext(script, [text](QDialog& d) {
        QApplication::setActiveWindow(&d);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!field) return int(ids::IdCancel);
        field->selectAll();
        QTest::keyClicks(field, text);
        return 0;
    });
}

// Presses a key where the keyboard is, as a user would.
void Press(MainWindow& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &w, Qt::Key(key), modifiers);
}

QString Field(MainWindow& w, int id) {
    return w.ControlText(id);
}

}  // namespace

class MainWindowFileOpsTest : public QObject {
    Q_OBJECT
  private slots:
    // The window never changes the process's working directory.
    void init() { m_home = QDir::currentPath(); }
    void cleanup() { QCOMPARE(QDir::currentPath(), m_home); }
    void DeleteSelectedGoesToTheTrash();
    void DeleteAllCancelAfterTwo();
    void QuestionsShowNamesEscaped();
    void CopyAllToADirectoryTypedWithoutSlash();
    void MoveSelectedAndOntoItself();
    void RenameKeepsTheFilesDirectory();
    void BrowseMakesTheChosenDirectoryCurrent();
    void CommandsNeedASelectionAndWaitForTheSearch();
    void HelpFromTheMenuAndTheDialogs();
    void TheNextStartFinishesAKilledSave();
    void EntriesFollowTheirFiles();
    void ShowInFolderAndSaveListAs();

  private:
    QString m_home;
};

void MainWindowFileOpsTest::DeleteSelectedGoesToTheTrash() {
    Tree tree;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) tree.Write(name, name);
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    Select(w, QStringLiteral("b.txt"));
    const int row = w.FileInfoListControl()->SelectedRow();
    const RecordHandle handle = w.FileInfoListControl()->Handle(row);
    Scope(script, false, true);
    script.Answers.push_back(ids::IdYes);
    Choose(w, ids::CmdDeleteFiles);
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("File Delete")});
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QString::fromStdString("Delete " + tree.Path("b.txt") + "?"));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Question);
    // In the trash with the record that puts it back.
    QVERIFY(!fs::exists(tree.Path("b.txt")));
    QCOMPARE(Read(tree.Trash("files/b.txt")), std::string("b.txt"));
    const QString info = QString::fromStdString(Read(tree.Trash("info/b.txt.trashinfo")));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[Trash Info\\]\nPath=%1\nDeletionDate="
                                               "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")
                                    .arg(QRegularExpression::escape(tree.Dir.filePath("b.txt"))))
                 .match(info)
                 .hasMatch(),
             qPrintable(info));
    // The entry and its record are gone; the entry after it is selected, as Del leaves it.
    QCOMPARE(Names(w).size(), 2);
    QVERIFY(!Names(w).contains(QStringLiteral("b.txt")));
    QCOMPARE(f.App->Table().Lookup(handle), nullptr);
    QCOMPARE(Field(w, ids::CtlFoundCount), QStringLiteral("002"));
    QCOMPARE(w.FileInfoListControl()->SelectedRow(), qMin(row, 1));
    QCOMPARE(Field(w, ids::CtlStatusLine), QStringLiteral("File entry deleted."));
    QCOMPARE(f.App->PendingHelpContext(), 0u);
}

// Yes, No, Yes, then Cancel: the first and third files go, each entry leaves the list, and the
// selection is where removing them one by one from the front leaves it.
void MainWindowFileOpsTest::DeleteAllCancelAfterTwo() {
    Tree tree;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) tree.Write(name, name);
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    const QStringList before = Names(w);
    QCOMPARE(before.size(), 4);
    w.FileInfoListControl()->setCurrentRow(3);
    Scope(script, true, true);
    QStringList asked;
    for (int answer : {ids::IdYes, ids::IdNo, ids::IdYes, ids::IdCancel})
        AnswerNext(script, [&asked, answer](QDialog& d) {
            asked << d.windowTitle();
            return answer;
        });
    Choose(w, ids::CmdDeleteFiles);
    QCOMPARE(asked, QStringList(4, QStringLiteral("Delete File")));
    QCOMPARE(Names(w), (QStringList{before[1], before[3]}));
    for (int i : {0, 2}) QVERIFY(!fs::exists(tree.Path(before[i].toStdString())));
    for (int i : {1, 3}) QVERIFY(fs::exists(tree.Path(before[i].toStdString())));
    QCOMPARE(Field(w, ids::CtlFoundCount), QStringLiteral("002"));
    QCOMPARE(Field(w, ids::CtlSelectionIndex), QStringLiteral("002"));
    QVERIFY(script.Boxes.empty());
}

// A line feed or an escape in a name is shown escaped in the question, which keeps its one line
// for the name; the file deleted is the one of that name.
void MainWindowFileOpsTest::QuestionsShowNamesEscaped() {
    Tree tree;
    tree.Write("a\nb\x1b[2J.txt", "odd");
    tree.Write("plain.txt", "plain");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    Select(w, QStringLiteral("a\nb\x1b[2J.txt"));
    Scope(script, false, true);
    script.Answers.push_back(ids::IdYes);
    Choose(w, ids::CmdDeleteFiles);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QString::fromStdString("Delete " + tree.Root + "/a\\nb\\x1b[2J.txt?"));
    QVERIFY(!fs::exists(tree.Path("a\nb\x1b[2J.txt")));
    QCOMPARE(Read(tree.Trash("files/a\nb\x1b[2J.txt")), std::string("odd"));
    QCOMPARE(Read(tree.Path("plain.txt")), std::string("plain"));
    QCOMPARE(Names(w), QStringList{QStringLiteral("plain.txt")});
}

// The destination is relative to the current directory (the one searched), names an existing
// directory without a final "/", and one target exists and is longer than its source.
void MainWindowFileOpsTest::CopyAllToADirectoryTypedWithoutSlash() {
    Tree tree;
    tree.Write("src/a.txt", "alpha");
    tree.Write("src/sub/b.txt", "beta");
    tree.Write("out/a.txt", "an old and much longer a.txt");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Path("src"));
    QCOMPARE(Names(w).size(), 2);
    w.FileInfoListControl()->setCurrentRow(0);
    Scope(script, true, false);
    Type(script, QStringLiteral("../out"));
    script.Answers.push_back(ids::IdYes);
    Choose(w, ids::CmdCopyFiles);
    QCOMPARE(script.DialogTitles, (QStringList{"File Copy", "Copy To"}));
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QVERIFY2(script.Boxes[0].Request.Text.endsWith(
                 QStringLiteral("/out/a.txt\n already exists!\n Overwrite?")),
             qPrintable(script.Boxes[0].Request.Text));
    QCOMPARE(Read(tree.Path("out/a.txt")), std::string("alpha"));
    QCOMPARE(Read(tree.Path("out/b.txt")), std::string("beta"));
    QCOMPARE(Read(tree.Path("src/a.txt")), std::string("alpha"));
    QCOMPARE(Names(w).size(), 2);  // copied entries stay
    QCOMPARE(Field(w, ids::CtlFoundCount), QStringLiteral("002"));
}

void MainWindowFileOpsTest::MoveSelectedAndOntoItself() {
    Tree tree;
    tree.Write("src/a.txt", "alpha");
    tree.Write("src/b.txt", "beta");
    fs::create_directories(tree.Path("moved"));
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Path("src"));
    Select(w, QStringLiteral("a.txt"));
    Scope(script, false, false);
    Type(script, QString::fromStdString(tree.Path("moved")));
    Choose(w, ids::CmdMoveFiles);
    QCOMPARE(Read(tree.Path("moved/a.txt")), std::string("alpha"));
    QVERIFY(!fs::exists(tree.Path("src/a.txt")));
    QCOMPARE(Names(w), QStringList{QStringLiteral("b.txt")});
    // Onto itself: nothing happens, the entry stays.
    Select(w, QStringLiteral("b.txt"));
    Scope(script, false, false);
    Type(script, QString::fromStdString(tree.Path("src/")));
    Choose(w, ids::CmdMoveFiles);
    QCOMPARE(Read(tree.Path("src/b.txt")), std::string("beta"));
    QCOMPARE(Names(w), QStringList{QStringLiteral("b.txt")});
    QVERIFY(script.Boxes.empty());
}

// A bare name renames the file in its own directory, the one "In Directory:" shows, though
// the search's current directory is another; a name with a directory part is taken from the
// current directory. An existing name is never replaced.
void MainWindowFileOpsTest::RenameKeepsTheFilesDirectory() {
    Tree tree;
    tree.Write("sub/d.txt", "delta");
    tree.Write("e.txt", "epsilon");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    Select(w, QStringLiteral("d.txt"));
    QString shownDirectory;
    AnswerNext(script, [&](QDialog& d) {
        shownDirectory = static_cast<QLabel*>(DialogControl(d, ids::CtlOpDirectory))->text();
        static_cast<QLineEdit*>(DialogControl(d, ids::CtlOpDestination))
            ->setText(QStringLiteral("  new name.txt "));
        return 0;
    });
    Choose(w, ids::CmdRename);
    QCOMPARE(shownDirectory, QString::fromStdString(tree.Path("sub")));
    QCOMPARE(Read(tree.Path("sub/new name.txt")), std::string("delta"));
    QVERIFY(!fs::exists(tree.Path("sub/d.txt")));
    QVERIFY(!fs::exists(tree.Path("new name.txt")));
    QCOMPARE(Names(w), QStringList{QStringLiteral("e.txt")});
    QCOMPARE(f.App->PendingHelpContext(), 0u);
    Select(w, QStringLiteral("e.txt"));
    Type(script, QStringLiteral("sub/new name.txt"));
    Choose(w, ids::CmdRename);
    QVERIFY(script.LastText().startsWith(QString::fromStdString(
        "File " + tree.Path("e.txt") + "\ncould not be renamed to\nsub/new name.txt")));
    QCOMPARE(script.Boxes.back().Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(Read(tree.Path("sub/new name.txt")), std::string("delta"));
    QCOMPARE(Names(w), QStringList{QStringLiteral("e.txt")});
    QCOMPARE(script.DialogTitles.count(QStringLiteral("Rename")), 2);
}

// Ctrl+D: Select makes the chosen directory the session's current one and the one to search,
// shown in 114 and the Directory box; Cancel changes nothing.
void MainWindowFileOpsTest::BrowseMakesTheChosenDirectoryCurrent() {
    Tree tree;
    tree.Write("top.txt", "");
    tree.Write("sub/inner.txt", "");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    std::string startedIn;
    AnswerNext(script, [&](QDialog& dialog) {
        auto& d = static_cast<BrowseDirectoriesDialog&>(dialog);
        startedIn = d.OpenDirectory();
        d.Open(tree.Path("sub"));
        return int(ids::IdOk);
    });
    Press(w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Browse Directories")});
    QCOMPARE(startedIn, tree.Root);
    const QString sub = QString::fromStdString(tree.Path("sub"));
    QCOMPARE(f.App->Session().CurrentDirectory, tree.Path("sub"));
    QCOMPARE(Field(w, ids::CtlDirectoryLabel), sub);
    QCOMPARE(Field(w, ids::CtlDirectory), sub);
    QCOMPARE(f.App->PendingHelpContext(), 0u);
    AnswerNext(script, [](QDialog&) { return int(ids::IdCancel); });
    w.MAINDLGBOXPROC(ids::CmdBrowseDirectories);
    QCOMPARE(Field(w, ids::CtlDirectoryLabel), sub);
    QCOMPARE(f.App->Session().CurrentDirectory, tree.Path("sub"));
    // The next search is in the chosen directory.
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthNone))->click();
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(Names(w), QStringList{QStringLiteral("inner.txt")});
}

void MainWindowFileOpsTest::CommandsNeedASelectionAndWaitForTheSearch() {
    Tree tree;
    tree.Write("a.txt", "a");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    const int commands[] = {ids::CmdDeleteFiles, ids::CmdCopyFiles, ids::CmdMoveFiles,
                            ids::CmdRename};
    for (int id : commands) QCOMPARE(w.MAINDLGBOXPROC(id), -1);
    emit w.Popup(0)->aboutToShow();
    for (int id : commands) QVERIFY(!w.MenuItem(id)->isEnabled());
    Search(w, script, tree.Root);
    w.FileInfoListControl()->setCurrentRow(0);
    emit w.Popup(0)->aboutToShow();
    for (int id : commands) QVERIFY(w.MenuItem(id)->isEnabled());
    // While a search runs none of them, nor Browse Directories, opens anything.
    w.SetPollInterval(0);
    QList<int> answers;
    QTimer::singleShot(0, &w, [&] {
        for (int id : commands) answers << w.MAINDLGBOXPROC(id);
        answers << w.MAINDLGBOXPROC(ids::CmdBrowseDirectories);
        w.AbortSearch();
    });
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    QCOMPARE(answers, QList<int>(5, -1));
    QCOMPARE(script.DialogTitles.count(QStringLiteral("Find Results")), script.DialogTitles.size());
    QVERIFY(fs::exists(tree.Path("a.txt")));
}

// F1 on a highlighted menu item, or help mode and the item, gives that item's topic without
// running it; in the commands' dialogs F1 gives the command's topic, the Help buttons theirs.
void MainWindowFileOpsTest::HelpFromTheMenuAndTheDialogs() {
    Tree tree;
    tree.Write("a.txt", "a");
    tree.Write("b.txt", "b");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    w.FileInfoListControl()->setCurrentRow(0);
    const int commands[] = {ids::CmdDeleteFiles, ids::CmdCopyFiles, ids::CmdMoveFiles,
                            ids::CmdRename, ids::CmdBrowseDirectories};
    for (int id : commands) {
        // F1 on the highlighted item.
        emit w.Popup(0)->aboutToShow();
        emit w.Popup(0)->hovered(w.MenuItem(id));
        w.PostHelpKey(FilterMenu);
        QCoreApplication::processEvents();
        QVERIFY(ActiveHelpWindow());
        QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(id));
        WinHelp(&w, HelpCommand::Quit);
        emit w.Popup(0)->aboutToHide();
        // Shift+F1, then the item.
        Press(w, Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(f.App->HelpMode());
        Choose(w, id);
        QVERIFY(!f.App->HelpMode());
        QVERIFY(ActiveHelpWindow());
        QCOMPARE(ActiveHelpWindow()->CurrentContext(), unsigned(id));
        WinHelp(&w, HelpCommand::Quit);
    }
    QCOMPARE(script.DialogTitles.size(), 0);
    // Each dialog: its title, the Help button's context, F1's; then the dialog goes on.
    QStringList seen;
    auto look = [&seen](bool ok, int click = 0) {
        return [&seen, ok, click](QDialog& d) {
            QString line = d.windowTitle();
            if (click) static_cast<QAbstractButton*>(DialogControl(d, click))->click();
            for (auto* button : d.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("&Help")) {
                    button->click();
                    line += QStringLiteral(" %1").arg(ActiveHelpWindow()->CurrentContext());
                    WinHelp(&d, HelpCommand::Quit);
                }
            QApplication::setActiveWindow(&d);
            QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
            QTest::keyClick(focus, Qt::Key_F1);
            QCoreApplication::processEvents();
            line += ActiveHelpWindow()
                        ? QStringLiteral(" F1 %1").arg(ActiveHelpWindow()->CurrentContext())
                        : QStringLiteral(" F1 none");
            WinHelp(&d, HelpCommand::Quit);
            seen << line;
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        };
    };
    // File Delete on both files, then the question before the first.
    script.Dialogs = {look(true, ids::CtlScopeAll), look(false)};
    w.MAINDLGBOXPROC(ids::CmdDeleteFiles);
    script.Dialogs = {look(true), look(false)};  // File Copy, then Copy To
    w.MAINDLGBOXPROC(ids::CmdCopyFiles);
    script.Dialogs = {look(true), look(false)};
    w.MAINDLGBOXPROC(ids::CmdMoveFiles);
    script.Dialogs = {look(false)};
    w.MAINDLGBOXPROC(ids::CmdRename);
    script.Dialogs = {look(false)};
    w.MAINDLGBOXPROC(ids::CmdBrowseDirectories);
    QCOMPARE(seen,
             (QStringList{"File Delete 721 F1 721", "Delete File F1 721", "File Copy 722 F1 722",
                          "Copy To 383 F1 722", "File Move 723 F1 723", "Move To 391 F1 723",
                          "Rename 725 F1 725", "Browse Directories 102 F1 102"}));
    QVERIFY(fs::exists(tree.Path("a.txt")) && fs::exists(tree.Path("b.txt")));
}

// A save in place killed halfway (a file with two names) and a copy left by a killed run: the
// next start puts the old bytes back and says so, and removes the copy.
void MainWindowFileOpsTest::TheNextStartFinishesAKilledSave() {
    Tree tree;
    const QByteArray state = QByteArray::fromStdString(tree.Path("state"));
    EnvScope stateHome("XDG_STATE_HOME", state.constData());
    const std::string path = tree.Path("a.txt");
    tree.Write("a.txt", "the old text\n");
    std::filesystem::create_hard_link(path, tree.Path("b.txt"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const FileStepHook hook([&](FileStep step) {
            if (step == FileStep::Write) {
                std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << "NEW";
                ::raise(SIGKILL);
            }
            return 0;
        });
        TempFile left;  // a named copy, recorded
        (void)left.Create(tree.Root, 0600, true);
        (void)ReplaceFileAtomically(path, "new\n");
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    QCOMPARE(std::count_if(std::filesystem::directory_iterator(tree.Root),
                           std::filesystem::directory_iterator(),
                           [](const auto& e) { return e.path().filename().string().rfind("tmp", 0) == 0; }),
             1);
    MainFixture f;
    AnswerScript script;
    f.Window->FinishInterruptedWrites();
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QString::fromStdString("File " + path +
                                    "\nwas being saved when Vaskor stopped: its old content was "
                                    "put back."));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Exclamation);
    std::ifstream in(tree.Path("b.txt"));
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("the old text\n"));
    for (const auto& entry : std::filesystem::directory_iterator(tree.Root))
        QVERIFY(entry.path().filename().string().rfind("tmp", 0) != 0);
}

QTEST_MAIN(MainWindowFileOpsTest)
#include "mainwindow_fileops_test.moc"

namespace {

// The Size column of the entry of the file at relative.
QString SizeOf(MainWindow& w, const Tree& tree, const std::string& relative) {
    const FileInfoListBox* list = w.FileInfoListControl();
    for (int row = 0; row < list->count(); ++row) {
        const FoundFileRecord* r = list->Record(row);
        if (r && r->Directory + "/" + r->FileName == tree.Path(relative))
            return list->Text(row).section(QLatin1Char('\t'), 1, 1).trimmed();
    }
    return QString();
}

}  // namespace

// The list stays true: a copy onto a listed file shows its new size at once, a change another
// program makes shows a moment later (no polling: the directories are watched), a removed
// file's entry is gone and every command on it says so; the clipboard's lines keep their form.
void MainWindowFileOpsTest::EntriesFollowTheirFiles() {
    Tree tree;
    tree.Write("src/a.txt", "alpha");
    tree.Write("out/a.txt", "an old and much longer a.txt");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    Search(w, script, tree.Root);
    QCOMPARE(SizeOf(w, tree, "out/a.txt"), QStringLiteral("00000028"));
    FileInfoListBox* list = w.FileInfoListControl();
    for (int row = 0; row < list->count(); ++row)
        if (list->Record(row)->Directory == tree.Path("src")) list->setCurrentRow(row);
    Scope(script, false, false);
    Type(script, QStringLiteral("out"));   // from the directory searched
    script.Answers.push_back(ids::IdYes);  // overwrite
    Choose(w, ids::CmdCopyFiles);
    QCOMPARE(Read(tree.Path("out/a.txt")), std::string("alpha"));
    QCOMPARE(SizeOf(w, tree, "out/a.txt"), QStringLiteral("00000005"));

    std::ofstream(tree.Path("src/a.txt"), std::ios::app) << " and more";
    QTRY_COMPARE(SizeOf(w, tree, "src/a.txt"), QStringLiteral("00000014"));

    fs::remove(tree.Path("out/a.txt"));
    int gone = -1;
    QTRY_VERIFY((gone = [&] {
                    for (int row = 0; row < list->count(); ++row)
                        if (list->EntryGone(row)) return row;
                    return -1;
                }()) >= 0);
    const QString says =
        QString::fromStdString(tree.Path("out/a.txt")) +
        QStringLiteral("\nis no longer there: another program removed or renamed it.");
    for (int id : {ids::CmdOpenSelectedFile, ids::CmdShowInFolder, ids::CmdDeleteFiles,
                   ids::CmdCopyFiles, ids::CmdMoveFiles, ids::CmdRename}) {
        list->setCurrentRow(gone);
        script.Boxes.clear();
        script.DialogTitles.clear();
        Choose(w, id);
        QCOMPARE(script.Boxes.size(), std::size_t(1));
        QCOMPARE(script.LastText(), says);
        QVERIFY(script.DialogTitles.isEmpty());  // nothing was asked before
    }
    QVERIFY(!f.App->HasFileView());
    w.MAINDLGBOXPROC(ids::CmdCopyFileInfoList);
    QCOMPARE(QApplication::clipboard()->text(), w.ListText());
    QVERIFY(w.ListText().contains(QStringLiteral("00000005 \t")));
    QCOMPARE(w.ListText().count(QLatin1Char('\t')), 8);
}

// Show in Folder hands the selected file to the file manager (here no session bus: its folder
// to the desktop's opener); Save List As writes the list, in list order, as CSV or JSON Lines by
// the type and the extension, replacing a file only after the question, and says why when it
// cannot write.
void MainWindowFileOpsTest::ShowInFolderAndSaveListAs() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vaskor-test-bus");
    Tree tree;
    tree.Write("src/a, b.txt", "alpha");
    tree.Write("src/c.txt", "gamma");
    MainFixture f;
    MainWindow& w = *f.Window;
    AnswerScript script;
    LaunchRecorder launches;
    Search(w, script, tree.Path("src"));
    w.FileInfoListControl()->setCurrentRow(0);
    Choose(w, ids::CmdShowInFolder);
    QTRY_COMPARE(launches.Started.size(), std::size_t(1));
    QCOMPARE(launches.Started[0].Program, QStringLiteral("xdg-open"));
    QCOMPARE(launches.Started[0].Arguments, QStringList{QString::fromStdString(tree.Path("src"))});

    std::vector<const FoundFileRecord*> records;
    for (int row = 0; row < w.FileInfoListControl()->count(); ++row)
        records.push_back(w.FileInfoListControl()->Record(row));
    const struct {
        const char* Name;
        int Type;  // the type chosen in the dialog, from 1
        ListFormat Format;
    } saves[] = {{"list.csv", 1, ListFormat::Csv},
                 {"list.jsonl", 1, ListFormat::JsonLines},  // the extension decides
                 {"plain", 2, ListFormat::JsonLines}};      // the type gives the extension
    for (const auto& save : saves) {
        const QString path = QString::fromStdString(tree.Path(save.Name));
        QString title;
        AnswerNext(script, [&](QDialog& d) {
            title = d.windowTitle();
            auto& dialog = static_cast<QFileDialog&>(d);
            dialog.selectNameFilter(dialog.nameFilters().value(save.Type - 1));
            dialog.selectFile(path);
            return 0;
        });
        Choose(w, ids::CmdSaveListAs);
        QCOMPARE(title, QStringLiteral("Save List As"));
        const std::string written = Read(tree.Path(
            save.Type == 2 && std::string(save.Name) == "plain" ? "plain.jsonl" : save.Name));
        QVERIFY2(written == FoundListText(save.Format, records, CurrentIntl()), save.Name);
    }
    // Over an existing file: asked first; No keeps it.
    bool stayed = false;
    script.Dialogs.push_back([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(tree.Path("list.csv")));
        d.accept();  // the question, answered No: the dialog stays
        stayed = d.isVisible();
        d.reject();
        return d.result();
    });
    script.Answers.push_back(ids::IdNo);
    tree.Write("list.csv", "mine");
    Choose(w, ids::CmdSaveListAs);
    QVERIFY(stayed);
    QVERIFY(
        script.LastText().endsWith(QStringLiteral("already exists.\nDo you want to replace it?")));
    QCOMPARE(Read(tree.Path("list.csv")), std::string("mine"));
    // A disk that fills up: the reason is said, the old list stays whole.
    script.Boxes.clear();
    script.Answers.push_back(ids::IdYes);  // replace it
    AnswerNext(script, [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(tree.Path("list.csv")));
        return 0;
    });
    {
        FileFault full(FileStep::Write, ENOSPC);
        Choose(w, ids::CmdSaveListAs);
    }
    QCOMPARE(script.Boxes.size(), std::size_t(2));
    QVERIFY2(script.LastText().endsWith(QStringLiteral("No space left on device")),
             qPrintable(script.LastText()));
    QCOMPARE(Read(tree.Path("list.csv")), std::string("mine"));
}
