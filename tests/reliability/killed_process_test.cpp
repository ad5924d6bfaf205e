// The game killed with SIGKILL at a random moment while it saves again and again, on one data
// directory, over and over. After every kill each picture decodes, the small files parse, and
// no picture whose write had finished (the trace says so once the file is in place) is missing
// or changed; a picture once there changes only by a deletion the trace shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "tests/reliability/game_process.h"
#include "tests/reliability/run_settings.h"
#include "tests/reliability/saving_script.h"
#include "tests/reliability/store_check.h"
#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"
#include "tests/reliability/trace_reader.h"

namespace reliability {
namespace {

// What a kill may not break: every file the game owns is whole.
std::vector<std::string> brokenFiles(const StoreSnapshot& s) {
    std::vector<std::string> out;
    for (const auto& [number, picture] : s.pictures)
        if (!picture.decodes) out.push_back(std::to_string(number) + ".jpg does not decode (" +
                                            std::to_string(picture.size) + " bytes)");
    if (!s.counterPresent || !s.counter) out.push_back("count.txt is missing or does not parse");
    if (!s.scorePresent || !s.score) out.push_back("score.txt is missing or does not parse");
    if (!s.preferencesPresent || !s.preferencesParse) out.push_back("preferences.txt is missing or does not parse");
    return out;
}

TEST(KilledProcess, SigkillWhileSavingLosesNoFinishedPictureAndLeavesEveryFileWhole) {
    const int kills = int(RunSettings::pick("CRAYONBOX_KILLS", 6, 200));
    const std::uint64_t seed = std::uint64_t(RunSettings::number("CRAYONBOX_KILL_SEED", 99));
    devkit::TempDir work("crayonbox-killed");
    const std::string data = work.file("data");
    ASSERT_TRUE(writeFile(work.file("saving.txt"), SavingScript::text(6)));

    GameRunOptions run;
    run.script = work.file("saving.txt");
    run.dataDir = data;
    run.trace = work.file("trace.jsonl");
    run.workDir = work.path();

    // A whole run first: how long one takes, and a store with every file in it.
    const GameOutcome whole = GameProcess::run(run);
    ASSERT_TRUE(whole.clean()) << whole.describe();
    TraceReader trace;
    std::string error;
    ASSERT_TRUE(trace.read(run.trace, error)) << error;
    ASSERT_GE(trace.writes(true).size(), 20u) << "the saving script saved too little to be worth killing";
    StoreSnapshot last = StoreInspector::inspect(data);
    ASSERT_TRUE(brokenFiles(last).empty()) << StoreInspector::describe(brokenFiles(last));
    std::set<std::string> writtenEver;
    for (const std::string& name : trace.writes(true)) writtenEver.insert(name);

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> moment(0.02, 0.98);
    int killedMidRun = 0;
    std::size_t writesBeforeKills = 0;
    // How long a whole run takes now: the first one may have shared the machine with other tests
    // that have finished since, so a run that ends before its kill sets the length anew.
    double runSeconds = whole.seconds;
    for (int k = 0; k < kills; ++k) {
        const StoreSnapshot before = last;
        run.killAfterSeconds = moment(random) * runSeconds;
        const GameOutcome outcome = GameProcess::run(run);
        if (!outcome.killedOnPurpose && outcome.clean()) runSeconds = outcome.seconds;
        const std::string where = "kill " + std::to_string(k + 1) + " of " + std::to_string(kills) + " (seed " +
                                  std::to_string(seed) + ", " + std::to_string(run.killAfterSeconds) + " s in)";
        if (outcome.sanitizerReport() || (!outcome.killedOnPurpose && !outcome.clean())) {
            work.keep();
            FAIL() << where << ": " << outcome.describe() << "\ndata kept in " << data;
        }
        killedMidRun += outcome.killedOnPurpose ? 1 : 0;
        ASSERT_TRUE(trace.read(run.trace, error)) << where << ": " << error;

        const StoreSnapshot after = StoreInspector::inspect(data);
        std::vector<std::string> problems = brokenFiles(after);
        // Every picture this run finished writing is there, unless this run deleted it after.
        std::map<std::string, bool> present;
        for (const TraceEntry& e : trace.entries()) {
            if (e.ev != "file" || !e.ok || e.name.size() < 5 || e.name.substr(e.name.size() - 4) != ".jpg") continue;
            if (e.op == "write") {
                if (writtenEver.count(e.name)) problems.push_back(e.name + " was written a second time");
                writtenEver.insert(e.name);
                ++writesBeforeKills;
            }
            present[e.name] = e.op == "write";
        }
        // A kill in the viewer can land between the removal of the picture shown and the trace's
        // line for it: then one picture may be gone that the trace never saw deleted.
        const auto lastScene = std::find_if(trace.entries().rbegin(), trace.entries().rend(),
                                            [](const TraceEntry& e) { return e.ev == "scene"; });
        int untracedDeletions = outcome.killedOnPurpose && lastScene != trace.entries().rend() &&
                                        lastScene->name == "Cbaocunci" &&
                                        std::none_of(trace.entries().rbegin(), lastScene,
                                                     [](const TraceEntry& e) { return e.op == "remove"; })
                                    ? 1
                                    : 0;
        auto goneUntraced = [&]() { return untracedDeletions-- > 0; };
        for (const auto& [name, there] : present) {
            const long long number = std::stoll(name);
            if (there && !after.pictures.count(number) && !goneUntraced())
                problems.push_back(name + " was saved, and is gone");
            if (!there && after.pictures.count(number)) problems.push_back(name + " was deleted, and is back");
        }
        // Pictures from before this run are unchanged unless this run deleted them.
        for (const auto& [number, picture] : before.pictures) {
            const std::string name = std::to_string(number) + ".jpg";
            auto now = after.pictures.find(number);
            if (now == after.pictures.end() && !(present.count(name) && !present[name]) && !goneUntraced())
                problems.push_back(name + " disappeared");
            else if (now != after.pictures.end() && now->second.hash != picture.hash)
                problems.push_back(name + " changed");
        }
        if (!problems.empty()) {
            work.keep();
            FAIL() << where << ":" << StoreInspector::describe(problems) << "\ndata and trace kept in " << work.path();
        }
        last = after;
    }
    const StoreSnapshot end = StoreInspector::inspect(data);
    std::printf("killed process: %d kills (%d while running), %zu pictures written between them, %zu "
                "temporary files left behind\n",
                kills, killedMidRun, writesBeforeKills, end.hiddenFiles.size());
    EXPECT_GT(killedMidRun, kills / 2) << "most kills should land while the game runs";

    // The game starts again on what the kills left and saves as ever: the next picture takes a
    // new number, above every picture there.
    run.killAfterSeconds = -1;
    const GameOutcome again = GameProcess::run(run);
    ASSERT_TRUE(again.clean()) << again.describe();
    const StoreSnapshot final = StoreInspector::inspect(data);
    EXPECT_TRUE(StoreInspector::problems(final).empty()) << StoreInspector::describe(StoreInspector::problems(final));
}

}  // namespace
}  // namespace reliability

namespace reliability {
namespace {

// A kill between a temporary file's creation and its rename leaves the temporary behind, hidden
// from the store: up to a whole picture's size each time. The next launch clears such leftovers
// away, and only those: nothing else in the directory is touched.
TEST(KilledProcess, TheNextLaunchClearsAwayWhatAnInterruptedWriteLeft) {
    devkit::TempDir work("crayonbox-leftovers");
    const GameRunOptions run = GameRunOptions::in(work, "saving");
    const std::string data = run.dataDir;
    ASSERT_TRUE(writeFile(run.script, SavingScript::text(1, 0)));
    GameOutcome outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    const StoreSnapshot before = StoreInspector::inspect(data);

    // What kills left: the temporaries of a picture and of the counter, named as the game names them.
    ASSERT_TRUE(writeFile(data + "/.crayonbox-write-5.jpg.Xy12Zq", std::string(70000, '\xff')));
    ASSERT_TRUE(writeFile(data + "/.crayonbox-write-count.txt.Ab3dEf", "9"));
    // Hidden files of the person whose folder it is, some named as if they were temporaries.
    const std::vector<std::string> theirs = {".bashrc.backup", ".not-the-games", ".notes.txt.old123", ".x.ABCDEF"};
    for (const std::string& name : theirs) ASSERT_TRUE(writeFile(data + "/" + name, "someone else's"));
    ASSERT_TRUE(writeFile(run.script, "tap 500 258\nframes 2\n"));
    outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();

    const StoreSnapshot after = StoreInspector::inspect(data);
    EXPECT_EQ(after.hiddenFiles, theirs) << "what an interrupted write left is still there (or more went)";
    EXPECT_EQ(after.hashes(), before.hashes());
}

}  // namespace
}  // namespace reliability

namespace reliability {
namespace {

// A kill right after a picture was written, before the counter moved past it, leaves the counter
// at that picture's number. The next start puts it above every picture at once, before any
// scene that uses the pictures is opened; a start with no picture writes no counter.
TEST(KilledProcess, TheNextLaunchRepairsACounterLeftAtAPicture) {
    devkit::TempDir work("crayonbox-counter-repair");
    const GameRunOptions run = GameRunOptions::in(work);
    const std::string data = run.dataDir;
    // The title alone: no scene of the store is built.
    ASSERT_TRUE(writeFile(run.script, "frames 2\n"));
    GameOutcome outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    EXPECT_FALSE(StoreInspector::inspect(data).counterPresent) << "a start with no picture wrote a counter";

    ASSERT_TRUE(writeFile(run.script, SavingScript::text(1, 0)));
    outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    const StoreSnapshot saved = StoreInspector::inspect(data);
    ASSERT_GE(saved.highestPicture(), 1);
    ASSERT_TRUE(writeFile(data + "/count.txt", std::to_string(saved.highestPicture())));

    ASSERT_TRUE(writeFile(run.script, "frames 2\n"));
    outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    const StoreSnapshot after = StoreInspector::inspect(data);
    EXPECT_EQ(after.counter, saved.highestPicture() + 1);
    EXPECT_EQ(after.hashes(), saved.hashes());
}

}  // namespace
}  // namespace reliability
