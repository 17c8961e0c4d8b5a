// A scanning thread whose memory runs out: the run ends with "Out of memory", as when the
// walk's own memory runs out, and the program goes on. This executable replaces operator new
// so that, while armed, every allocation on a thread other than the test's fails, which is
// what a worker meets at a process's limit of memory (ulimit -v). Not under AddressSanitizer,
// whose own operator new this would stand in for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "search/gather.h"
#include "search/walk.h"
#include "support/child_process.h"
#include "support/recording_host.h"
#include "support/temp_tree.h"

#if !defined(__SANITIZE_ADDRESS__)
#define VASKOR_FAILING_NEW 1

namespace {
std::atomic<bool> g_failOtherThreads{false};
std::thread::id g_testThread;
}  // namespace

void* operator new(std::size_t size) {
    if (g_failOtherThreads.load(std::memory_order_relaxed) &&
        std::this_thread::get_id() != g_testThread)
        throw std::bad_alloc();
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replacements themselves pair operator new with free: what they give came from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

TEST(ScanPoolMemory, AWorkerOutOfMemoryEndsTheRunNotTheProgram) {
#ifndef VASKOR_FAILING_NEW
    GTEST_SKIP() << "operator new is the sanitizer's";
#else
    TempTree tree;
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 50; ++f)
            tree.Write("d" + std::to_string(d) + "/e/f" + std::to_string(f) + ".txt",
                       f % 5 == 0 ? "the needle\n" : "nothing\n");
    // With a text (files read in batches) and without (sizes and dates only).
    for (const std::string text : {"needle", ""}) {
        const int status = RunInChild(
            [&] {
                IntlOverride intl{IntlSettings{}};
                RecordingHost host;
                RecordingList list;
                SearchSession session;
                session.Display.Host = &host;
                session.Display.List = &list;
                session.Jobs = 4;
                CriteriaFields fields;
                fields.Directory = tree.Root();
                fields.FileNames = "*.txt";
                fields.DepthMode = DepthAll;
                fields.LevelText = "0";
                fields.SearchText = text;
                const GatherResult gathered = GatherCriteria(session, fields, CurrentIntl());
                if (!gathered.Ok) return 2;
                g_testThread = std::this_thread::get_id();
                g_failOtherThreads = true;
                const RunOutcome outcome =
                    RunSearch(session, gathered.FirstDirectory, gathered.FirstPattern);
                g_failOtherThreads = false;
                if (outcome != RunOutcome::OutOfMemory) return 3;
                for (const std::string& message : host.Messages)
                    if (message == "Out of memory") return 0;
                return 4;
            },
            false);
        EXPECT_EQ(status, 0) << "text \"" << text << "\" (-1: the child aborted)";
    }
#endif
}

}  // namespace
