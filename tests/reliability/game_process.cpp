#include "tests/reliability/game_process.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "devkit/child_process.h"
#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"

#ifndef CRAYONBOX_BINARY
#error "CRAYONBOX_BINARY must name the game binary"
#endif
#ifndef CRAYONBOX_LSAN_SUPPRESSIONS
#error "CRAYONBOX_LSAN_SUPPRESSIONS must name the leak suppression file"
#endif

namespace reliability {

namespace {

constexpr std::size_t kErrorsKept = 1 << 20;
// How long one wait for a child that was sent SIGKILL lasts before it is waited for again.
constexpr double kReapWaitSeconds = 60;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the child's environment gets on top of ours: sanitizer settings unless the person running
// the checks chose their own (stop at the first report, and make every report fail the run).
std::vector<std::pair<std::string, std::string>> environmentDefaults() {
    const std::pair<std::string, std::string> defaults[] = {
        {"ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86"},
        {"UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:exitcode=87"},
        {"LSAN_OPTIONS", "exitcode=88:suppressions=" + std::string(CRAYONBOX_LSAN_SUPPRESSIONS)},
        // Headless runs need no sound device; the dummy driver keeps them quiet and alike everywhere.
        {"SDL_AUDIODRIVER", "dummy"},
    };
    std::vector<std::pair<std::string, std::string>> env;
    for (const auto& [name, value] : defaults)
        if (!std::getenv(name.c_str())) env.emplace_back(name, value);
    return env;
}

}  // namespace

GameRunOptions GameRunOptions::in(const devkit::TempDir& work, const std::string& name) {
    GameRunOptions run;
    run.script = work.file(name + ".txt");
    run.dataDir = work.file("data");
    run.trace = work.file(name + ".jsonl");
    run.workDir = work.path();
    return run;
}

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
    devkit::ChildProcess::Setup setup;
    setup.args = {binary(), "--headless", "--script", options.script};
    if (!options.dataDir.empty()) setup.args.insert(setup.args.end(), {"--data-dir", options.dataDir});
    if (!options.trace.empty()) setup.args.insert(setup.args.end(), {"--trace", options.trace});
    if (!options.size.empty()) setup.args.insert(setup.args.end(), {"--size", options.size});
    if (!options.assetDir.empty()) setup.args.insert(setup.args.end(), {"--assets", options.assetDir});
    setup.env = environmentDefaults();
    // No locale unless the run gives one: the game speaks Chinese, whatever the machine's locale.
    setup.env.emplace_back("LC_ALL", "C");
    setup.env.insert(setup.env.end(), options.env.begin(), options.env.end());
    setup.stderrPath = options.errorsFile;
    if (setup.stderrPath.empty()) setup.stderrPath = (options.trace.empty() ? options.script : options.trace) + ".stderr";
    setup.workingDir = options.workDir;

    devkit::ChildProcess child;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!child.start(setup, error)) {
        outcome.errors = error;
        return outcome;
    }
    outcome.started = true;

    const bool killPlanned = options.killAfterSeconds >= 0;
    // The next moment to act on (seconds after the start): the planned kill, then the timeout.
    auto nextMoment = [&]() -> std::optional<double> {
        if (outcome.killedOnPurpose || outcome.timedOut) return std::nullopt;
        return killPlanned ? std::min(options.killAfterSeconds, options.timeoutSeconds) : options.timeoutSeconds;
    };
    std::optional<int> status;
    for (;;) {
        // The wait ends with the child or at the moment itself, so a kill lands when it was asked
        // for; once SIGKILL is sent there is only the end to wait for.
        const std::optional<double> moment = nextMoment();
        status = child.wait(moment ? std::max(0.0, *moment - secondsSince(start)) : kReapWaitSeconds);
        if (status) break;
        if (!moment) continue;
        const double elapsed = secondsSince(start);
        if (killPlanned && elapsed >= options.killAfterSeconds) outcome.killedOnPurpose = child.signal(SIGKILL);
        else if (elapsed >= options.timeoutSeconds) outcome.timedOut = child.signal(SIGKILL);
    }
    outcome.seconds = secondsSince(start);
    outcome.signal = child.endSignal();
    outcome.exitStatus = outcome.signal ? -1 : *status;
    std::string errors;
    if (readFile(setup.stderrPath, errors)) outcome.errors = errors.substr(0, kErrorsKept);
    return outcome;
}

}  // namespace reliability
