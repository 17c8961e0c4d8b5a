// Pictures of Vaskor's windows and dialogs for people to look at: the main window after a
// search, at its first size and widened, FileView with its Find and Replace dialogs, the review
// window of Replace All Files, the search-time dialogs, the option dialogs, the file commands'
// dialogs and the help window, written as PNG files into the directory named on the command
// line, in the style's palette or a dark one. Run by `make screenshots`; it checks nothing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "dialogs/browsedirs.h"
#include "dialogs/filedialogs.h"
#include "dialogs/optiondialogs.h"
#include "fileview/fileview.h"
#include "fileview/findreplacedialog.h"
#include "fileview/lineview.h"
#include "gui_support.h"
#include "platform/qt/help.h"
#include "review/reviewmodel.h"
#include "review/reviewwindow.h"
#include "vaskor_ids.h"

namespace {

QString g_directory;

void Save(QWidget* widget, const char* name) {
    const QString path =
        g_directory + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!widget->grab().save(path)) qWarning("cannot write %s", qPrintable(path));
}

// Answers the next dialog after its picture was taken.
void Picture(AnswerScript& script, const char* name, bool accept = true) {
    script.Dialogs.push_back([name, accept](QDialog& d) {
        Save(&d, name);
        if (accept)
            d.accept();
        else
            d.reject();
        return d.result();
    });
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
}

// Searches the tree for "needle" in *.txt files, in every sub-directory when allDepths.
void SearchForNeedles(MainWindow& w, const QString& tree, bool allDepths) {
    static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(tree);
    static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.txt"));
    static_cast<QComboBox*>(w.Control(ids::CtlSearchText))->setEditText(QStringLiteral("needle"));
    if (allDepths) static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
}

void MainWindowPictures() {
    QTemporaryDir tree;
    WriteFile(tree.filePath(QStringLiteral("one.txt")), "a needle here\n");
    WriteFile(tree.filePath(QStringLiteral("three.txt")), "needle\nneedle\n");
    WriteFile(tree.filePath(QStringLiteral("sub/four.txt")), "deep needle\n");
    WriteFile(tree.filePath(QStringLiteral("b/six.txt")), "needle\n");
    WriteFile(tree.filePath(QStringLiteral("a/rather/long/path/of/directories/seven.txt")),
              "needle\n");
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(tree.path());
    static_cast<QComboBox*>(w.Control(ids::CtlFileNames))
        ->setEditText(QStringLiteral("*.txt b/*.txt"));
    static_cast<QComboBox*>(w.Control(ids::CtlSearchText))->setEditText(QStringLiteral("needle"));
    static_cast<QRadioButton*>(w.Control(ids::CtlDepthAll))->click();
    Picture(script, "subdir_level_dialog", false);
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.txt"));
    Picture(script, "find_results_dialog");
    w.MAINDLGBOXPROC(ids::CmdFindFiles);
    w.FileInfoListControl()->setCurrentRow(1);
    Save(&w, "main_window");
    const QSize wider(w.width() * 3 / 2, w.height() * 3 / 2);
    w.resize(wider);
    QElapsedTimer waited;
    waited.start();
    while (w.size() != wider && waited.elapsed() < 2000) QApplication::processEvents();
    QApplication::processEvents();  // the lines made again for the new width
    Save(&w, "main_window_widened");
    WinHelp(&w, HelpCommand::Context, ids::CtlFileNames);
    Save(ActiveHelpWindow(), "help_window");
    WinHelp(&w, HelpCommand::Quit);
}

void OptionDialogPictures() {
    AnswerScript script;
    Picture(script, "sort_options_dialog");
    Picture(script, "fileview_settings_dialog");
    Picture(script, "file_filter_dialog");
    SortOptions options;
    std::size_t listSize = 1000;
    RunSortOptions(nullptr, options, listSize, ids::CmdSortOptions);
    ViewerSettings viewer;
    RunFileViewSettings(nullptr, viewer, "", ids::CmdFileViewSettings);
    FileFilter filter;
    filter.ExcludeEnabled = true;
    filter.ExcludeList = {"*.bat", "*.bin", "*.com", "*.dll", "*.exe"};
    RunFileFilter(nullptr, filter, ids::CmdSetFileFilter);
}

void FileCommandPictures() {
    AnswerScript script;
    Picture(script, "file_delete_dialog", false);
    Picture(script, "file_copy_dialog", false);
    Picture(script, "file_move_dialog", false);
    AskOperationScope(nullptr, FileOpKind::Delete);
    AskOperationScope(nullptr, FileOpKind::Copy);
    AskOperationScope(nullptr, FileOpKind::Move);
    const std::string here = QDir::currentPath().toStdString();
    std::string destination;
    Picture(script, "copy_to_dialog", false);
    Picture(script, "move_to_dialog", false);
    AskDestination(nullptr, FileOpKind::Copy, {"notes.txt"}, here, destination);
    AskDestination(nullptr, FileOpKind::Move, {"notes.txt"}, here, destination);
    Picture(script, "file_confirm_dialog", false);
    AskFileConfirmDialog(nullptr, FileOpKind::Delete, QStringLiteral("Delete file\nnotes.txt?"));
    Picture(script, "rename_dialog", false);
    std::string newName;
    AskNewName(nullptr, here, "notes.txt", newName);
    Picture(script, "browse_directories_dialog", false);
    BrowseDirectories(nullptr, here);
}

// The Find and Replace dialogs of view, with texts in their histories.
void FindReplacePictures(FileView* view) {
    for (int command : {ids::CmdFvFind, ids::CmdFvReplace}) {
        view->DISPLAYDLGPROC(command);
        FindReplaceDialog* dialog = view->OpenDialog();
        if (!dialog) return;
        if (command == ids::CmdFvReplace)
            static_cast<QComboBox*>(dialog->Control(ids::CtlReplaceWith))
                ->setEditText(QStringLiteral("pin"));
        QApplication::processEvents();
        Save(dialog, command == ids::CmdFvFind ? "find_dialog" : "replace_dialog");
        dialog->reject();
        QApplication::processEvents();
    }
}

// FileView over a small file shown whole and a large one shown as an excerpt, its Find and
// Replace dialogs, and its Tabs and Set Context Size dialogs.
void FileViewPictures() {
    QTemporaryDir files;
    QByteArray small = "Vaskor shows every line that holds the search text\n";
    for (int i = 1; i <= 40; ++i)
        small += QString::asprintf("%s line %d of the file%s\n", i % 4 ? "\t" : "", i,
                                   i % 5 == 0 ? ": a needle and one more needle" : "")
                     .toLatin1();
    WriteFile(files.filePath(QStringLiteral("readme.txt")), small);
    QByteArray big;
    for (int i = 1; i <= 5000; ++i)
        big += QString::asprintf("record %05d %s\n", i, i % 700 ? "........" : "needle").toLatin1();
    WriteFile(files.filePath(QStringLiteral("large.txt")), big);
    MainFixture f("[Options]\nEditorQuery=2\n[FileView]\nWindowSize=10,10,700,560\n");
    AnswerScript script;
    MainWindow& w = *f.Window;
    SearchForNeedles(w, files.path(), false);
    FileInfoListBox* list = w.FileInfoListControl();
    for (const char* name : {"readme.txt", "large.txt"}) {
        for (int row = 0; row < list->count(); ++row)
            if (list->Record(row) && list->Record(row)->FileName == name) list->setCurrentRow(row);
        w.MAINDLGBOXPROC(ids::CmdOpenSelectedFile);
        QApplication::processEvents();
        auto* view = qobject_cast<FileView*>(f.App->FileView());
        if (!view) return;
        view->LineViewPane()->setCurrentRow(2);
        view->DISPLAYDLGPROC(ids::CmdFvShowLine);
        QApplication::processEvents();
        Save(view, std::string_view(name) == "readme.txt" ? "fileview_whole" : "fileview_excerpt");
        if (std::string_view(name) == "readme.txt") FindReplacePictures(view);
        if (std::string_view(name) == "large.txt") {
            Picture(script, "tabs_dialog", false);
            view->DISPLAYDLGPROC(ids::CmdFvTabs);
            Picture(script, "context_size_dialog", false);
            view->DISPLAYDLGPROC(ids::CmdFvContextSize);
        }
        view->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// The review window of Replace All Files over a few files, one of them windows-1252 and unable
// to take the replacement, with the last change of the first file chosen and unchecked.
void ReviewPictures() {
    QTemporaryDir files;
    for (int n = 1; n <= 6; ++n) {
        QByteArray text;
        for (int i = 1; i <= 30; ++i)
            text += QString::asprintf("line %d of file %d%s\n", i, n,
                                      i % 9 == 0 ? ": a needle in the line" : "")
                        .toLatin1();
        WriteFile(files.filePath(QStringLiteral("src/file%1.txt").arg(n)), text);
    }
    WriteFile(files.filePath(QStringLiteral("docs/caf\xE9.txt")), "caf\xE9 needle\n");
    MainFixture f("[Options]\nEditorQuery=2\n[FileView]\nWindowSize=10,10,700,560\n");
    AnswerScript script;
    MainWindow& w = *f.Window;
    SearchForNeedles(w, files.path(), true);
    w.FileInfoListControl()->setCurrentRow(1);
    w.MAINDLGBOXPROC(ids::CmdOpenSelectedFile);
    QApplication::processEvents();
    auto* view = qobject_cast<FileView*>(f.App->FileView());
    if (!view) return;
    view->DISPLAYDLGPROC(ids::CmdFvReplace);
    FindReplaceDialog* dialog = view->OpenDialog();
    static_cast<QComboBox*>(dialog->Control(ids::CtlReplaceWith))
        ->setEditText(QStringLiteral("pin \u2192"));
    static_cast<QCheckBox*>(dialog->Control(ids::CtlReviewChanges))->setChecked(true);
    static_cast<QPushButton*>(dialog->Control(ids::CtlReplaceAllFiles))->click();
    auto* review = view->findChild<ReviewWindow*>();
    if (!review) return;
    QElapsedTimer waited;
    waited.start();
    while (review->Computing() && waited.elapsed() < 5000) QApplication::processEvents();
    for (int command : {ids::CmdRvNextChange, ids::CmdRvNextChange, ids::CmdRvNextChange})
        review->REVIEWDLGPROC(command);
    ReviewModel* model = review->Model();
    model->setData(review->FilesPane()->currentIndex(), Qt::Unchecked, Qt::CheckStateRole);
    review->FilesPane()->expand(model->FileIndex(model->rowCount() - 1));
    QApplication::processEvents();
    Save(review, "review_window");
    review->REVIEWDLGPROC(ids::CmdRvCancel);
    QApplication::processEvents();
    dialog->reject();
    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace

// vaskor-screenshots [--dark] [DIRECTORY]: --dark draws everything in a dark palette (Qt's
// Fusion style with DarkPalette), as a dark desktop theme would; QT_SCALE_FACTOR=2 draws at 200 %.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.removeAll(QStringLiteral("--dark")) > 0) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(DarkPalette());
    }
    g_directory = args.isEmpty() ? QStringLiteral("screenshots") : args.first();
    if (!QDir().mkpath(g_directory)) return 1;
    MainWindowPictures();
    OptionDialogPictures();
    FileCommandPictures();
    FileViewPictures();
    ReviewPictures();
    return 0;
}
