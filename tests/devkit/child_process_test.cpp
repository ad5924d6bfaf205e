// Programs run as child processes: what they write lands apart on standard output and error, the
// exit status says how they ended (128 + the signal when one ended them, and which signal apart
// from an exit with the same number), a signal reaches only a running child, the environment and
// working directory given are theirs, a run past its time is killed, and the PATH look-up finds
// only files that can be run.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "devkit/temp_dir.h"

namespace {

using devkit::ChildProcess;
using devkit::RunResult;

ChildProcess::Setup program(std::vector<std::string> args) {
    ChildProcess::Setup setup;
    setup.args = std::move(args);
    return setup;
}

ChildProcess::Setup shell(const std::string& script) { return program({"sh", "-c", script}); }

// Starts a shell script that writes a line on descriptor 3 once it has set itself up (its traps),
// and returns when that line has come, so that a signal sent next finds the script ready.
testing::AssertionResult startWhenReady(ChildProcess& child, const std::string& script) {
    int fds[2];
    if (pipe(fds) != 0) return testing::AssertionFailure() << "no pipe";
    ChildProcess::Setup setup = shell(script);
    setup.keepFds = {{fds[1], 3}};
    std::string error;
    const bool started = child.start(setup, error);
    close(fds[1]);
    char buffer[8] = {};
    const bool ready = started && read(fds[0], buffer, sizeof buffer) > 0;
    close(fds[0]);
    if (!started) return testing::AssertionFailure() << error;
    if (!ready) return testing::AssertionFailure() << "the script ended before it was ready";
    return testing::AssertionSuccess();
}

TEST(ChildProcess, RunToEndKeepsBothOutputsAndTheExitStatus) {
    struct Case {
        const char* script;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"echo one; echo two >&2; exit 3", 3, "one\n", "two\n"},
        {"printf 'no newline'", 0, "no newline", ""},
        {"echo gone >&2; kill -TERM $$", 128 + SIGTERM, "", "gone\n"},
        {"kill -KILL $$", 128 + SIGKILL, "", ""},
        {"read line; echo \"[$line]\"", 0, "[]\n", ""},  // standard input is empty
    };
    for (const Case& c : cases) {
        const RunResult run = devkit::runToEnd(shell(c.script), 30);
        EXPECT_EQ(run.status, c.status) << c.script;
        EXPECT_EQ(run.out, c.out) << c.script;
        EXPECT_EQ(run.err, c.err) << c.script;
        EXPECT_GT(run.peakResidentKiB, 0) << c.script;
    }
}

// The peak memory is the child's own: a parent holding far more than the child does not show in
// it, and what the child itself took does.
TEST(ChildProcess, ThePeakMemoryIsTheChildsOwn) {
    constexpr std::size_t kParentBytes = 300u << 20;
    std::vector<char> held(kParentBytes, 1);  // written, so resident
    for (std::size_t i = 0; i < held.size(); i += 4096) held[i] = char(i);

    const RunResult small = devkit::runToEnd(shell("sleep 0.3"), 30);
    ASSERT_EQ(small.status, 0) << small.err;
    EXPECT_GT(small.peakResidentKiB, 0);
    EXPECT_LT(small.peakResidentKiB, 100 * 1024) << "the parent's memory counted as the child's";

    // The shell holds a 40 MB text for a moment, then rests before it ends.
    const RunResult large =
        devkit::runToEnd(shell("x=$(head -c 40000000 /dev/zero | tr '\\0' a); sleep 0.3; echo ${#x}"), 30);
    ASSERT_EQ(large.status, 0) << large.err;
    EXPECT_EQ(large.out, "40000000\n");
    EXPECT_GT(large.peakResidentKiB, 39000);
    EXPECT_LT(large.peakResidentKiB, 250 * 1024);
    EXPECT_EQ(held[4096], char(4096));
}

TEST(ChildProcess, TheChildGetsTheEnvironmentAndWorkingDirectoryAskedFor) {
    devkit::TempDir dir;
    ChildProcess::Setup setup = shell("printf '%s|%s|%s' \"$DEVKIT_PROBE\" \"$HOME\" \"$(pwd -P)\"");
    setup.env = {{"DEVKIT_PROBE", "set here"}, {"HOME", "/nowhere"}};
    setup.workingDir = dir.path();
    const RunResult run = devkit::runToEnd(setup, 30);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "set here|/nowhere|" + std::filesystem::canonical(dir.path()).string());

    // What is not given is inherited.
    ASSERT_EQ(setenv("DEVKIT_INHERITED", "from the parent", 1), 0);
    const RunResult inherited = devkit::runToEnd(shell("printf '%s' \"$DEVKIT_INHERITED\""), 30);
    unsetenv("DEVKIT_INHERITED");
    EXPECT_EQ(inherited.out, "from the parent");
}

TEST(ChildProcess, OutputGoesToTheFilesNamedAndDescriptorsAreHandedOn) {
    devkit::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ChildProcess::Setup setup = shell("echo to-out; echo to-err >&2; echo to-three >&3");
    setup.stdoutPath = dir.file("out.txt");
    setup.stderrPath = dir.file("err.txt");
    setup.keepFds = {{fds[1], 3}};
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(setup, error)) << error;
    close(fds[1]);
    EXPECT_EQ(child.wait(30), 0);
    char buffer[64] = {};
    const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "to-three\n");
    auto readAll = [](const std::string& path) {
        const RunResult cat = devkit::runToEnd(program({"cat", path}), 30);
        return cat.out;
    };
    EXPECT_EQ(readAll(dir.file("out.txt")), "to-out\n");
    EXPECT_EQ(readAll(dir.file("err.txt")), "to-err\n");
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy) {
    const RunResult missing = devkit::runToEnd(program({"devkit-no-such-program"}), 30);
    EXPECT_EQ(missing.status, -1);
    EXPECT_NE(missing.err.find("cannot start devkit-no-such-program"), std::string::npos) << missing.err;

    ChildProcess child;
    std::string error;
    EXPECT_FALSE(child.start({}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.wait(0), std::nullopt);
}

TEST(ChildProcess, ARunPastItsTimeIsKilledAndStopEndsAChild) {
    // Not a speed check: the child would sleep far longer than any wait here.
    const RunResult late = devkit::runToEnd(program({"sleep", "300"}), 0.2);
    EXPECT_EQ(late.status, -1);

    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(program({"sleep", "300"}), error)) << error;
    const pid_t pid = child.pid();
    EXPECT_TRUE(child.running());
    EXPECT_EQ(child.wait(0.05), std::nullopt);
    EXPECT_EQ(child.stop(), 128 + SIGTERM);
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.wait(0), 128 + SIGTERM);  // the end is remembered
    EXPECT_NE(kill(pid, 0), 0) << "the child was not reaped";

    // One that ignores SIGTERM is made to end after the grace time (once it says it ignores it).
    ASSERT_TRUE(startWhenReady(child, "trap '' TERM; echo ready >&3; exec sleep 300"));
    EXPECT_EQ(child.stop(0.2), 128 + SIGKILL);
}

TEST(ChildProcess, TheEndSignalTellsAKillFromAnExitWithTheSameNumber) {
    struct Case {
        const char* script;
        int status;
        int endSignal;
    };
    const Case cases[] = {
        {"exit 0", 0, 0},
        {"exit 137", 128 + SIGKILL, 0},
        {"kill -KILL $$", 128 + SIGKILL, SIGKILL},
        {"exit 143", 128 + SIGTERM, 0},
        {"kill -TERM $$", 128 + SIGTERM, SIGTERM},
    };
    ChildProcess child;  // one for all, so that each start also forgets how the last child ended
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(child.start(shell(c.script), error)) << error;
        EXPECT_EQ(child.wait(30), c.status) << c.script;
        EXPECT_EQ(child.endSignal(), c.endSignal) << c.script;
    }
}

TEST(ChildProcess, ASignalReachesOnlyARunningChild) {
    ChildProcess child;
    EXPECT_FALSE(child.signal(SIGKILL)) << "nothing was started";

    std::string error;
    ASSERT_TRUE(child.start(program({"sleep", "300"}), error)) << error;
    EXPECT_EQ(child.endSignal(), 0);
    EXPECT_TRUE(child.signal(SIGKILL));
    EXPECT_EQ(child.wait(30), 128 + SIGKILL);
    EXPECT_EQ(child.endSignal(), SIGKILL);
    EXPECT_FALSE(child.signal(SIGTERM)) << "the child has ended";
    EXPECT_EQ(child.endSignal(), SIGKILL);

    // A signal the child handles lets it go on; the end it then chooses is its own.
    ASSERT_TRUE(startWhenReady(child, "trap 'exit 5' USR1; echo ready >&3; while :; do sleep 0.01; done"));
    EXPECT_TRUE(child.signal(SIGUSR1));
    EXPECT_EQ(child.wait(30), 5);
    EXPECT_EQ(child.endSignal(), 0);
}

TEST(ChildProcess, ADestroyedChildProcessEndsItsChild) {
    pid_t pid = -1;
    {
        ChildProcess child;
        std::string error;
        ASSERT_TRUE(child.start(program({"sleep", "300"}), error)) << error;
        pid = child.pid();
    }
    EXPECT_NE(kill(pid, 0), 0) << "the child outlived its ChildProcess";
}

TEST(ChildProcess, ProgramInPathFindsOnlyFilesThatCanRun) {
    devkit::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir.file("a-directory"));
    const std::string runnable = dir.write("runnable", "#!/bin/sh\n");
    const std::string plain = dir.write("plain", "text\n");
    fs::permissions(runnable, fs::perms::owner_all);
    fs::permissions(dir.file("plain"), fs::perms::owner_read | fs::perms::owner_write);
    const std::string groupOnly = dir.write("group-only", "#!/bin/sh\n");
    fs::permissions(groupOnly, fs::perms::owner_read | fs::perms::group_exec);

    // PATH and the working directory are given back however the test ends.
    struct Restore {
        std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        fs::path here = fs::current_path();
        ~Restore() {
            setenv("PATH", path.c_str(), 1);
            fs::current_path(here);
        }
    } restore;
    ASSERT_EQ(setenv("PATH", ("/nonexistent::" + dir.path()).c_str(), 1), 0);
    struct Case {
        std::string name;
        bool found;
    };
    const Case cases[] = {
        {"runnable", true},       {"plain", false},   {"a-directory", false}, {"missing", false},
        {"", false},              {runnable, true},   {plain, false},         {dir.file("a-directory"), false},
        {"group-only", geteuid() == 0},  // root may run what anyone may; others only by their own bits
    };
    for (const Case& c : cases) EXPECT_EQ(devkit::programInPath(c.name), c.found) << "'" << c.name << "'";

    EXPECT_FALSE(devkit::programInPath("sh"));  // not in this PATH

    // An empty entry in PATH is the current directory.
    fs::current_path(dir.path());
    ASSERT_EQ(setenv("PATH", ":/nonexistent", 1), 0);
    EXPECT_TRUE(devkit::programInPath("runnable"));
    ASSERT_EQ(setenv("PATH", "/nonexistent", 1), 0);
    EXPECT_FALSE(devkit::programInPath("runnable"));
}

}  // namespace
