#pragma once
// A program the benchmark starts (the game binary, Xvfb, xdotool), with its peak memory when it ends.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class SpawnedProcess {
public:
    struct Exit {
        int status = -1;           // exit status, or 128 + signal
        long peakResidentKiB = 0;  // the most memory it ever held (its VmHWM)
    };

    SpawnedProcess() = default;
    ~SpawnedProcess();  // ends a child still running
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    // args[0] is a path or a name found in PATH; env is set on top of this process's environment.
    // Standard output and error go to the files named (or /dev/null). Extra descriptors are
    // handed to the child as (ours, its number). False with `error` when it cannot start.
    bool start(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               std::string& error, const std::string& stdoutPath = "/dev/null",
               const std::string& stderrPath = "/dev/null", std::vector<std::pair<int, int>> keepFds = {});
    pid_t pid() const { return pid_; }
    bool running();
    // Waits at most `seconds` for the end; nothing when it is still running then.
    std::optional<Exit> wait(double seconds);
    // Asks it to stop (SIGTERM), then makes it (SIGKILL) after `graceSeconds`.
    std::optional<Exit> stop(double graceSeconds = 3);

private:
    pid_t pid_ = -1;
    std::optional<Exit> exit_;
};

// Runs a program to its end (at most `seconds`) and returns what it wrote on standard output.
std::string runForOutput(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, double seconds, int* status);

// True when a program of this name is found in PATH.
bool programInPath(const std::string& name);

}  // namespace bench
