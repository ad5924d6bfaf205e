// Every seed and every input a fuzzer once broke the game with, kept in the repository, run
// through the same entries as the fuzzers, in every build (gcc too). Each input runs in a child
// process with a time limit, so that a crash, a broken promise (an abort) or a hang is reported
// by its file name and the other inputs still run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <thread>
#include <vector>

#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/fuzz_targets.h"

#ifndef CRAYONBOX_FUZZ_CASES
#error "CRAYONBOX_FUZZ_CASES must name the folder with corpus/ and regressions/"
#endif

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

// Far more than any input needs, even under the sanitizers: an input that takes longer is too
// slow to open (the fuzzers' own limit is the same).
constexpr double kSecondsAnInput = 10;

struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target kTargets[] = {{"replay_script", replayScript},
                           {"count_file", countFile},
                           {"score_file", scoreFile},
                           {"preferences_file", preferencesFile},
                           {"picture_crop", pictureCrop}};

// What became of one input: empty when it kept every promise in time.
std::string runAlone(const Target& target, const std::vector<char>& bytes) {
    // Made here, so that every child uses (and this process removes at its end) the one directory.
    FuzzSandbox::instance();
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot fork";
    if (pid == 0) {
        target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ::_exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kSecondsAnInput) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return "did not finish within " + std::to_string(int(kSecondsAnInput)) + " s: it hangs or is far too slow";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSIGNALED(status)) return std::string("died of ") + strsignal(WTERMSIG(status)) + " (see its report above)";
    if (WEXITSTATUS(status) != 0) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

class FuzzCases : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCases, EverySeedAndRegressionInputKeepsThePromises) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(CRAYONBOX_FUZZ_CASES) / kind / GetParam().name;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no seeds for " << GetParam().name;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string outcome = runAlone(GetParam(), bytes);
        EXPECT_TRUE(outcome.empty()) << fs::relative(file, CRAYONBOX_FUZZ_CASES).string() << " " << outcome;
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzCases, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fuzzing
