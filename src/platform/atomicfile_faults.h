// For tests only: making one step of ReplaceFileAtomically fail as the system would, so that
// every failure can be shown to leave the target as it was and no temporary file behind.
#pragma once

enum class ReplaceStep { Create, Write, Flush, Permissions, Rename };

// While it lives, step fails with error (as errno) in the replaces that reach it after `skip`
// replaces have passed it, `times` times (-1: every time). A failed write has written part of
// the bytes first. One fault at a time; the replace is otherwise untouched.
class ReplaceFault {
  public:
    ReplaceFault(ReplaceStep step, int error, int skip = 0, int times = -1);
    ~ReplaceFault();
    ReplaceFault(const ReplaceFault&) = delete;
    ReplaceFault& operator=(const ReplaceFault&) = delete;
    // How many replaces it has failed so far.
    int Failures() const;
};
