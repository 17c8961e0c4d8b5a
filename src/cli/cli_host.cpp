// vaskor-find's search host.
#include "cli/cli_host.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "cli/output.h"
#include "platform/shownname.h"
#include "search/criteria.h"

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) {
    g_interrupted = 1;
}
}  // namespace

CliHost::CliHost(bool progress) : m_progress(progress && ::isatty(STDERR_FILENO)) {}

void CliHost::CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool CliHost::Interrupted() {
    return g_interrupted != 0;
}

bool CliHost::PollAbort() {
    return g_interrupted != 0 || Output::ReaderGone();
}

bool CliHost::StatusDue() {
    if (!m_progress) return false;
    auto now = std::chrono::steady_clock::now();
    if (now - m_lastStatus < std::chrono::milliseconds(33)) return false;
    m_lastStatus = now;
    return true;
}

void CliHost::ShowStatus(const std::string& text) {
    std::string line = EscapeControls(text);  // the path searched, on the terminal
    if (m_session)
        line += "  (" + std::to_string(m_session->Table.Used()) + " found, " +
                std::to_string(m_session->Counters.DirectoriesSearched) + " directories)";
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    m_statusShown = true;
}

void CliHost::ClearStatus() {
    if (!m_statusShown) return;
    std::fputs("\r\033[K", stderr);
    m_statusShown = false;
}

void CliHost::WriteMessage(const std::string& text) {
    ClearStatus();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void CliHost::ReportError(const std::string& text) {
    WriteMessage(text);
}

void CliHost::ShowMessage(const std::string& text, BoxIcon) {
    WriteMessage(text);
}

int CliHost::AskSubDirectoryLevel(int depthMode, unsigned depthLevel, bool& useForRest) {
    useForRest = true;
    if (depthMode == DepthAll) return DepthLimitAll;
    return depthMode == DepthLevels ? static_cast<int>(depthLevel) : 0;
}

bool CliHost::AskContinueAfterBadPath(const std::string& text) {
    WriteMessage(text);
    return true;
}

void CliHost::EndRun() {
    ClearStatus();
}
