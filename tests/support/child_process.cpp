// Forking a child for a piece of a test.
#include "support/child_process.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

int RunAsUser(const std::function<int()>& body, uid_t uid, gid_t gid,
              const std::vector<gid_t>& groups) {
    const bool root = ::geteuid() == 0;
    char state[] = "/tmp/vaskor-child-state-XXXXXX";
    if (!::mkdtemp(state)) return -1;
    if (root && ::chown(state, uid, gid) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("XDG_STATE_HOME", state, 1);
        if (root) {
            std::vector<gid_t> all = groups;
            all.insert(all.begin(), gid);
            if (::setgroups(all.size(), all.data()) != 0 || ::setgid(gid) != 0 ||
                ::setuid(uid) != 0)
                ::_exit(255);
        }
        ::_exit(body());
    }
    int status = 0;
    const bool waited = ::waitpid(pid, &status, 0) == pid;
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    if (!waited || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == 255 ? -1 : code;
}

void ChildTemporaryDirectory::Enter() const { ::setenv("TMPDIR", m_tree.Root().c_str(), 1); }

int RunInChild(const std::function<int()>& body, bool asNobody) {
    if (!asNobody) {
        const ChildTemporaryDirectory temporary;
        const pid_t pid = ::fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            temporary.Enter();
            ::_exit(body());
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        const int code = WEXITSTATUS(status);
        return code == 255 ? -1 : code;
    }
    return RunAsUser(body, 65534, 65534);
}
