// The file commands' dialogs, each on its own, and Delete, Copy, Move, Rename and Browse
// Directories end to end on real temporary trees, answered from a script as a user would.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dialogs/browsedirs.h"
#include "dialogs/common.h"
#include "dialogs/filecommands.h"
#include "dialogs/filedialogs.h"
#include "gui_support.h"
#include "platform/mounts.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/drives.h"
#include "platform/qt/help.h"
#include "vaskor_ids.h"

namespace fs = std::filesystem;

namespace {

template <typename T>
T* Get(const QDialog& d, int id) {
    return static_cast<T*>(DialogControl(d, id));
}

QString TextOf(const QDialog& d, int id) {
    QWidget* w = DialogControl(d, id);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QString();
}

// A temporary tree of files written as bytes, with a trash of its own.
struct Tree {
    QTemporaryDir Dir;
    std::string Root = Dir.path().toStdString();
    ~Tree() { fs::remove_all(Root); }  // names that are not UTF-8 too

    std::string Path(const std::string& relative) const { return Root + "/" + relative; }
    std::string Write(const std::string& relative, const std::string& content) const {
        const std::string path = Path(relative);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    FileOpEntry Entry(const std::string& relative, const std::string& content) const {
        const std::string path = Write(relative, content);
        return {fs::path(path).parent_path().string(), fs::path(path).filename().string()};
    }
    std::vector<std::string> Trashed() const {
        std::vector<std::string> names;
        const std::string files = Path("data/Trash/files");
        if (fs::exists(files))
            for (const auto& entry : fs::directory_iterator(files))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The scope dialog's answer: all files or the selected one, confirm or not.
void Scope(AnswerScript& script, bool all, bool confirm) {
    AnswerNext(script, [all, confirm](QDialog& d) {
        Get<QRadioButton>(d, all ? ids::CtlScopeAll : ids::CtlScopeSelected)->click();
        Get<QCheckBox>(d, ids::CtlScopeConfirm)->setChecked(confirm);
        return 0;
    });
}

void Destination(AnswerScript& script, const std::string& text) {
    AnswerNext(script, [text](QDialog& d) {
        Get<QLineEdit>(d, ids::CtlOpDestination)->setText(QString::fromStdString(text));
        return 0;
    });
}

// The help context a Help button opened.
unsigned HelpAfterClicking(QDialog& d, int button) {
    Get<QAbstractButton>(d, button)->click();
    const unsigned context = ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0;
    WinHelp(&d, HelpCommand::Quit);
    return context;
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void ScopeDialogs_data();
    void ScopeDialogs();
    void DestinationDialog_();
    void DestinationKeepsTheBytesOfTheDirectory();
    void ConfirmDialogButtonsAndIcon();
    void RenameDialog_();
    void BrowseStartsInTheCurrentDirectory();
    void BrowseOpensAndSelects();
    void BrowseDrives();
    void DriveDirectoriesForTheDirectoryBox();
    void DeleteAllCancelAfterTwo();
    void CopySelectedWithTheOneFileQuestion();
    void MoveAllOverwriteNoKeepsThatEntry();
    void CopySeveralToAPlainFile();
    void RenameEndToEnd();
    void NoTrashAsksBeforeDeletingForGood();
    void CancelInTheCopysProgress();

  private:
    QTemporaryDir m_dataHome;
};

void FileCommandsTest::initTestCase() {
    // Every trash these tests fill is their own.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
}

void FileCommandsTest::ScopeDialogs_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<int>("command");
    QTest::newRow("delete") << 0 << "File Delete"
                            << "Delete" << ids::CmdDeleteFiles;
    QTest::newRow("copy") << 1 << "File Copy"
                          << "Copy" << ids::CmdCopyFiles;
    QTest::newRow("move") << 2 << "File Move"
                          << "Move" << ids::CmdMoveFiles;
}

void FileCommandsTest::ScopeDialogs() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, verb);
    QFETCH(int, command);
    AnswerScript script;
    QString seenTitle;
    QStringList texts;
    bool selectedOn = false, confirmOn = false, focusOnSelected = false;
    unsigned help = 0;
    AnswerNext(script, [&](QDialog& d) {
        QApplication::setActiveWindow(&d);
        seenTitle = d.windowTitle();
        for (int id : {ids::CtlScopeSelected, ids::CtlScopeAll, ids::CtlScopeConfirm})
            texts << TextOf(d, id);
        selectedOn = Get<QRadioButton>(d, ids::CtlScopeSelected)->isChecked();
        confirmOn = Get<QCheckBox>(d, ids::CtlScopeConfirm)->isChecked();
        focusOnSelected = QApplication::focusWidget() == DialogControl(d, ids::CtlScopeSelected);
        help = HelpAfterClicking(d, ids::CtlHelpButton);
        return 0;
    });
    const auto k = static_cast<FileOpKind>(kind);
    QCOMPARE(AskOperationScope(nullptr, k), kScopeConfirm);  // as it opens: selected, confirm
    QCOMPARE(seenTitle, title);
    QCOMPARE(texts, (QStringList{"&" + verb + " Selected File in File List",
                                 verb + " &All Files in File List", "&Confirm File " + verb}));
    QVERIFY(selectedOn && confirmOn && focusOnSelected);
    QCOMPARE(help, unsigned(command));
    Scope(script, true, false);
    QCOMPARE(AskOperationScope(nullptr, k), kScopeAllFiles);
    Scope(script, true, true);
    QCOMPARE(AskOperationScope(nullptr, k), kScopeAllFiles | kScopeConfirm);
    AnswerNext(script, [](QDialog&) { return ids::IdCancel; });
    QCOMPARE(AskOperationScope(nullptr, k), -1);
}

void FileCommandsTest::DestinationDialog_() {
    for (FileOpKind kind : {FileOpKind::Copy, FileOpKind::Move}) {
        const bool copy = kind == FileOpKind::Copy;
        DestinationDialog d(nullptr, kind, {"a.txt", "My File.c", "say \"hi\".txt"},
                            "/home/Ann/Src");
        d.show();
        QApplication::setActiveWindow(&d);
        QCOMPARE(d.windowTitle(), copy ? QStringLiteral("Copy To") : QStringLiteral("Move To"));
        QCOMPARE(TextOf(d, ids::CtlOpDirectory), QStringLiteral("/home/Ann/Src"));
        // For information only: the names cannot be edited, and a name with a space is quoted
        // so that the list reads one way.
        QCOMPARE(TextOf(d, ids::CtlOpSource),
                 QStringLiteral("a.txt \"My File.c\" \"say \\\"hi\\\".txt\""));
        QVERIFY(Get<QLineEdit>(d, ids::CtlOpSource)->isReadOnly());
        auto* field = Get<QLineEdit>(d, ids::CtlOpDestination);
        QCOMPARE(field->text(), QStringLiteral("/home/Ann/Src/"));
        QCOMPARE(field->selectedText(), field->text());
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(HelpAfterClicking(d, ids::CtlHelpButton),
                 unsigned(copy ? ids::DlgCopyTo : ids::DlgMoveTo));
        QTest::keyClicks(field, QStringLiteral("new dir/b.txt"));  // typing replaces the selection
        QCOMPARE(d.Destination(), std::string("new dir/b.txt"));
    }
}

// A directory whose name is not UTF-8 is shown as windows-1252; the destination typed after it
// still names it by its own bytes.
void FileCommandsTest::DestinationKeepsTheBytesOfTheDirectory() {
    const std::string dir = "/tmp/caf\xe9";
    DestinationDialog d(nullptr, FileOpKind::Copy, {"a.txt"}, dir);
    auto* field = Get<QLineEdit>(d, ids::CtlOpDestination);
    QCOMPARE(field->text(), QStringLiteral("/tmp/caf\u00e9/"));
    field->setText(field->text() + QStringLiteral("sub"));
    QCOMPARE(d.Destination(), dir + "/sub");
    field->setText(QStringLiteral("/elsewhere/\u00e9"));
    QCOMPARE(d.Destination(), std::string("/elsewhere/\xc3\xa9"));
}

void FileCommandsTest::ConfirmDialogButtonsAndIcon() {
    const QString text = QStringLiteral("Copy /a/b.txt\n\t to\n /c/b.txt?");
    const struct {
        int Button;
        const char* Text;
    } buttons[] = {{ids::IdYes, "&Yes"},
                   {ids::CtlYesToAll, "Yes to &all"},
                   {ids::IdNo, "&No"},
                   {ids::IdCancel, "Cancel"}};
    for (const auto& b : buttons) {
        AnswerScript script;
        AnswerNext(script, [&](QDialog& d) {
            if (TextOf(d, b.Button) != QString::fromLatin1(b.Text)) return 0;
            return b.Button;
        });
        QCOMPARE(AskFileConfirmDialog(nullptr, FileOpKind::Copy, text), b.Button);
    }
    const char* titles[] = {"Delete File", "Copy File", "Move File"};
    for (int kind = 0; kind < 3; ++kind) {
        FileConfirmDialog d(nullptr, static_cast<FileOpKind>(kind), text);
        d.show();
        QApplication::setActiveWindow(&d);
        QCOMPARE(d.windowTitle(), QString::fromLatin1(titles[kind]));
        QCOMPARE(TextOf(d, ids::CtlConfirmText), text);
        QCOMPARE(QApplication::focusWidget(), DialogControl(d, ids::IdYes));
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(ids::IdCancel));
    }
    // The question icon at one average character width across and half a line down, the text
    // beside it.
    FileConfirmDialog d(nullptr, FileOpKind::Delete, QStringLiteral("Delete /a/b.txt?"));
    d.show();
    const DialogUnits units = UnitsOfFont(d.font());
    const QRect icon = d.IconRect();
    QCOMPARE(icon.topLeft(), QPoint(units.BaseX, units.BaseY / 2));
    const QImage shot = d.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QImage expected(icon.size(), QImage::Format_ARGB32);
    expected.fill(d.palette().window().color());
    QPainter painter(&expected);
    painter.drawPixmap(0, 0,
                       d.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(icon.size()));
    painter.end();
    QCOMPARE(shot.copy(icon), expected);
    QVERIFY(expected != QImage(icon.size(), QImage::Format_ARGB32));
    QVERIFY(DialogControl(d, ids::CtlConfirmText)->geometry().left() > icon.right());
}

void FileCommandsTest::RenameDialog_() {
    RenameDialog d(nullptr, "/home/ann/Src", "Old Name.TXT");
    d.show();
    QApplication::setActiveWindow(&d);
    QCOMPARE(d.windowTitle(), QStringLiteral("Rename"));
    QCOMPARE(TextOf(d, ids::CtlOpDirectory), QStringLiteral("/home/ann/Src"));
    QCOMPARE(TextOf(d, ids::CtlOpSource), QStringLiteral("Old Name.TXT"));
    QVERIFY(Get<QLineEdit>(d, ids::CtlOpSource)->isReadOnly());
    QCOMPARE(TextOf(d, ids::CtlOpDestination), QString());
    QCOMPARE(QApplication::focusWidget(), DialogControl(d, ids::CtlOpDestination));
    QCOMPARE(HelpAfterClicking(d, ids::CtlHelpButton), unsigned(ids::CmdRename));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" new name.txt "));
    QCOMPARE(d.NewName(), std::string(" new name.txt "));  // the engine trims
}

namespace {

QStringList ItemTexts(const QTreeWidget* list) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

}  // namespace

void FileCommandsTest::BrowseStartsInTheCurrentDirectory() {
    Tree tree;
    tree.Write("start/zeta/f", "");
    tree.Write("start/Alpha/f", "");
    tree.Write("start/beta/f", "");
    tree.Write("start/.hidden/f", "");
    tree.Write("start/file.txt", "");
    const std::string start = tree.Path("start");
    BrowseDirectoriesDialog d(nullptr, start, {"/"});
    d.show();
    QApplication::setActiveWindow(&d);
    QCOMPARE(d.windowTitle(), QStringLiteral("Browse Directories"));
    QTreeWidget* list = d.Directories();
    QCOMPARE(list->property("ctlId").toInt(), ids::CtlBrowseDirectories);
    QStringList expected{QStringLiteral("/")};
    for (const QString& part : QString::fromStdString(start).split('/', Qt::SkipEmptyParts))
        expected << part;
    expected << QStringLiteral("Alpha") << QStringLiteral("beta") << QStringLiteral("zeta");
    QCOMPARE(ItemTexts(list), expected);
    QCOMPARE(list->currentItem()->text(0), QStringLiteral("start"));
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(TextOf(d, ids::IdOk), QStringLiteral("&Select"));
    QCOMPARE(TextOf(d, ids::IdCancel), QStringLiteral("&Cancel"));
    QCOMPARE(HelpAfterClicking(d, ids::CtlBrowseHelp), unsigned(ids::CmdBrowseDirectories));
    // Select without opening another directory chooses the one it started in.
    AnswerScript script;
    AnswerNext(script, [](QDialog&) { return ids::IdOk; });
    QCOMPARE(BrowseDirectories(nullptr, start), std::optional<std::string>(start));
    AnswerNext(script, [](QDialog&) { return ids::IdCancel; });
    QCOMPARE(BrowseDirectories(nullptr, start), std::nullopt);
}

void FileCommandsTest::BrowseOpensAndSelects() {
    Tree tree;
    const std::string odd = "odd\xff name";
    tree.Write("start/" + odd + "/deeper/f", "");
    tree.Write("start/plain/f", "");
    AnswerScript script;
    std::string opened;
    AnswerNext(script, [&](QDialog& dialog) {
        auto& d = static_cast<BrowseDirectoriesDialog&>(dialog);
        QTreeWidget* list = d.Directories();
        // Down to the first sub-directory, Enter opens it (it does not end the dialog).
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        opened = d.OpenDirectory();
        if (!d.isVisible()) return 0;
        // Highlight its sub-directory and Select it.
        QTest::keyClick(list, Qt::Key_Down);
        return ids::IdOk;
    });
    const std::optional<std::string> chosen = BrowseDirectories(nullptr, tree.Path("start"));
    QCOMPARE(opened, tree.Path("start/" + odd));
    QCOMPARE(chosen, std::optional<std::string>(tree.Path("start/" + odd + "/deeper")));
    // Opening the root shows it with its sub-directories; a directory that cannot be entered
    // leaves the list as it was.
    BrowseDirectoriesDialog d(nullptr, tree.Path("start"), {"/"});
    QVERIFY(!d.Open(tree.Path("start/missing")));
    QCOMPARE(d.OpenDirectory(), tree.Path("start"));
    QVERIFY(d.Open("/"));
    QCOMPARE(d.Directories()->topLevelItemCount(), 1);
    QCOMPARE(d.Directories()->currentItem(), d.Directories()->topLevelItem(0));
    QVERIFY(d.Directories()->topLevelItem(0)->childCount() > 0);
}

void FileCommandsTest::BrowseDrives() {
    Tree tree;
    tree.Write("usb/sub/f", "");
    tree.Write("home/ann/f", "");
    const std::vector<std::string> drives = {tree.Path("home"), tree.Path("usb")};
    BrowseDirectoriesDialog d(nullptr, tree.Path("home/ann"), drives);
    QComboBox* box = d.Drives();
    QCOMPARE(box->property("ctlId").toInt(), ids::CtlBrowseDrives);
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(TextOf(d, ids::CtlBrowseDriveLabel), QStringLiteral("Dri&ve"));
    // Another drive opens at its mount point; back on the first, its directory is as left.
    box->setCurrentIndex(1);
    emit box->activated(1);
    QCOMPARE(d.OpenDirectory(), tree.Path("usb"));
    QVERIFY(d.Open(tree.Path("usb/sub")));
    box->setCurrentIndex(0);
    emit box->activated(0);
    QCOMPARE(d.OpenDirectory(), tree.Path("home/ann"));
    box->setCurrentIndex(1);
    emit box->activated(1);
    QCOMPARE(d.OpenDirectory(), tree.Path("usb/sub"));
    QCOMPARE(box->currentIndex(), 1);
}

void FileCommandsTest::DriveDirectoriesForTheDirectoryBox() {
    QComboBox box;
    const std::string current = fs::current_path().string();
    ListDriveDirectories(&box, current);
    const std::vector<std::string> expected = DriveDirectories(ListDrives(), current);
    QCOMPARE(box.count(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(box.itemText(int(i)).toStdString(), expected[i]);
}

void FileCommandsTest::DeleteAllCancelAfterTwo() {
    Tree tree;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(tree.Path("data")));
    std::vector<FileOpEntry> entries;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        entries.push_back(tree.Entry(name, name));
    AnswerScript script;
    Scope(script, true, true);
    QStringList questions;
    for (int answer : {ids::IdYes, ids::IdYes, ids::IdCancel})
        AnswerNext(script, [&questions, answer](QDialog& d) {
            questions << d.windowTitle() + QLatin1Char('|') + TextOf(d, ids::CtlConfirmText);
            return answer;
        });
    const std::vector<std::size_t> removed =
        RunFileCommand(nullptr, ids::CmdDeleteFiles, entries, 2, tree.Root);
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
    QCOMPARE(removed, (std::vector<std::size_t>{0, 1}));
    QCOMPARE(questions.size(), 3);
    QCOMPARE(
        questions[0],
        QStringLiteral("Delete File|Delete %1?").arg(QString::fromStdString(tree.Path("a.txt"))));
    QCOMPARE(tree.Trashed(), (std::vector<std::string>{"a.txt", "b.txt"}));
    QVERIFY(fs::exists(tree.Path("c.txt")) && fs::exists(tree.Path("d.txt")));
    QVERIFY(script.Boxes.empty());
}

void FileCommandsTest::CopySelectedWithTheOneFileQuestion() {
    Tree tree;
    std::vector<FileOpEntry> entries = {tree.Entry("a.txt", "alpha"), tree.Entry("b.txt", "beta")};
    AnswerScript script;
    Scope(script, false, true);
    AnswerNext(script, [&](QDialog& d) {
        Get<QLineEdit>(d, ids::CtlOpDestination)->setText(QStringLiteral("copy of b"));
        return 0;
    });
    script.Answers.push_back(ids::IdYes);
    const std::vector<std::size_t> removed =
        RunFileCommand(nullptr, ids::CmdCopyFiles, entries, 1, tree.Root);
    QVERIFY(removed.empty());
    QCOMPARE(script.DialogTitles, (QStringList{"File Copy", "Copy To"}));
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    const MessageBoxRequest& question = script.Boxes[0].Request;
    QCOMPARE(question.Text, QString::fromStdString("Copy " + tree.Path("b.txt") + "\n\t to\n " +
                                                   tree.Path("copy of b.txt") + "?"));
    QCOMPARE(question.Caption, QStringLiteral("Vaskor"));
    QCOMPARE(question.Icon, BoxIcon::Question);
    QCOMPARE(question.Buttons, mb::YesNo);
    QCOMPARE(Read(tree.Path("copy of b.txt")), std::string("beta"));
    QVERIFY(!fs::exists(tree.Path("copy of a.txt")));
}

void FileCommandsTest::MoveAllOverwriteNoKeepsThatEntry() {
    Tree tree;
    std::vector<FileOpEntry> entries = {tree.Entry("a.txt", "alpha"), tree.Entry("b.txt", "beta"),
                                        tree.Entry("c.txt", "gamma")};
    tree.Write("out/b.txt", "old b");
    AnswerScript script;
    Scope(script, true, false);
    Destination(script, tree.Path("out"));
    script.Answers.push_back(ids::IdNo);
    const std::vector<std::size_t> removed =
        RunFileCommand(nullptr, ids::CmdMoveFiles, entries, 0, tree.Root);
    QCOMPARE(removed, (std::vector<std::size_t>{0, 2}));
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QString::fromStdString("File " + tree.Path("out/b.txt") +
                                    "\n already exists!\n Overwrite?"));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(script.Boxes[0].Request.Buttons, mb::YesNo);
    QCOMPARE(Read(tree.Path("out/b.txt")), std::string("old b"));
    QCOMPARE(Read(tree.Path("b.txt")), std::string("beta"));
    QCOMPARE(Read(tree.Path("out/c.txt")), std::string("gamma"));
}

void FileCommandsTest::CopySeveralToAPlainFile() {
    Tree tree;
    std::vector<FileOpEntry> entries = {tree.Entry("a.txt", "alpha"), tree.Entry("b.txt", "beta")};
    const std::string plain = tree.Write("plain", "plain");
    AnswerScript script;
    Scope(script, true, true);
    Destination(script, plain);
    QVERIFY(RunFileCommand(nullptr, ids::CmdCopyFiles, entries, 0, tree.Root).empty());
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QStringLiteral("Destination must be a legal directory!"));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(Read(plain), std::string("plain"));
}

void FileCommandsTest::RenameEndToEnd() {
    Tree tree;
    const FileOpEntry entry = tree.Entry("sub/a.txt", "alpha");
    tree.Write("sub/taken.txt", "taken");
    AnswerScript script;
    Destination(script, "taken.txt");
    QCOMPARE(RunRenameCommand(nullptr, entry, tree.Root), std::nullopt);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    QCOMPARE(script.Boxes[0].Request.Text,
             QString::fromStdString("File " + tree.Path("sub/a.txt") +
                                    "\ncould not be renamed to\ntaken.txt\nFile exists"));
    QCOMPARE(script.Boxes[0].Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(Read(tree.Path("sub/taken.txt")), std::string("taken"));
    AnswerNext(script, [](QDialog&) { return ids::IdCancel; });
    QCOMPARE(RunRenameCommand(nullptr, entry, tree.Root), std::nullopt);
    QCOMPARE(script.Boxes.size(), std::size_t(1));
    Destination(script, "  new name.txt ");
    QCOMPARE(RunRenameCommand(nullptr, entry, tree.Root),
             std::optional<std::string>(tree.Path("sub/new name.txt")));
    QCOMPARE(Read(tree.Path("sub/new name.txt")), std::string("alpha"));
    QCOMPARE(script.DialogTitles, (QStringList{"Rename", "Rename", "Rename"}));
}


// Where no trash can take a file (here a file system of its own whose top has a file in the
// trash's place), each file is deleted for good only after a question of its own, No the
// default, which "Yes to all" of the run does not answer.
void FileCommandsTest::NoTrashAsksBeforeDeletingForGood() {
    Tree tree;
    const std::string top = tree.Path("stick");
    fs::create_directories(top);
    if (::geteuid() != 0 || ::mount("tmpfs", top.c_str(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("cannot mount a tmpfs here");
    struct Unmount {
        std::string Dir;
        ~Unmount() { ::umount2(Dir.c_str(), MNT_DETACH); }
    } unmount{top};
    tree.Write("stick/.Trash-" + std::to_string(::getuid()), "a file in the trash's place");
    std::vector<FileOpEntry> entries = {tree.Entry("stick/a.txt", "a"),
                                        tree.Entry("stick/b.txt", "b")};
    AnswerScript script;
    Scope(script, true, true);
    AnswerNext(script, [](QDialog&) { return ids::CtlYesToAll; });
    script.Answers = {ids::IdNo, ids::IdYes};
    const std::vector<std::size_t> removed =
        RunFileCommand(nullptr, ids::CmdDeleteFiles, entries, 0, tree.Root);
    QCOMPARE(removed, (std::vector<std::size_t>{1}));
    QCOMPARE(script.Boxes.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        const MessageBoxRequest& box = script.Boxes[i].Request;
        const std::string path = tree.Path(i == 0 ? "stick/a.txt" : "stick/b.txt");
        QCOMPARE(box.Text, QString::fromStdString("File " + path +
                                                  "\ncannot be put in the trash.\nDelete it "
                                                  "permanently?"));
        QCOMPARE(box.Icon, BoxIcon::Exclamation);
        QCOMPARE(box.Buttons, mb::YesNo);
        QVERIFY(box.SecondIsDefault);
    }
    QVERIFY(fs::exists(tree.Path("stick/a.txt")));
    QVERIFY(!fs::exists(tree.Path("stick/b.txt")));
}

// A copy that lasts shows its progress; Cancel stops it, the target keeps what it held, no
// temporary file stays, and the run ends there.
void FileCommandsTest::CancelInTheCopysProgress() {
    Tree tree;
    std::vector<FileOpEntry> entries = {tree.Entry("big.bin", std::string(40 << 20, 'b')),
                                        tree.Entry("next.txt", "next")};
    tree.Write("out/big.bin", "old");
    const int delay = CopyProgressDelayMs();
    CopyProgressDelayMs() = 0;
    AnswerScript script;
    Scope(script, true, false);
    Destination(script, tree.Path("out/"));
    script.Answers = {ids::IdYes};  // the overwrite question
    QString shown;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                shown = box->windowTitle() + QLatin1Char('|') + box->labelText();
                box->cancel();
            }
    });
    cancel.start(0);
    const std::vector<std::size_t> removed =
        RunFileCommand(nullptr, ids::CmdCopyFiles, entries, 0, tree.Root);
    CopyProgressDelayMs() = delay;
    QVERIFY(removed.empty());
    QCOMPARE(shown, QStringLiteral("Vaskor|Copying %1...")
                        .arg(QString::fromStdString(tree.Path("big.bin"))));
    QCOMPARE(Read(tree.Path("out/big.bin")), std::string("old"));
    QVERIFY(!fs::exists(tree.Path("out/next.txt")));
    for (const auto& entry : fs::directory_iterator(tree.Path("out")))
        QVERIFY(entry.path().filename() == "big.bin");
}

QTEST_MAIN(FileCommandsTest)
#include "filecommands_test.moc"
