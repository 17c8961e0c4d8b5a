// Replace All Files' review, journal and Undo over 10,000 listed files of 20 KB with 10
// occurrences each: the review's first file and all files computed, the run without confirmation
// with its journal against the same run without one (the run as it was before the journal), and
// Undo of the whole run. The files and the journal store lie in a directory made in the current
// directory (BENCH_DIR overrides), on one file system, so that the flushes reach a real disk and
// old contents are kept by hard links. Prints one line per figure and its aim.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "filelist/record.h"
#include "base/limits.h"
#include "fileview/engine/replaceall.h"
#include "fileview/engine/replacereview.h"
#include "fileview/engine/replaceundo.h"
#include "platform/editfile.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "review_files.h"

namespace fs = std::filesystem;
using review_files::Figure;
using review_files::Median;
using review_files::kFiles;

namespace {

constexpr int kRounds = 3;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The run's host: the listed files, the start file in a buffer, every question answered so that
// the run writes.
class BenchHost : public ReplaceAllHost {
  public:
    BenchHost(std::vector<FoundFileRecord>& records, std::string store, bool journalled)
        : m_records(records), m_store(std::move(store)), m_journalled(journalled) {}

    void OpenStart() {
        LoadedFile loaded;
        LoadEditFile(JoinPath(m_records[0].Directory, m_records[0].FileName), limits::EditorLimit - 1,
                     loaded);
        m_start.emplace(loaded.Bytes, DecodeFileText(loaded.Bytes).Format);
        m_identity = loaded.Identity;
    }
    int EntryCount() override { return int(m_records.size()); }
    bool EntryDisabled(int) override { return false; }
    FoundFileRecord* EntryRecord(int i) override { return &m_records[std::size_t(i)]; }
    EditBuffer& StartText() override { return *m_start; }
    FileIdentity StartIdentity() override { return m_identity; }
    void BeginStartReplace() override {}
    void EndStartReplace() override {}
    void UndoStartReplace() override {}
    void SetStartModified(bool) override {}
    void StartSaved(const FileIdentity&) override {}
    RunAnswer Ask(const std::string& text, RunButtons buttons, BoxIcon) override {
        if (buttons != RunButtons::YesNo) std::fprintf(stderr, "bench: %s\n", text.c_str());
        return buttons == RunButtons::YesNo ? RunAnswer::Yes : RunAnswer::Abort;
    }
    void SetStatus(const std::string&) override {}
    void CloseDialog() override {}
    void FileReplaced(const std::string&, int count) override { Replaced += count; }
    std::string JournalStore() override { return m_store; }
    bool Journalled() override { return m_journalled; }

    long Replaced = 0;

  private:
    std::vector<FoundFileRecord>& m_records;
    std::string m_store;
    bool m_journalled;
    std::optional<MemoryEditBuffer> m_start;
    FileIdentity m_identity;
};

double Run(std::vector<FoundFileRecord>& records, const std::string& store, bool journalled,
           const std::string& find, const std::string& with) {
    BenchHost host(records, store, journalled);
    host.OpenStart();
    FindReplaceState state;
    const auto start = Clock::now();
    ReplaceInAllFiles(0, false, {find, with, true, false, false}, state, host);
    const double seconds = Seconds(start);
    if (host.Replaced != long(kFiles) * 10)
        std::fprintf(stderr, "bench: %ld replacements, not %d\n", host.Replaced, kFiles * 10);
    return seconds;
}

}  // namespace

int main() {
    const char* base = std::getenv("BENCH_DIR");
    const fs::path dir = fs::absolute(base ? base : ".") / "review-bench-files";
    fs::remove_all(dir);
    fs::create_directories(dir / "files");
    const std::string store = (dir / "journal").string();
    std::vector<FoundFileRecord> records = review_files::Write(dir);
    ::sync();

    // The review, as the window computes it: the first file, then all.
    std::vector<double> first, all;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<ReviewEntry> entries;
        for (int n = 0; n < kFiles; ++n)
            entries.push_back(
                {n,
                 JoinPath(records[std::size_t(n)].Directory, records[std::size_t(n)].FileName),
                 records[std::size_t(n)].FileName,
                 false,
                 {},
                 {},
                 {}});
        const auto start = Clock::now();
        ReviewComputation computation(std::move(entries), {"needle", "pinned", true, false, false},
                                      false);
        ReviewedFile file;
        std::size_t changes = 0;
        for (bool more = computation.Next(file); more; more = computation.Next(file)) {
            if (computation.Done() == 1) first.push_back(Seconds(start));
            changes += file.Changes.size();
        }
        all.push_back(Seconds(start));
        if (changes != std::size_t(kFiles) * 10)
            std::fprintf(stderr, "bench: %zu changes\n", changes);
    }

    // The run without the journal and with it, each followed by the way back.
    std::vector<double> plain, journalled, undo;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(Run(records, store, false, "needle", "pinned"));
        Run(records, store, false, "pinned", "needle");
        journalled.push_back(Run(records, store, true, "needle", "pinned"));
        const auto start = Clock::now();
        const UndoResult result = UndoLastRun(store);
        undo.push_back(Seconds(start));
        if (result.Restored.size() != std::size_t(kFiles) || !result.Failed.empty())
            std::fprintf(stderr, "bench: Undo restored %zu files, %zu failed\n",
                         result.Restored.size(), result.Failed.size());
    }
    std::printf("Replace All Files over %d files of 20 KB, 10 occurrences each (medians of %d)\n",
                kFiles, kRounds);
    Figure("review: the first file computed", Median(first), "s", 1.0, "< 1 s");
    Figure("review: all files computed", Median(all), "s", 5.0, "< 5 s");
    std::printf("%-58s %8.3f s\n", "replace without the journal (as before it)", Median(plain));
    std::printf("%-58s %8.3f s\n", "replace with the journal", Median(journalled));
    Figure("journalled replace / replace without the journal", Median(journalled) / Median(plain),
           "x", 1.5, "<= 1.5 x");
    Figure("Undo of the whole run", Median(undo), "s", 10.0, "< 10 s");
    fs::remove_all(dir);
    return 0;
}
