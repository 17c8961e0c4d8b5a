// The search host of vaskor-find: messages on standard error, questions answered so that the
// search goes on, SIGINT as Esc, and the running status on a terminal.
#pragma once

#include <chrono>
#include <string>

#include "search/host.h"
#include "search/session.h"

class CliHost : public SearchHost {
  public:
    explicit CliHost(bool progress);

    bool PollAbort() override;
    bool StatusDue() override;
    void ShowStatus(const std::string& text) override;
    void ReportError(const std::string& text) override;
    void ShowMessage(const std::string& text, BoxIcon icon) override;
    void Beep() override {}
    int AskSubDirectoryLevel(int depthMode, unsigned depthLevel, bool& useForRest) override;
    bool AskContinueAfterBadPath(const std::string& text) override;
    void EndRun() override;

    // The run whose counts follow the status text while it runs.
    void ShowCountsOf(const SearchSession* session) { m_session = session; }

    // Makes SIGINT stop the search as Esc does.
    static void CatchInterrupt();
    static bool Interrupted();

  private:
    void WriteMessage(const std::string& text);
    void ClearStatus();

    bool m_progress = false;
    const SearchSession* m_session = nullptr;
    bool m_statusShown = false;
    std::chrono::steady_clock::time_point m_lastStatus{};
};
