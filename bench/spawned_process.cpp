/*
 * Starts a child with posix_spawnp, then polls wait4 for its end, exit status and peak memory.
 * wait is the one place that reaps: it stores the result in exit_ and sets pid_ to -1, so later
 * calls get the stored result instead of waiting on a pid that is gone. running, stop and the
 * destructor all rely on it. runForOutput uses the class for a single program, passing its output
 * through a temporary file.
 */
#include "bench/spawned_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace bench {

// Can block for about 11 seconds: 1 after SIGTERM, then up to 10 after SIGKILL.
SpawnedProcess::~SpawnedProcess() { stop(1); }

// args must not be empty, and no child of this object may still be running, since pid_ is
// overwritten.
bool SpawnedProcess::start(const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env, std::string& error,
                           const std::string& stdoutPath, const std::string& stderrPath,
                           std::vector<std::pair<int, int>> keepFds) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Splits at the first '=', so "A=b=c" gives the name A and the value "b=c".
        const auto eq = entry.find('=');
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : env) merged[key] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : merged) envText.push_back(key + "=" + value);
    // Pointers are taken only once envText is full, because growing it could move the strings.
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    for (auto& a : argCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so a kept descriptor given number 1 or 2 replaces the redirection
    // above.
    for (const auto& [ours, theirs] : keepFds) posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    const int rc = posix_spawnp(&pid_, argCopy[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    // Without this, wait would return the result of an earlier run.
    exit_.reset();
    return true;
}

bool SpawnedProcess::running() {
    if (pid_ < 0) return false;
    return !wait(0).has_value();
}

std::optional<SpawnedProcess::Exit> SpawnedProcess::wait(double seconds) {
    if (exit_) return exit_;
    if (pid_ < 0) return std::nullopt;
    // The deadline is checked after a poll, so wait(0) still looks once, which is what running()
    // uses.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int raw = 0;
        rusage usage{};
        const pid_t done = wait4(pid_, &raw, WNOHANG, &usage);
        if (done == pid_) {
            Exit e;
            // A child ended by SIGKILL (9) reports 137.
            e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
            e.peakResidentKiB = usage.ru_maxrss;
            exit_ = e;
            pid_ = -1;
            return exit_;
        }
        // When wait4 fails, the child counts as ended, with status -1 and a peak of 0.
        if (done < 0) {
            pid_ = -1;
            exit_ = Exit{};
            return exit_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::optional<SpawnedProcess::Exit> SpawnedProcess::stop(double graceSeconds) {
    // The pid_ test matters: kill with -1 would signal every process this one may signal.
    if (exit_ || pid_ < 0) return exit_;
    ::kill(pid_, SIGTERM);
    if (auto e = wait(graceSeconds)) return e;
    ::kill(pid_, SIGKILL);
    return wait(10);
}

// Status is -1 when the program cannot start or runs out of time; in the latter case what it wrote
// so far is still returned. Without a temporary file the result is empty and *status is left
// untouched.
std::string runForOutput(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, double seconds, int* status) {
    char pattern[] = "/tmp/crayonbox-bench-out-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return "";
    ::close(fd);
    SpawnedProcess p;
    std::string error;
    std::string out;
    int result = -1;
    if (p.start(args, env, error, pattern)) {
        if (auto e = p.wait(seconds)) result = e->status;
        else p.stop(1);
        std::ifstream in(pattern);
        std::ostringstream text;
        text << in.rdbuf();
        out = text.str();
    }
    ::unlink(pattern);
    if (status) *status = result;
    return out;
}

bool programInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        struct stat st{};
        // An empty PATH entry means the current directory.
        const std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR)) return true;
    }
    return false;
}

}  // namespace bench
