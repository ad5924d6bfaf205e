#pragma once
// Runs another program for the end-to-end tests: the game binary, Xvfb, xdotool.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class ChildProcess {
public:
    struct Setup {
        std::vector<std::string> args;  // args[0] is the program (a path, or a name looked up in PATH)
        std::vector<std::pair<std::string, std::string>> env;  // set on top of this process's environment
        std::string stdoutPath = "/dev/null";
        std::string stderrPath = "/dev/null";
        std::string workingDir;          // empty: this process's
        std::vector<std::pair<int, int>> keepFds;  // (our fd, the child's fd number)
    };

    ChildProcess() = default;
    ~ChildProcess();  // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program; false with `error` when it cannot be started.
    bool start(const Setup& setup, std::string& error);
    // Waits for the exit, at most `seconds`; the exit status (128 + signal when killed by one),
    // or nothing when it is still running then.
    std::optional<int> wait(double seconds);
    bool running();
    // Ends the child (SIGTERM, then SIGKILL) and reaps it.
    void stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The outcome of one run of a program to its end.
struct RunResult {
    int status = -1;  // -1: did not end in time (it was killed)
    std::string out, err;
};

// Runs a program to its end (at most `seconds`), collecting what it wrote.
RunResult runToEnd(ChildProcess::Setup setup, double seconds = 120);

// True when a program of this name is found in PATH.
bool programInPath(const std::string& name);

}  // namespace e2e
