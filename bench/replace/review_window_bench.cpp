// The review window's figures over the 10,000 files of review_files.h, offscreen: from the
// window made (as Replace All Files makes it) to its first file shown, a row in the tree and its
// changed lines in the pane; to every change computed and listed; how long making and showing
// the window kept the event loop waiting; and the longest time the window went without
// processing its events while the changes streamed in, measured by a timer that asks every
// millisecond. The files lie in a directory made in the current directory (BENCH_DIR overrides).
// Medians of 3 rounds (the longest gap: the longest of all); one line per figure and its aim.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "app/application.h"
#include "platform/paths.h"
#include "review/changedlines.h"
#include "review/reviewmodel.h"
#include "review/reviewwindow.h"
#include "review_files.h"
#include "vaskor_ids.h"

namespace fs = std::filesystem;
using review_files::Figure;
using review_files::Median;

namespace {

constexpr int kRounds = 3;

// The opener's side: the benchmark writes nothing.
class NoTarget : public ReviewTarget {
  public:
    void WriteReviewed(const std::vector<ReviewedFile>&, const FindRequest&) override {}
    void ReviewClosed(bool) override {}
};

struct Figures {
    double Made = 0, First = -1, All = -1, LongestGap = 0;  // ms
    std::size_t Changes = 0;
};

Figures Measure(Shell& shell, const ReviewSetup& setup) {
    Figures figures;
    NoTarget target;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    auto* window = new ReviewWindow(shell, nullptr, setup, target);
    window->show();
    QEventLoop loop;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The first tick comes after the window was made and shown; the gaps after it are the
        // streaming's.
        if (last == 0)
            figures.Made = now / 1e6;
        else
            figures.LongestGap = std::max(figures.LongestGap, (now - last) / 1e6);
        last = now;
        if (figures.First < 0 && !window->LinesPane()->document()->isEmpty())
            figures.First = now / 1e6;
        if (!window->Computing()) {
            figures.All = now / 1e6;
            loop.quit();
        }
    });
    ticks.start(1);
    loop.exec();
    figures.Changes = window->Model()->ChangeCount();
    window->REVIEWDLGPROC(ids::CmdRvCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* base = std::getenv("BENCH_DIR");
    const fs::path dir = fs::absolute(base ? base : ".") / "review-window-bench-files";
    fs::remove_all(dir);
    const std::vector<FoundFileRecord> records = review_files::Write(dir);
    ::sync();
    QTemporaryDir config;
    Application shell(config.filePath(QStringLiteral("vaskor.ini")).toStdString());
    ReviewSetup setup;
    setup.Request = {"needle", "pinned", true, false, false};
    for (int n = 0; n < review_files::kFiles; ++n) {
        const FoundFileRecord& r = records[std::size_t(n)];
        ReviewEntry entry;
        entry.Entry = n;
        entry.Path = JoinPath(r.Directory, r.FileName);
        entry.Name = r.FileName;
        setup.Entries.push_back(entry);
    }
    std::vector<double> made, first, all;
    double longest = 0;
    for (int i = 0; i < kRounds; ++i) {
        const Figures figures = Measure(shell, setup);
        if (figures.Changes != std::size_t(review_files::kFiles) * 10)
            std::fprintf(stderr, "bench: %zu changes listed\n", figures.Changes);
        made.push_back(figures.Made);
        first.push_back(figures.First / 1000);
        all.push_back(figures.All / 1000);
        longest = std::max(longest, figures.LongestGap);
    }
    std::printf(
        "The review window over %d files of 20 KB, 10 occurrences each (offscreen, medians "
        "of %d)\n",
        review_files::kFiles, kRounds);
    Figure("review window: the first file shown", Median(first), "s", 1.0, "< 1 s");
    Figure("review window: every change computed and listed", Median(all), "s", 5.0, "< 5 s");
    Figure("review window: made and shown, before its first event", Median(made), "ms", 50.0,
           "< 50 ms");
    Figure("review window: longest gap between events while it streams", longest, "ms", 50.0,
           "< 50 ms");
    fs::remove_all(dir);
    return 0;
}
