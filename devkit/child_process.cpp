#include "devkit/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace devkit {

namespace {

int exitStatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// The most memory the process `pid` has held so far (VmHWM in /proc/PID/status), in KiB; 0 when
// it cannot be read (the process has ended).
long highWaterKiB(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    std::FILE* status = std::fopen(path, "re");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::atol(line + 6);
            break;
        }
    std::fclose(status);
    return kib;
}

bool isExecutableFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const Setup& setup, std::string& error) {
    if (setup.args.empty() || setup.args[0].empty()) {
        error = "no program to start";
        return false;
    }
    stop();

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& key : setup.unsetEnv) env.erase(key);
    for (const auto& [key, value] : setup.env) env[key] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = setup.args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, setup.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, setup.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const auto& [ours, theirs] : setup.keepFds) posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    if (!setup.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.workingDir.c_str());

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    status_.reset();
    endSignal_ = 0;
    peakResidentKiB_ = 0;
    notePeak();
    return true;
}

std::optional<int> ChildProcess::wait(double seconds) {
    if (status_ || pid_ < 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Short naps at first, so that a quick end is seen at once; longer ones over a long wait.
    auto nap = std::chrono::microseconds(200);
    for (;;) {
        int raw = 0;
        rusage usage{};
        notePeak();  // while it can still be read: an ended child's memory is gone
        const pid_t done = ::wait4(pid_, &raw, WNOHANG, &usage);
        if (done == pid_) {
            status_ = exitStatusOf(raw);
            endSignal_ = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
            // What the system keeps for an ended child counts the memory of the process it came
            // from as well (this one's, at the fork): only for a child that ended before it
            // could ever be seen.
            if (peakResidentKiB_ == 0) peakResidentKiB_ = usage.ru_maxrss;
            return status_;
        }
        if (done < 0 && errno != EINTR) {
            // Reaped elsewhere, or not our child: it has ended, and how is not known.
            status_ = -1;
            return status_;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return std::nullopt;
        // Never past the deadline: a caller that acts at a moment (a kill while the child saves)
        // gets that moment, not the end of a longer nap.
        const auto left = std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline - now);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(nap, left));
        nap = std::min(nap * 2, std::chrono::microseconds(5000));
    }
}

bool ChildProcess::running() { return pid_ >= 0 && !wait(0).has_value(); }

void ChildProcess::notePeak() {
    if (pid_ < 0 || status_) return;
    peakResidentKiB_ = std::max(peakResidentKiB_, highWaterKiB(pid_));
}

bool ChildProcess::signal(int number) { return running() && ::kill(pid_, number) == 0; }

std::optional<int> ChildProcess::stop(double graceSeconds) {
    if (!running()) return status_;
    ::kill(pid_, SIGTERM);
    if (auto status = wait(graceSeconds)) return status;
    ::kill(pid_, SIGKILL);
    return wait(10);
}

bool programInPath(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return isExecutableFile(name);
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (isExecutableFile((dir.empty() ? "." : dir) + "/" + name)) return true;
    return false;
}

}  // namespace devkit
