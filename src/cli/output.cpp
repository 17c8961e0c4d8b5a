// Writing vaskor-find's output and noticing when it cannot be written.
#include "cli/output.h"

#include "platform/shownname.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr int ExitOutputFailed = 3;
char g_recordEnd = '\n';
bool g_readerGone = false;
}  // namespace

bool Output::Write(std::string_view text) {
    if (m_error != 0) return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
    m_error = errno != 0 ? errno : EIO;
    g_readerGone = m_error == EPIPE;
    return false;
}

bool Output::WriteRecord(std::string_view text) {
    std::string record(text);
    record += g_recordEnd;
    return Write(record);
}

int Output::Finish() {
    errno = 0;
    if (m_error == 0 && std::fflush(stdout) != 0) m_error = errno != 0 ? errno : EIO;
    if (m_error == EPIPE) g_readerGone = true;
    return m_error;
}

int Output::ReportFailure(int error) {
    if (error == EPIPE) return 0;
    std::fprintf(stderr, "vaskor-find: cannot write the output: %s\n", std::strerror(error));
    return ExitOutputFailed;
}

bool Output::ReaderGone() {
    return g_readerGone;
}

void Output::EndRecordsWithNul(bool nul) {
    g_recordEnd = nul ? '\0' : '\n';
}

bool Output::EscapesNames() {
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    return terminal;
}

std::string ShownName(std::string_view name) {
    return Output::EscapesNames() ? EscapeControls(name) : std::string(name);
}
