#include "tests/reliability/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "tests/reliability/temp_dir.h"

#ifndef CRAYONBOX_BINARY
#error "CRAYONBOX_BINARY must name the game binary"
#endif
#ifndef CRAYONBOX_LSAN_SUPPRESSIONS
#error "CRAYONBOX_LSAN_SUPPRESSIONS must name the leak suppression file"
#endif

namespace reliability {

namespace {

constexpr std::size_t kErrorsKept = 1 << 20;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The child's environment: ours, plus sanitizer settings unless the person running the checks
// chose their own (stop at the first report, and make every report fail the run).
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    auto addDefault = [&env](const std::string& name, const std::string& value) {
        for (const std::string& e : env)
            if (e.compare(0, name.size() + 1, name + "=") == 0) return;
        env.push_back(name + "=" + value);
    };
    addDefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86");
    addDefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:exitcode=87");
    addDefault("LSAN_OPTIONS", "exitcode=88:suppressions=" + std::string(CRAYONBOX_LSAN_SUPPRESSIONS));
    // Headless runs need no sound device; the dummy driver keeps them quiet and alike everywhere.
    addDefault("SDL_AUDIODRIVER", "dummy");
    return env;
}

}  // namespace

bool GameOutcome::sanitizerReport() const {
    return errors.find("ERROR: AddressSanitizer") != std::string::npos ||
           errors.find("ERROR: LeakSanitizer") != std::string::npos ||
           errors.find("runtime error:") != std::string::npos ||
           errors.find("UndefinedBehaviorSanitizer") != std::string::npos;
}

std::string GameOutcome::describe() const {
    std::ostringstream out;
    if (!started) out << "the game could not be started";
    else if (timedOut) out << "the game hung (killed after " << seconds << " s)";
    else if (killedOnPurpose) out << "killed on purpose after " << seconds << " s";
    else if (signal) out << "the game died of signal " << signal << " (" << strsignal(signal) << ")";
    else out << "the game exited with status " << exitStatus;
    if (sanitizerReport()) out << ", with a sanitizer report";
    if (!errors.empty()) {
        // The sanitizer's report, or else the last lines: what explains the failure.
        std::size_t from = errors.find("==ERROR");
        if (from == std::string::npos) from = errors.find("runtime error:");
        if (from == std::string::npos) from = errors.size() > 2000 ? errors.size() - 2000 : 0;
        out << "\n--- its standard error ---\n" << errors.substr(from, 4000);
    }
    return out.str();
}

std::string GameProcess::binary() { return CRAYONBOX_BINARY; }

bool GameProcess::sanitized() {
#ifdef CRAYONBOX_RELIABILITY_SANITIZED
    return true;
#else
    return false;
#endif
}

GameOutcome GameProcess::run(const GameRunOptions& options) {
    GameOutcome outcome;
    std::vector<std::string> args = {binary(), "--headless", "--script", options.script};
    if (!options.dataDir.empty()) args.insert(args.end(), {"--data-dir", options.dataDir});
    if (!options.trace.empty()) args.insert(args.end(), {"--trace", options.trace});
    if (!options.size.empty()) args.insert(args.end(), {"--size", options.size});
    std::string errorsFile = options.errorsFile;
    if (errorsFile.empty()) errorsFile = (options.trace.empty() ? options.script : options.trace) + ".stderr";

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = childEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return outcome;
    if (pid == 0) {
        const int err = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (err >= 0) ::dup2(err, 2);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
        }
        if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    outcome.started = true;

    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const double elapsed = secondsSince(start);
        if (options.killAfterSeconds >= 0 && elapsed >= options.killAfterSeconds && !outcome.killedOnPurpose) {
            ::kill(pid, SIGKILL);
            outcome.killedOnPurpose = true;
        } else if (elapsed >= options.timeoutSeconds && !outcome.timedOut) {
            ::kill(pid, SIGKILL);
            outcome.timedOut = true;
        }
        // Fine steps near a planned kill, so that its moment is what was asked for.
        std::this_thread::sleep_for(std::chrono::microseconds(options.killAfterSeconds >= 0 ? 200 : 2000));
    }
    outcome.seconds = secondsSince(start);
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    if (outcome.exitStatus == 127 && !outcome.signal) outcome.started = false;
    std::string errors;
    if (readFile(errorsFile, errors)) outcome.errors = errors.substr(0, kErrorsKept);
    return outcome;
}

}  // namespace reliability
