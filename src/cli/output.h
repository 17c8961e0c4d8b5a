// vaskor-find's standard output, watched for the first write that fails (a full disk, a pipe
// whose reader has gone): from then on nothing more is written, and the tool ends saying why.
#pragma once

#include <cstddef>
#include <string_view>

class Output {
  public:
    // Writes text to standard output. False once a write has failed.
    bool Write(std::string_view text);
    // Flushes what is buffered. Returns 0, or the errno of the first write that failed.
    int Finish();
    // Writes "vaskor-find: cannot write the output: " and the reason for error on standard
    // error. Returns the exit status for it.
    static int ReportFailure(int error);

  private:
    int m_error = 0;
};
