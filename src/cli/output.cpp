// Writing vaskor-find's output and noticing when it cannot be written.
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr int ExitOutputFailed = 3;
}

bool Output::Write(std::string_view text) {
    if (m_error != 0) return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
    m_error = errno != 0 ? errno : EIO;
    return false;
}

int Output::Finish() {
    errno = 0;
    if (m_error == 0 && std::fflush(stdout) != 0) m_error = errno != 0 ? errno : EIO;
    return m_error;
}

int Output::ReportFailure(int error) {
    std::fprintf(stderr, "vaskor-find: cannot write the output: %s\n", std::strerror(error));
    return ExitOutputFailed;
}
