#pragma once
// Another program run as a child of this one: the game binary, Xvfb, xdotool. The tests and the
// benchmarks start it, wait for it with a timeout, end it, and read how much memory it held.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devkit {

class ChildProcess {
public:
    // What to start and where its output goes.
    struct Setup {
        std::vector<std::string> args;  // args[0] is the program (a path, or a name looked up in PATH)
        std::vector<std::pair<std::string, std::string>> env;  // set on top of this process's environment
        std::vector<std::string> unsetEnv;  // names taken out of this process's environment (before env)
        std::string stdoutPath = "/dev/null";
        std::string stderrPath = "/dev/null";
        std::string workingDir;                    // empty: this process's
        std::vector<std::pair<int, int>> keepFds;  // (our fd, the child's fd number) handed to the child
    };

    ChildProcess() = default;
    // Ends a child still running (as stop() does).
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program (standard input is /dev/null); false with `error` when it cannot be
    // started. A child still running from an earlier start is stopped first.
    bool start(const Setup& setup, std::string& error);
    // Waits for the end, at most `seconds` (0: only looks), and returns soon after the end or the
    // deadline, whichever comes first; the exit status (128 + signal when a signal ended it, -1
    // when it cannot be known), or nothing when it is still running then.
    std::optional<int> wait(double seconds);
    // The signal that ended the child; 0 when it exited by itself, has not ended, or how it ended
    // is not known. Tells a child killed by a signal from one that exited with 128 + that number.
    int endSignal() const { return endSignal_; }
    // Sends a signal to the child while it runs (SIGKILL at a chosen moment, say); false when no
    // child is running. An ended child is never signalled: its process id may be another's by now.
    bool signal(int number);
    // True while the child has been started and has not ended.
    bool running();
    // Asks the child to end (SIGTERM), makes it (SIGKILL) when it has not after `graceSeconds`,
    // and reaps it; its exit status, or nothing when even SIGKILL did not end it.
    std::optional<int> stop(double graceSeconds = 5);
    // The child's process id (-1 before a start); kept after the end for messages.
    pid_t pid() const { return pid_; }
    // The most memory the child has held (its own peak resident set, VmHWM), in KiB, as last
    // seen: it is read at the start and at every look at the child (wait, running, signal), so
    // a caller that waits for the end sees the peak to the end. A child that ended before it
    // could be seen at all reports what the system kept for it, which also counts this
    // process's memory at the fork.
    long peakResidentKiB() const { return peakResidentKiB_; }
    // Reads the child's peak memory now (a caller that polls its own way).
    void notePeak();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    int endSignal_ = 0;
    long peakResidentKiB_ = 0;
};

// True when `name` is an executable file: found in PATH (an empty entry is the current directory,
// as for the shell), or the path itself when the name holds a '/'.
bool programInPath(const std::string& name);

}  // namespace devkit
