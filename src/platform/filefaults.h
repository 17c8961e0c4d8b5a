// The fault seam of writing files: every step of the atomic replace, the copy and the trash
// (platform/filesteps.h) asks it first, and a test makes any step fail with the error the
// system would give, to show that each failure leaves the user's file as it was, no temporary
// file behind, and the failure reported. Without a fault a step costs one test of a pointer.
//
//   FileFault full(FileStep::Write, ENOSPC);       // every write fails while `full` lives
//   FileFault once(FileStep::Rename, EIO, 1, 1);   // the second rename fails, and only it
//   FailNthStep nth(3, EIO);                       // the third step, of whatever kind, fails
//
// One fault at a time per thread, made on the thread that writes, and holding for it alone
// (platform/testseam.h); each object removes its fault when it goes. Cleaning up after a
// failure (removing the temporary file) is never failed.
#pragma once

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

#include "platform/testseam.h"

// The steps that can fail, in the order a replace or a copy takes them.
enum class FileStep {
    OpenSource,       // opening the file a copy reads
    Read,             // each read from it
    CreateTemp,       // creating the temporary file beside the target
    Write,            // each write to it; a failed write has written half its bytes first, as a
                      // disk that fills up
    Flush,            // fsync of the temporary file
    Permissions,      // giving it the owner and permission bits of the file it replaces (a
                      // replace of an existing file only)
    Close,            // closing it (where a delayed write error shows)
    Rename,           // a rename that may replace its target
    RenameNoReplace,  // the system's rename-without-replacing
    Link,             // the hard link that stands in for it where the system lacks it
    Unlink,           // removing a file (the source of a move, a file that cannot go to a trash)
    MakeDirectory,    // making a trash directory
    Backup,           // keeping the old bytes of a file written in place in the state directory
    Restore,          // putting those bytes back after a write in place failed
    Journal,          // each write and flush of Replace All Files' journal and the old contents
                      // it keeps
};

// Called before each step: 0 lets the step run, an errno makes it fail with that error.
using FileFaultHook = std::function<int(FileStep)>;

// While it lives, hook is asked before every step taken on the thread that made it.
class FileStepHook : public ThreadSeam<FileStepHook> {
  public:
    explicit FileStepHook(FileFaultHook hook) : ThreadSeam(SeamKey{}), m_hook(std::move(hook)) {}
    int Ask(FileStep step) { return m_hook(step); }

  private:
    FileFaultHook m_hook;
};

// The error the hook of this thread gives step, or 0 (always 0 without a hook). The file code
// asks it before each step; without a hook that costs one test of a pointer.
inline int InjectedFault(FileStep step) {
    FileStepHook* hook = FileStepHook::Installed();
    return hook ? hook->Ask(step) : 0;
}

// Runs call, a system call that returns -1 with errno set when it fails, unless the seam fails
// step first: then -1 with the seam's errno, as if the system had refused.
template <typename Call>
auto RunStep(FileStep step, Call call) -> decltype(call()) {
    if (const int error = InjectedFault(step)) {
        errno = error;
        return -1;
    }
    return call();
}

// While it lives, step fails with error after it has passed `skip` times, `times` times
// (-1: every time).
class FileFault {
  public:
    FileFault(FileStep step, int error, int skip = 0, int times = -1)
        : m_hook([this, step, error, skip, times](FileStep now) mutable {
              if (now != step) return 0;
              if (skip > 0) {
                  --skip;
                  return 0;
              }
              if (times == 0) return 0;
              if (times > 0) --times;
              ++m_failures;
              return error;
          }) {}
    // How many steps it has failed so far.
    int Failures() const { return m_failures; }

  private:
    int m_failures = 0;
    FileStepHook m_hook;
};

// While it lives, the nth step (counted from 1) of any kind fails with error. A test fails each
// step in turn with n = 1, 2, ... until Fired stays false: then the work had fewer steps.
class FailNthStep {
  public:
    FailNthStep(int nth, int error)
        : m_hook([this, nth, error](FileStep step) {
              Steps.push_back(step);
              if (static_cast<int>(Steps.size()) != nth) return 0;
              Fired = true;
              return error;
          }) {}

    bool Fired = false;
    std::vector<FileStep> Steps;  // every step seen, the failed one included

  private:
    FileStepHook m_hook;
};
