// Starting the child with fork and execve; output captured through temporary files.
#include "support/tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_tree.h"

extern char** environ;

namespace {

// The test's environment with each of overrides in place of the value it had; a later
// override of the same name wins.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> env(
        environ, environ + [] {
            std::size_t n = 0;
            while (environ[n]) ++n;
            return n;
        }());
    for (const std::string& entry : overrides) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(entry);
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and execve: only calls that are safe there.
[[noreturn]] void StartChild(const std::string& program, const ToolCall& call, char** argv,
                             char** envp, int out, int err) {
    if (call.DirectoryFd >= 0 && ::fchdir(call.DirectoryFd) != 0) ::_exit(126);
    if (!call.Directory.empty() && ::chdir(call.Directory.c_str()) != 0) ::_exit(126);
    ::signal(SIGPIPE, call.IgnoreSigpipe ? SIG_IGN : SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    // Nothing of the test's own stays open in the child.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    if (call.OpenFiles != 0) {
        const rlimit limit{call.OpenFiles, call.OpenFiles};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execve(program.c_str(), argv, envp);
    ::_exit(127);
}

}  // namespace

ToolRun RunTool(const std::string& program, const ToolCall& call) {
    TempTree capture;
    const std::string outPath = capture.Path("out"), errPath = capture.Path("err");
    const int out = call.Stdout >= 0
                        ? call.Stdout
                        : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    std::vector<std::string> args{program};
    args.insert(args.end(), call.Args.begin(), call.Args.end());
    std::vector<std::string> env = Environment(call.Env);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    ToolRun run;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) StartChild(program, call, argv.data(), envp.data(), out, err);
    if (call.Stdout < 0) ::close(out);
    ::close(err);
    if (pid < 0) return run;
    bool interrupted = false;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
        if (done == pid) break;
        if (!interrupted && call.InterruptAfterMs >= 0 && ms >= call.InterruptAfterMs) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
        if (!run.TimedOut && ms >= call.TimeoutMs) {
            ::kill(pid, SIGKILL);
            run.TimedOut = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.Out = ReadWholeFile(outPath);
    run.Err = ReadWholeFile(errPath);
    return run;
}
