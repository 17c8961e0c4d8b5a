// The main window's figures, offscreen: how long the program takes from its start to the main
// window shown with the user's settings applied; how long a search that finds 1000 files takes
// from the walk's end to the File Info List drawn and the Find Results box shown; and, over
// 100,000 candidate files, the longest time the window goes without processing its events,
// and how long Esc takes to end the search.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/messagefilter.h"
#include "platform/process.h"
#include "settings/settings.h"
#include "vaskor_ids.h"

extern char** environ;

namespace {

constexpr const char* StartChild = "--start-child";

// Settings as a user's file holds them: every section, histories, a kept window.
const char* const Ini =
    "[Find]\nDirectory=/usr/share\nFilePattern=*.c *.h *.txt\nCase=1\nWord=0\nRegular=0\n"
    "Sub-Directory=2,3\n[Options]\nSave=1\nSortMode=1\nSortOrder=-1\nSortDir=1\n"
    "Editor=0,notepad.exe\nEditorQuery=2\nEnableExcludeFiles=1\nWindowSize=40,40,900,640\n"
    "[FileView]\nWindowSize=60,60,700,560\nFontName=DejaVu Sans Mono\nFontSize=11\nTabs=8\n";

bool WriteFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Report(const char* what, double value, double aim, const char* unit = "ms") {
    std::printf("%-64s %7.1f %s  aim < %.0f %s: %s\n", what, value, unit, aim, unit,
                value < aim ? "met" : "MISSED");
    std::fflush(stdout);
}

// The child: starts as vaskor starts, and says so on fd 3 when the main window is first drawn.
class FirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<MainWindow*>(static_cast<QWidget*>(watched)->window())) {
            const char done = 1;
            std::_Exit(::write(3, &done, 1) == 1 ? 0 : 1);
        }
        return false;
    }
};

// What main() makes after the Qt application, in its order: the application object with the
// user's settings, the keyboard message filter and the main window, shown.
struct Started {
    Application App{SettingsFilePath()};
    MessageFilter Filter{App};
    MainWindow Window{App};
    Started() {
        qApp->installEventFilter(&Filter);
        Window.show();
        Window.activateWindow();
    }
};

int RunStartChild(int argc, char** argv) {
    RaiseOpenFileLimit();
    QApplication qtApp(argc, argv);
    // Watches from before the window is made, so that its first paint is not missed.
    FirstPaint paint;
    qtApp.installEventFilter(&paint);
    Started started;
    return qtApp.exec();
}

// From the start of the program (its spawn) to its main window's first paint.
double StartToShown(const char* self, const std::string& config) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) && std::strncmp(*e, "XDG_CONFIG_HOME=", 16))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* args[] = {const_cast<char*>(self), const_cast<char*>(StartChild), nullptr};
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, self, &actions, nullptr, args, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    char done = 0;
    const bool shown = spawned && ::read(pipe[0], &done, 1) == 1;
    const double ms = clock.nsecsElapsed() / 1e6;
    ::close(pipe[0]);
    int status = 0;
    if (spawned) ::waitpid(child, &status, 0);
    return shown ? ms : -1;
}

// Watches one search in the window: the File Info List filled (the walk and its sort are
// over), the list's paint after it, the Find Results box's first paint (which it
// then closes), and every pass of the event loop meanwhile.
class SearchWatch : public QObject {
  public:
    explicit SearchWatch(MainWindow& window) : m_window(window) {
        // The list is emptied when the search starts, and filled in one reset when its walk
        // and sort are over: the start of the reset that leaves rows.
        const QAbstractItemModel* model = window.FileInfoListControl()->model();
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { m_resetStart = Clock.nsecsElapsed(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
            if (WalkEnd < 0 && model->rowCount() > 0) WalkEnd = m_resetStart;
        });
        connect(&m_ticks, &QTimer::timeout, this, [this] {
            const qint64 now = Clock.nsecsElapsed();
            if (m_lastTick >= 0) LongestGap = std::max(LongestGap, now - m_lastTick);
            m_lastTick = now;
        });
        qApp->installEventFilter(this);
    }
    ~SearchWatch() override { qApp->removeEventFilter(this); }

    // Runs Find Files; with escapeAfter >= 0, presses Esc that many milliseconds in.
    void Run(int escapeAfter) {
        QTimer escape;
        escape.setSingleShot(true);
        connect(&escape, &QTimer::timeout, this, [this] {
            Escaped = Clock.nsecsElapsed();
            QWidget* target = QApplication::focusWidget();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target ? target : &m_window, &key);
        });
        Clock.start();
        m_ticks.start(0);
        if (escapeAfter >= 0) escape.start(escapeAfter);
        m_window.MAINDLGBOXPROC(ids::CmdFindFiles);
        m_ticks.stop();
        Ended = Clock.nsecsElapsed();
    }

    QElapsedTimer Clock;
    qint64 WalkEnd = -1;
    qint64 ListDrawn = -1;
    qint64 ResultsShown = -1;
    qint64 Escaped = -1;
    qint64 Ended = -1;
    qint64 LongestGap = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (WalkEnd >= 0 && ListDrawn < 0 && watched == m_window.FileInfoListControl()->viewport())
            ListDrawn = Clock.nsecsElapsed();
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && ResultsShown < 0 && dialog->windowTitle() == QStringLiteral("Find Results")) {
            ResultsShown = Clock.nsecsElapsed();
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    MainWindow& m_window;
    QTimer m_ticks;
    qint64 m_lastTick = -1;
    qint64 m_resetStart = -1;
};

// The process's peak resident memory since the last ResetPeakMemory(), in MB; -1 when unknown.
double PeakMemoryMb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(status);
    return kb < 0 ? -1 : kb / 1024;
}
void ResetPeakMemory() {
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// dirs directories of files each, every file holding content.
bool MakeTree(const std::string& root, int dirs, int files, const std::string& content) {
    for (int d = 0; d < dirs; ++d) {
        const std::string dir = root + "/d" + std::to_string(d);
        if (::mkdir(dir.c_str(), 0755) != 0) return false;
        for (int f = 0; f < files; ++f)
            if (!WriteFile(dir + "/f" + std::to_string(f) + ".txt", content)) return false;
    }
    return true;
}

void SetSearch(MainWindow& window, const QString& directory, const QString& text) {
    static_cast<QComboBox*>(window.Control(ids::CtlDirectory))->setEditText(directory);
    static_cast<QComboBox*>(window.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.*"));
    static_cast<QComboBox*>(window.Control(ids::CtlSearchText))->setEditText(text);
    static_cast<QRadioButton*>(window.Control(ids::CtlDepthAll))->click();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], StartChild) == 0) return RunStartChild(argc, argv);
    QTemporaryDir work;
    const std::string root = work.path().toStdString();
    const std::string config = root + "/config";
    if (::mkdir(config.c_str(), 0755) != 0 || ::mkdir((config + "/vaskor").c_str(), 0755) != 0 ||
        !WriteFile(config + "/vaskor/vaskor.ini", Ini)) {
        std::fprintf(stderr, "window-bench: cannot write the settings in %s\n", config.c_str());
        return 1;
    }
    std::vector<double> starts;
    for (int run = 0; run < 13; ++run) {
        const double ms = StartToShown("/proc/self/exe", config);
        if (ms < 0) {
            std::fprintf(stderr, "window-bench: the started program showed no window\n");
            return 1;
        }
        if (run >= 2) starts.push_back(ms);  // the first runs load the libraries from disk
    }
    Report("start to main window shown, settings applied (median of 11)", Median(starts), 150);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    RaiseOpenFileLimit();
    QApplication qtApp(argc, argv);
    Started started;
    MainWindow& window = started.Window;
    QApplication::processEvents();

    const std::string found = root + "/found";
    const std::string many = root + "/many";
    if (::mkdir(found.c_str(), 0755) != 0 ||
        !MakeTree(found, 10, 100, "a line with the needle\n") || ::mkdir(many.c_str(), 0755) != 0 ||
        !MakeTree(many, 100, 1000, "a line of text\n")) {
        std::fprintf(stderr, "window-bench: cannot write the trees in %s\n", root.c_str());
        return 1;
    }

    SetSearch(window, QString::fromStdString(found), QStringLiteral("needle"));
    std::vector<double> listed;
    for (int run = 0; run < 12; ++run) {
        SearchWatch watch(window);
        watch.Run(-1);
        if (window.FileInfoListControl()->count() != 1000 || watch.ResultsShown < 0) {
            std::fprintf(stderr, "window-bench: the search listed %d files, not 1000\n",
                         window.FileInfoListControl()->count());
            return 1;
        }
        if (run >= 2) listed.push_back((watch.ResultsShown - watch.WalkEnd) / 1e6);
    }
    Report("1000 files found: walk's end to list drawn and Find Results shown", Median(listed), 30);

    SetSearch(window, QString::fromStdString(many), QStringLiteral("absent"));
    std::vector<double> gaps;
    std::vector<double> walks;
    for (int run = 0; run < 4; ++run) {
        SearchWatch watch(window);
        watch.Run(-1);
        gaps.push_back(watch.LongestGap / 1e6);
        walks.push_back(watch.Ended / 1e6);
    }
    std::printf("100,000 candidate files searched in %.0f ms (median of 4)\n", Median(walks));
    Report("100,000 candidate files: longest gap between event processing",
           *std::max_element(gaps.begin(), gaps.end()), 20);
    std::vector<double> escapes;
    int escapeAfter = std::max(1, static_cast<int>(Median(walks) / 2));
    for (int run = 0, tries = 0; run < 5; ++tries) {
        SearchWatch watch(window);
        watch.Run(escapeAfter);
        // A search faster than the others ended before its Esc: once more, Esc sooner.
        if (watch.Escaped < 0 && tries < 20) {
            escapeAfter = std::max(1, escapeAfter / 2);
            continue;
        }
        if (watch.Escaped < 0 || watch.ResultsShown < 0) {
            std::fprintf(stderr, "window-bench: Esc did not stop the search\n");
            return 1;
        }
        escapes.push_back((watch.ResultsShown - watch.Escaped) / 1e6);
        ++run;
    }
    Report("100,000 candidate files: Esc to the search ended (Find Results shown)",
           *std::max_element(escapes.begin(), escapes.end()), 50);

    // 200,000 files found, with the found-file table as large as the MaxFiles setting of 0
    // (vaskor-find's --max-files 0) makes it: the list filled, the window's events answered all
    // along, and its memory.
    const std::string all = root + "/all";
    if (::mkdir(all.c_str(), 0755) != 0 || !MakeTree(all, 200, 1000, "x\n")) {
        std::fprintf(stderr, "window-bench: cannot write the tree in %s\n", all.c_str());
        return 1;
    }
    started.App.Table().Capacity = 0;
    SetSearch(window, QString::fromStdString(all), QString());
    std::vector<double> fillGaps;
    std::vector<double> fills;
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) {
        ResetPeakMemory();
        SearchWatch watch(window);
        watch.Run(-1);
        const int listed = window.FileInfoListControl()->count();
        if (listed != 200000 || watch.ResultsShown < 0) {
            std::fprintf(stderr, "window-bench: the search listed %d files, not 200000\n", listed);
            return 1;
        }
        fillGaps.push_back(watch.LongestGap / 1e6);
        fills.push_back((watch.ResultsShown - watch.WalkEnd) / 1e6);
        peaks.push_back(PeakMemoryMb());
    }
    std::printf(
        "200,000 files found: walk's end to list drawn and Find Results shown %.0f ms "
        "(median of 3)\n",
        Median(fills));
    Report("200,000 files found: longest gap between event processing",
           *std::max_element(fillGaps.begin(), fillGaps.end()), 50);
    Report("200,000 files found: the window's peak memory",
           *std::max_element(peaks.begin(), peaks.end()), 150, "MB");
    return 0;
}
