// Running part of a test as an unprivileged user when the tests run as root, so that a
// permission the test takes away is really refused: in a child process, or, where a test
// cannot fork (one that drives windows), on its own thread for a while.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "support/temp_tree.h"

// A temporary directory for a forked child, made before the fork and removed with whatever is
// in it once the object goes: what the child makes under TMPDIR (a test's TempTree) does not
// outlive a child killed before its destructors ran.
class ChildTemporaryDirectory {
  public:
    void Enter() const;  // in the child: TMPDIR names the directory

  private:
    TempTree m_tree;
};

// Runs body in a forked child that exits with body's result. With asNobody, the child first
// gives up root for user and group 65534 when it has root. Returns the child's exit status, or
// -1 when it did not exit normally or could not drop root.
int RunInChild(const std::function<int()>& body, bool asNobody);

// Runs body in a forked child as user uid with primary group gid and the supplementary groups
// (when the tests run as root; else as the user who runs them). The child has a state
// directory of its own that it may write (XDG_STATE_HOME), as a user's home gives one.
// Returns as RunInChild.
int RunAsUser(const std::function<int()>& body, uid_t uid, gid_t gid,
              const std::vector<gid_t>& groups = {});

// The same for a body that gives a value (a plain record of what the child saw), handed back
// to the parent, where the test asserts on it; nullopt when the child failed.
template <typename T>
std::optional<T> ResultInChild(const std::function<T()>& body, bool asNobody) {
    static_assert(std::is_trivially_copyable_v<T>);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const int status = RunInChild(
        [&] {
            const T value = body();
            return ::write(pipeFds[1], &value, sizeof value) == ssize_t(sizeof value) ? 0 : 1;
        },
        asNobody);
    ::close(pipeFds[1]);
    T value{};
    const bool read = ::read(pipeFds[0], &value, sizeof value) == ssize_t(sizeof value);
    ::close(pipeFds[0]);
    if (status != 0 || !read) return std::nullopt;
    return value;
}

// While it lives, the calling thread's file accesses are checked as user and group 65534 when
// the process has root. File-system ids belong to the thread: its other threads keep root, and
// root comes back when the scope ends. For a test whose process cannot safely fork, such as one
// with windows, whose toolkit may hold locks on other threads.
class FileAccessAsNobody {
  public:
    FileAccessAsNobody() : m_root(::geteuid() == 0) {
        if (!m_root) return;
        ::setfsgid(65534);
        ::setfsuid(65534);
    }
    ~FileAccessAsNobody() {
        if (!m_root) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

    // Whether the accesses are now refused what the permission bits refuse: root was given up,
    // or there was none. (setfsuid with an invalid id changes nothing and tells the current.)
    bool Unprivileged() const { return !m_root || ::setfsuid(static_cast<uid_t>(-1)) == 65534; }

  private:
    bool m_root;
};
