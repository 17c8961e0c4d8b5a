// How fast FileView opens, offscreen: from the open request (the File Info List's double click)
// to FileView's first paint of EditView with the found text selected, for a 60 KB file with
// 1000 hits and for a 200 MB file shown as an excerpt around a hit near its end; and how much
// the process's peak memory grows meanwhile, which shows that the large file is never read
// whole into memory; and Replace All through the Replace dialog on the 60 KB file, with its
// 1000 hits and with a hit in every line's every "e".
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/application.h"
#include "app/mainwindow.h"
#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/findreplacedialog.h"
#include "platform/qt/msgbox.h"
#include "vaskor_ids.h"

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Waits for the first paint of EditView after the open request and notes its time.
class FirstPaint : public QObject {
  public:
    QElapsedTimer Clock;
    qint64 Nanoseconds = -1;
    QString Selected;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || Nanoseconds >= 0) return false;
        auto* edit = qobject_cast<EditView*>(watched->parent());
        if (edit && watched == edit->viewport() && edit->textCursor().hasSelection()) {
            Nanoseconds = Clock.nsecsElapsed();
            Selected = edit->textCursor().selectedText();
        }
        return false;
    }
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 1000 lines of about 60 bytes, each with one hit: a file the editor holds whole.
QByteArray SmallFile() {
    QByteArray bytes;
    for (int i = 1; i <= 1000; ++i)
        bytes += QStringLiteral("%1: some text around the needle, and more\n").arg(i, 8).toLatin1();
    return bytes;
}

// 200 MB of lines, the only hits near the end.
bool WriteLargeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray line =
        "a line of ordinary text that holds nothing to look for, 80 bytes....\n";
    QByteArray block;
    for (int i = 0; i < 16384; ++i) block += line;
    const qint64 target = 200LL * 1000 * 1000;
    while (file.size() + block.size() < target)
        if (file.write(block) != block.size()) return false;
    for (int i = 0; i < 300; ++i) file.write(i == 150 ? "here is the needle near the end\n" : line);
    return true;
}

struct Result {
    std::vector<double> Milliseconds;
    long PeakGrowthKb = 0;
    bool Right = true;
};

Result Measure(MainWindow& main, Application& app, int row, int runs) {
    Result result;
    const long peak = PeakKilobytes();
    for (int run = 0; run < runs; ++run) {
        FirstPaint paint;
        qApp->installEventFilter(&paint);
        main.FileInfoListControl()->setCurrentRow(row);
        paint.Clock.start();
        main.MAINDLGBOXPROC(ids::CtlFileInfoList, MainWindow::LbnDblClk);
        while (paint.Nanoseconds < 0 && paint.Clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        qApp->removeEventFilter(&paint);
        result.Milliseconds.push_back(paint.Nanoseconds / 1e6);
        result.Right = result.Right && paint.Selected == QStringLiteral("needle");
        delete app.FileView();
        QApplication::processEvents();
    }
    result.PeakGrowthKb = PeakKilobytes() - peak;
    std::sort(result.Milliseconds.begin(), result.Milliseconds.end());
    return result;
}

// Replace All of find by replace in the 60 KB file, from its start, each run on the file as
// loaded; the count of occurrences left tells whether all were replaced.
Result MeasureReplaceAll(MainWindow& main, Application& app, const QString& find,
                         const QString& replace, int runs) {
    Result result;
    for (int run = 0; run < runs; ++run) {
        main.FileInfoListControl()->setCurrentRow(0);
        main.MAINDLGBOXPROC(ids::CtlFileInfoList, MainWindow::LbnDblClk);
        QApplication::processEvents();
        auto* view = qobject_cast<FileView*>(app.FileView());
        if (!view) return result;
        view->EditViewPane()->PlaceCaret(0);
        view->DISPLAYDLGPROC(ids::CmdFvReplace);
        FindReplaceDialog* dialog = view->OpenDialog();
        static_cast<QComboBox*>(dialog->Control(ids::CtlFindWhat))->setEditText(find);
        static_cast<QComboBox*>(dialog->Control(ids::CtlReplaceWith))->setEditText(replace);
        static_cast<QCheckBox*>(dialog->Control(ids::CtlMatchCase))->setChecked(true);
        QElapsedTimer clock;
        clock.start();
        static_cast<QPushButton*>(dialog->Control(ids::CtlReplaceAll))->click();
        QApplication::processEvents();
        result.Milliseconds.push_back(clock.nsecsElapsed() / 1e6);
        result.Right = result.Right && !view->EditViewPane()->toPlainText().contains(find);
        view->SetModified(false);
        delete view;
        QApplication::processEvents();
    }
    std::sort(result.Milliseconds.begin(), result.Milliseconds.end());
    return result;
}

void Report(const char* what, const Result& r, double target) {
    const double median = r.Milliseconds[r.Milliseconds.size() / 2];
    std::printf("%-58s median %7.1f ms  min %7.1f ms  (%zu runs)  target < %.0f ms: %s%s\n", what,
                median, r.Milliseconds.front(), r.Milliseconds.size(), target,
                median < target ? "met" : "MISSED", r.Right ? "" : "  WRONG SELECTION");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("a-small.txt"));
    const QString large = dir.filePath(QStringLiteral("b-large.txt"));
    if (!WriteFile(small, SmallFile()) || !WriteLargeFile(large)) {
        std::fprintf(stderr, "cannot write the files in %s\n", qPrintable(dir.path()));
        return 1;
    }
    WriteFile(dir.filePath(QStringLiteral("vaskor.ini")),
              "[Options]\nEditorQuery=2\n[FileView]\nWindowSize=0,0,900,700\n");
    Application app(dir.filePath(QStringLiteral("vaskor.ini")).toStdString());
    MainWindow main(app);
    main.show();
    AnswerScript script;  // the Find Results box
    static_cast<QComboBox*>(main.Control(ids::CtlDirectory))->setEditText(dir.path());
    static_cast<QComboBox*>(main.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.txt"));
    static_cast<QComboBox*>(main.Control(ids::CtlSearchText))
        ->setEditText(QStringLiteral("needle"));
    main.MAINDLGBOXPROC(ids::CmdFindFiles);
    if (main.FileInfoListControl()->count() != 2) {
        std::fprintf(stderr, "the search found %d files, not 2\n",
                     main.FileInfoListControl()->count());
        return 1;
    }
    Measure(main, app, 0, 3);  // warms the caches
    Report("60 KB file with 1000 hits, open to first paint:", Measure(main, app, 0, 20), 100);
    const Result first = Measure(main, app, 1, 1);
    const Result excerpt = Measure(main, app, 1, 7);
    Report("200 MB file, excerpt at a hit near its end:", excerpt, 400);
    std::printf("peak memory grew by %ld KB while the 200 MB file was opened 8 times\n",
                first.PeakGrowthKb + excerpt.PeakGrowthKb);
    Report("Replace All, 60 KB file, 1000 hits:",
           MeasureReplaceAll(main, app, QStringLiteral("needle"), QStringLiteral("pin"), 5), 500);
    Report("Replace All, 60 KB file, 8000 hits of one letter:",
           MeasureReplaceAll(main, app, QStringLiteral("e"), QStringLiteral("E"), 3), 2000);
    std::fflush(stdout);
    return 0;
}
