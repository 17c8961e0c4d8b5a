// Running a program as a child process the way a user's shell would, with what the hostile
// cases need: a working directory given as a descriptor, standard output sent elsewhere,
// SIGPIPE ignored, a lowered limit of open files, SIGINT after a while, and a time limit.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

struct ToolCall {
    std::vector<std::string> Args;  // after the program's name
    std::string Directory;          // the working directory; "" keeps the test's
    int DirectoryFd = -1;           // or the working directory as an open descriptor
    std::vector<std::string> Env;   // NAME=value, in place of the test's own values
    int Stdout = -1;                // a descriptor for standard output; -1 captures it
    bool IgnoreSigpipe = false;
    rlim_t OpenFiles = 0;       // soft and hard limit of open files; 0 keeps the test's
    int InterruptAfterMs = -1;  // SIGINT after that many milliseconds
    int TimeoutMs = 60000;      // SIGKILL after that many
};

struct ToolRun {
    int Status = -1;  // exit status; -1 when it ended by a signal
    int Signal = 0;
    bool TimedOut = false;
    double Seconds = 0;
    std::string Out;
    std::string Err;
};

ToolRun RunTool(const std::string& program, const ToolCall& call);
