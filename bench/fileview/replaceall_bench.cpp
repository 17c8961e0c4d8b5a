// How fast Replace All Files runs, offscreen, in the real windows: 1000 listed files of 50 KB
// with one hit each, found by the main window's search, replaced from the Replace dialog of
// the first one's FileView, with "Confirm Every File Save" (each question answered Yes) and
// without it ("Save all files?" answered Yes). Reports the whole run and the time per file, and
// where the time goes: the steps of the writes as the fault seam sees them begin, the status
// line's repaints around each save, and apart from the run the load and the replacement of one
// file. The files lie in a directory made in the current directory (BENCH_DIR overrides), so
// that the flushes reach a real disk.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/application.h"
#include "app/mainwindow.h"
#include "fileview/fileview.h"
#include "fileview/findreplacedialog.h"
#include "platform/editfile.h"
#include "platform/filefaults.h"
#include "platform/qt/msgbox.h"
#include "platform/textfile.h"
#include "search/editbuffer.h"
#include "search/findreplace.h"
#include "vaskor_ids.h"

namespace {

constexpr int kFiles = 1000;

// 50 KB of lines, "needle" once in the middle.
QByteArray FileContent(int n) {
    QByteArray bytes;
    const QByteArray line = QByteArray("line of file ") + QByteArray::number(n) +
                            " with ordinary words in it, nothing to find here\n";
    while (bytes.size() < 25 * 1024) bytes += line;
    bytes += "here is the needle of this file\n";
    while (bytes.size() < 50 * 1024) bytes += line;
    return bytes;
}

bool WriteFiles(const QString& dir) {
    for (int n = 0; n < kFiles; ++n) {
        QFile file(QStringLiteral("%1/f%2.txt").arg(dir).arg(n, 4, 10, QLatin1Char('0')));
        const QByteArray bytes = FileContent(n);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    }
    return true;
}

using Clock = QElapsedTimer;

// What happened when during a run: each step of the file seam as it begins, and each repaint of
// the status line with its text ("Saving ..." or empty).
struct Timeline {
    enum Kind { Step, Saving, Cleared };
    struct Mark {
        Kind What;
        FileStep Step;
        qint64 Nanoseconds;
    };
    Clock Started;
    std::vector<Mark> Marks;
};

class StatusWatch : public QObject {
  public:
    explicit StatusWatch(Timeline& timeline) : m_timeline(timeline) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* label = qobject_cast<QLabel*>(watched))
                if (label->property("ctlId").toInt() == ids::CtlReplaceStatus)
                    m_timeline.Marks.push_back(
                        {label->text().isEmpty() ? Timeline::Cleared : Timeline::Saving,
                         FileStep::Read, m_timeline.Started.nsecsElapsed()});
        return false;
    }

  private:
    Timeline& m_timeline;
};

const char* StepName(FileStep step) {
    switch (step) {
        case FileStep::CreateTemp:
            return "create the temporary file";
        case FileStep::Write:
            return "write";
        case FileStep::Flush:
            return "flush (fsync)";
        case FileStep::Permissions:
            return "owner and permission bits";
        case FileStep::Close:
            return "close";
        case FileStep::Rename:
            return "rename";
        default:
            return "other";
    }
}

// Each interval of the timeline, from one mark to the next, counted to the mark it begins with;
// the time from a cleared status line to the next "Saving" is the next file's load and
// replacements (and the repaint).
void ReportTimeline(const Timeline& t, qint64 total) {
    std::map<std::string, qint64> spent;
    for (std::size_t i = 0; i < t.Marks.size(); ++i) {
        const qint64 end = i + 1 < t.Marks.size() ? t.Marks[i + 1].Nanoseconds : total;
        const Timeline::Mark& m = t.Marks[i];
        std::string what = m.What == Timeline::Step     ? StepName(m.Step)
                           : m.What == Timeline::Saving ? "status line \"Saving...\""
                                                        : "load, replace, question, status line";
        spent[what] += end - m.Nanoseconds;
    }
    if (!t.Marks.empty()) spent["load, replace, question, status line"] += t.Marks[0].Nanoseconds;
    for (const auto& [what, ns] : spent)
        std::printf("    %-40s %8.3f ms per file  %5.1f%%\n", what.c_str(), ns / 1e6 / kFiles,
                    100.0 * double(ns) / double(total));
}

struct Run {
    qint64 Nanoseconds = 0;
    int Replaced = 0;
};

Run MeasureRun(MainWindow& main, Application& app, AnswerScript& script, const QString& dir,
               bool confirm) {
    Run result;
    main.FileInfoListControl()->setCurrentRow(0);
    main.MAINDLGBOXPROC(ids::CtlFileInfoList, MainWindow::LbnDblClk);
    QApplication::processEvents();
    auto* view = qobject_cast<FileView*>(app.FileView());
    if (!view) return result;
    view->DISPLAYDLGPROC(ids::CmdFvReplace);
    FindReplaceDialog* dialog = view->OpenDialog();
    static_cast<QComboBox*>(dialog->Control(ids::CtlFindWhat))
        ->setEditText(QStringLiteral("needle"));
    static_cast<QComboBox*>(dialog->Control(ids::CtlReplaceWith))
        ->setEditText(QStringLiteral("pin"));
    static_cast<QCheckBox*>(dialog->Control(ids::CtlConfirmEverySave))->setChecked(confirm);
    QApplication::processEvents();
    script.Answers.assign(confirm ? kFiles : 1, ids::IdYes);
    script.Boxes.clear();

    Timeline timeline;
    StatusWatch watch(timeline);
    dialog->Control(ids::CtlReplaceStatus)->installEventFilter(&watch);
    {
        FileStepHook marks([&timeline](FileStep step) {
            timeline.Marks.push_back({Timeline::Step, step, timeline.Started.nsecsElapsed()});
            return 0;
        });
        timeline.Started.start();
        static_cast<QPushButton*>(dialog->Control(ids::CtlReplaceAllFiles))->click();
        result.Nanoseconds = timeline.Started.nsecsElapsed();
    }

    for (int n = 0; n < kFiles; ++n) {
        QFile file(QStringLiteral("%1/f%2.txt").arg(dir).arg(n, 4, 10, QLatin1Char('0')));
        result.Replaced += file.open(QIODevice::ReadOnly) && file.readAll().contains("pin of this");
    }
    std::printf(
        "%s: %.2f s for the whole run, %.3f ms per file; %d of %d files replaced, %zu "
        "boxes\n",
        confirm ? "Confirm Every File Save (Yes to each)"
                : "Without confirmation (Yes to Save all files?)",
        result.Nanoseconds / 1e9, result.Nanoseconds / 1e6 / kFiles, result.Replaced, kFiles,
        script.Boxes.size());
    ReportTimeline(timeline, result.Nanoseconds);
    view->SetModified(false);
    delete view;
    QApplication::processEvents();
    return result;
}

// The load and the replacements of one file as the run makes them, apart from the run.
void MeasureLoadAndReplace(const QString& dir) {
    Clock clock;
    qint64 load = 0, replace = 0;
    for (int n = 0; n < kFiles; ++n) {
        const std::string path =
            QStringLiteral("%1/f%2.txt").arg(dir).arg(n, 4, 10, QLatin1Char('0')).toStdString();
        clock.start();
        LoadedFile loaded;
        LoadEditFile(path, limits::EditorLimit - 1, loaded);
        const TextFormat format = DecodeFileText(loaded.Bytes).Format;
        load += clock.nsecsElapsed();
        clock.start();
        MemoryEditBuffer text(std::move(loaded.Bytes), format);
        FindReplaceState state;
        ReplaceAllInEditView(text, state, {"pin", "needle", true, false, false});
        replace += clock.nsecsElapsed();
    }
    std::printf("Apart from the run, per file: load and decode %.3f ms, replacements %.3f ms\n",
                load / 1e6 / kFiles, replace / 1e6 / kFiles);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    const QString base = qEnvironmentVariableIsEmpty("BENCH_DIR")
                             ? QDir::currentPath()
                             : qEnvironmentVariable("BENCH_DIR");
    QTemporaryDir dir(base + QStringLiteral("/replaceall-bench-XXXXXX"));
    if (!dir.isValid() || !WriteFiles(dir.path())) {
        std::fprintf(stderr, "cannot write the files in %s\n", qPrintable(base));
        return 1;
    }
    std::printf("%d files of 50 KB in %s\n", kFiles, qPrintable(dir.path()));
    QTemporaryDir config;
    const QString ini = config.filePath(QStringLiteral("vaskor.ini"));
    QFile iniFile(ini);
    if (!iniFile.open(QIODevice::WriteOnly)) return 1;
    iniFile.write("[Options]\nEditorQuery=2\n[FileView]\nWindowSize=0,0,900,700\n");
    iniFile.close();
    Application app(ini.toStdString());
    MainWindow main(app);
    main.show();
    AnswerScript script;
    static_cast<QComboBox*>(main.Control(ids::CtlDirectory))->setEditText(dir.path());
    static_cast<QComboBox*>(main.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.txt"));
    static_cast<QComboBox*>(main.Control(ids::CtlSearchText))
        ->setEditText(QStringLiteral("needle"));
    main.MAINDLGBOXPROC(ids::CmdFindFiles);
    if (main.FileInfoListControl()->count() != kFiles) {
        std::fprintf(stderr, "the search found %d files, not %d\n",
                     main.FileInfoListControl()->count(), kFiles);
        return 1;
    }
    const Run without = MeasureRun(main, app, script, dir.path(), false);
    // The second run starts from the files as first written.
    if (!WriteFiles(dir.path())) return 1;
    const Run with = MeasureRun(main, app, script, dir.path(), true);
    MeasureLoadAndReplace(dir.path());
    const bool met = without.Nanoseconds < 10'000'000'000LL && without.Replaced == kFiles;
    std::printf("target: the run without confirmation, commit included, under 10 s: %s\n",
                met ? "met" : "MISSED");
    return with.Replaced == kFiles && met ? 0 : 1;
}
