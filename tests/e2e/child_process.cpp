/*
 * Runs another program as a child process, with its output sent to files, and waits for it under a
 * time limit. start() spawns the child and records its pid; running() polls it without blocking
 * and keeps the exit status once it has ended. wait() and stop() are both built on that poll, so
 * the status is collected in one place. runToEnd() wraps the whole sequence for callers who just
 * want the status and the captured text.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/e2e/temp_dir.h"

extern char** environ;

namespace e2e {

namespace {

// A death by signal is reported as a shell does, as 128 plus the signal number: SIGKILL (9)
// becomes 137.
int exitStatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const Setup& setup, std::string& error) {
    std::map<std::string, std::string> env;
    // The child inherits this process's environment; the map holds one value per name, so the
    // entries of setup.env replace inherited ones.
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : setup.env) env[key] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    // These arrays point into the strings of envText and args, which must stay unchanged until the
    // spawn call returns.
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
    // The actions run in the order added, so a kept descriptor can replace the output files opened
    // above. The directory change comes last, which leaves relative output paths resolved against
    // the caller's directory.
    for (const auto& [ours, theirs] : setup.keepFds) posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    if (!setup.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.workingDir.c_str());

    const int rc = posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself rather than setting errno.
    if (rc != 0) {
        pid_ = -1;
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    status_.reset();
    return true;
}

bool ChildProcess::running() {
    // Once the status is collected the pid is no longer ours and may be reused, so it must not be
    // polled again.
    if (pid_ < 0 || status_) return false;
    int raw = 0;
    pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
        status_ = exitStatusOf(raw);
        return false;
    }
    return r == 0;
}

// Returns nothing when the time runs out, and the child is then still running. It is polled before
// the clock is checked, so one that has already ended gives its status even with a limit of 0.
std::optional<int> ChildProcess::wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

void ChildProcess::stop() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    // This tests whether there is a status, not its value, so a child that exits with 0 also
    // counts as ended.
    if (wait(5)) return;
    ::kill(pid_, SIGKILL);
    wait(5);
}

RunResult runToEnd(ChildProcess::Setup setup, double seconds) {
    // Declared before child, so it is destroyed after it, and the log directory outlasts the
    // process writing there.
    TempDir logs;
    setup.stdoutPath = logs.file("stdout");
    setup.stderrPath = logs.file("stderr");
    RunResult result;
    ChildProcess child;
    std::string error;
    if (!child.start(setup, error)) {
        result.err = error;
        return result;
    }
    // On a timeout the status keeps its default, and the output written until then is still
    // returned.
    if (auto status = child.wait(seconds)) result.status = *status;
    else child.stop();
    result.out = readFile(setup.stdoutPath);
    result.err = readFile(setup.stderrPath);
    return result;
}

bool programInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace e2e
