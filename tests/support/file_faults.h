// What the tests of writing files share besides the fault seam (platform/filefaults.h): a
// child process killed at a chosen moment, a file-size limit, a second file system, and the
// home trash of a test.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/filefaults.h"
#include "platform/filesteps.h"
#include "support/child_process.h"

// Runs work in a child process and kills the child with SIGKILL after delay. Returns true when
// the kill came before the work was done.
inline bool RunAndKill(const std::function<void()>& work, std::chrono::microseconds delay) {
    const ChildTemporaryDirectory temporary;
    const pid_t pid = ::fork();
    if (pid == 0) {
        temporary.Enter();
        work();
        ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delay.count()));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// How long work takes in a child process that is let finish.
inline std::chrono::microseconds TimeInChild(const std::function<void()>& work) {
    const ChildTemporaryDirectory temporary;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        temporary.Enter();
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// A small tmpfs mounted on dir for the life of the object, when the process may mount one.
// A limit on the size of the files this process writes, for the scope: a write beyond it fails
// with EFBIG (SIGXFSZ ignored), as a full disk would fail it, on any file system and without
// privileges. The old limit and handler come back when the scope ends.
class FileSizeLimitScope {
  public:
    explicit FileSizeLimitScope(rlim_t bytes) : m_oldHandler(::signal(SIGXFSZ, SIG_IGN)) {
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimitScope() {
        if (m_set) ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimitScope(const FileSizeLimitScope&) = delete;
    FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;

    bool Set() const { return m_set; }

  private:
    sighandler_t m_oldHandler;
    rlimit m_old{};
    bool m_set = false;
};

class ScratchMount {
  public:
    explicit ScratchMount(const std::string& dir, const char* options = "size=64m") : m_dir(dir) {
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~ScratchMount() {
        if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool Mounted() const { return m_mounted; }

  private:
    std::string m_dir;
    bool m_mounted = false;
};

// Whether two directories lie on different file systems.
inline bool OnDifferentFileSystems(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev != second.st_dev;
}

// Points XDG_DATA_HOME at dir for the life of the object, so that no test touches the trash
// of the user who runs it.
class DataHomeScope {
  public:
    explicit DataHomeScope(const std::string& dir) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_old = old;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~DataHomeScope() {
        if (m_old)
            ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    DataHomeScope(const DataHomeScope&) = delete;
    DataHomeScope& operator=(const DataHomeScope&) = delete;

  private:
    std::optional<std::string> m_old;
};
