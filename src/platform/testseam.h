// The one way a test puts something of its own in place of the system's (today's date, the
// [intl] values, a fault in a file step, the answers to message boxes): a scope object of a
// class derived from ThreadSeam. It holds for the thread that made it, from its construction
// to its destruction; the program's other threads (the scanning threads) never see it. A
// second one of a kind made on a thread while one lives there, or one ended on another
// thread, is a test's mistake and stops the program.
//
// Only a test can make one: each asks for a SeamKey, whose constructor the tests' support
// library alone defines (tests/support/seam_key.cpp), so that a program that made a seam
// would not link. The scope objects are therefore defined inline, where only a use compiles
// them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <thread>

class SeamKey {
  public:
    SeamKey();  // defined only in the tests' support library
};

template <typename Seam>
class ThreadSeam {
  public:
    ThreadSeam(const ThreadSeam&) = delete;
    ThreadSeam& operator=(const ThreadSeam&) = delete;

    // The one installed on the calling thread, or nullptr.
    static Seam* Installed() { return s_installed; }

  protected:
    explicit ThreadSeam(SeamKey) : m_thread(std::this_thread::get_id()) {
        if (s_installed) Misuse("a second one on the same thread");
        s_installed = static_cast<Seam*>(this);
    }
    ~ThreadSeam() {
        if (std::this_thread::get_id() != m_thread) Misuse("ended on another thread");
        s_installed = nullptr;
    }

  private:
    [[noreturn]] static void Misuse(const char* what) {
        std::fprintf(stderr, "test seam: %s\n", what);
        std::abort();
    }

    static inline thread_local Seam* s_installed = nullptr;
    const std::thread::id m_thread;
};
