// vaskor-find's standard output, watched for the first write that fails (a full disk, a pipe
// whose reader has gone): from then on nothing more is written, and the tool ends saying why,
// or quietly when the reader closed the pipe, which is the reader's choice. Also how records
// end (a line feed, or NUL with -0) and how names are shown on a terminal (control characters
// escaped, so that no name can move the cursor or split a line there).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Output {
  public:
    // Writes text to standard output. False once a write has failed.
    bool Write(std::string_view text);
    // Writes text and the end of a record.
    bool WriteRecord(std::string_view text);
    // Flushes what is buffered. Returns 0, or the errno of the first write that failed.
    int Finish();
    // Writes "vaskor-find: cannot write the output: " and the reason for error on standard
    // error. Returns the exit status for it: 0, without a word, for a reader that closed the
    // pipe (EPIPE).
    static int ReportFailure(int error);
    // Whether a write found the pipe's reader gone: the search stops as at Esc.
    static bool ReaderGone();

    // Records end with NUL instead of a line feed from now on (-0, --null).
    static void EndRecordsWithNul(bool nul);
    // Whether names are escaped: standard output is a terminal.
    static bool EscapesNames();

  private:
    int m_error = 0;
};

// name as vaskor-find shows it: escaped when standard output is a terminal, else its bytes.
std::string ShownName(std::string_view name);
