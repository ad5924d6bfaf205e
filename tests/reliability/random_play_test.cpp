// Random play through the real binary: a seeded stream of touches, drags, taps and keys across
// every scene, run in chunks (one launch of the game each) on one data directory that carries
// over. After every chunk the store must still keep its promises. A failure names the seed and
// the event number, and keeps the chunk's script and the data directory it started from.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>

#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"
#include "tests/reliability/game_process.h"
#include "tests/reliability/play_script_generator.h"
#include "tests/reliability/run_settings.h"
#include "tests/reliability/store_check.h"
#include "tests/reliability/trace_reader.h"

namespace reliability {
namespace {

struct Failure {
    std::string text;
};

// Pictures that were there before a run are still there, byte for byte, unless the run removed
// them; every picture new after the run was written by it.
std::vector<std::string> pictureChanges(const StoreSnapshot& before, const StoreSnapshot& after,
                                        const TraceReader& trace) {
    // File names taken from the operations the trace reports as successful. Any operation other
    // than "remove" counts as a write, and failed ones are ignored.
    std::set<std::string> removed, written;
    for (const TraceEntry& e : trace.entries())
        if (e.ev == "file" && e.ok) (e.op == "remove" ? removed : written).insert(e.name);
    std::vector<std::string> out;
    // With pictures 1 and 2 before, a run that removes 2 and writes 3 reports nothing. If it
    // removes 2 and then writes 2 again, that is reported below as written over.
    for (const auto& [number, picture] : before.pictures) {
        const std::string name = std::to_string(number) + ".jpg";
        auto now = after.pictures.find(number);
        if (now == after.pictures.end()) {
            if (!removed.count(name)) out.push_back(name + " disappeared without being deleted");
        } else if (now->second.hash != picture.hash) {
            out.push_back(name + " changed");
        }
        // Checked apart from the hash, so a rewrite with identical bytes is reported too. A number
        // in use before the run must not be written during it.
        if (written.count(name)) out.push_back(name + " was written over");
    }
    // The reverse check: a new number needs a successful write in the trace to account for it.
    for (const auto& [number, picture] : after.pictures)
        if (!before.pictures.count(number) && !written.count(std::to_string(number) + ".jpg"))
            out.push_back(std::to_string(number) + ".jpg appeared without being written");
    return out;
}

TEST(RandomPlay, EverySceneTakesRandomTouchesAndKeysAndTheStoreStaysWhole) {
    const bool longRun = RunSettings::longRun();
    const std::uint64_t defaultSeed =
        longRun ? std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) : 20240611;
    const std::uint64_t seed = std::uint64_t(RunSettings::number("CRAYONBOX_RANDOM_PLAY_SEED", std::int64_t(defaultSeed)));
    const std::int64_t totalEvents = RunSettings::pick("CRAYONBOX_RANDOM_PLAY_EVENTS", 2500, 200000);
    const int chunkEvents = int(RunSettings::pick("CRAYONBOX_RANDOM_PLAY_CHUNK", 900, 2500));
    // One screen for every run when asked for; else the default, with every third run on another.
    std::string sizeError;
    const std::string fixedScreen = RunSettings::screenSize("CRAYONBOX_RANDOM_PLAY_SIZE", sizeError);
    ASSERT_TRUE(sizeError.empty()) << sizeError;
    std::printf("random play: seed %llu, %lld events, %d a run%s%s\n", (unsigned long long)seed,
                (long long)totalEvents, chunkEvents, fixedScreen.empty() ? "" : (", on a " + fixedScreen + " screen").c_str(),
                GameProcess::sanitized() ? ", sanitizers on" : "");

    devkit::TempDir work("crayonbox-random-play");
    const std::string data = work.file("data");
    PlayScriptGenerator generator(seed, ScreenLayout::load(RunSettings::assetDir()));
    std::set<std::string> scenesSeen;
    std::int64_t done = 0;
    int chunks = 0, agreeing = 0;
    std::uint64_t frames = 0;
    std::string firstDisagreement;
    std::string screen;  // the run's --size, when not the default

    auto fail = [&](const std::string& what, const PlayChunk& chunk, std::uint64_t lastFrame) {
        work.keep();
        std::ostringstream out;
        out << what << "\nseed " << seed << ", run " << chunks << (screen.empty() ? "" : " on a " + screen + " screen")
            << " (events " << done + 1 << " to "
            << done + std::int64_t(chunk.events.size()) << ")";
        if (const PlayChunk::Event* e = chunk.lastEventBefore(lastFrame + 1))
            out << "; the last event delivered before it: event " << done + (e - chunk.events.data()) + 1 << ", line "
                << e->line << ": " << e->command;
        out << "\nreplay all of it: CRAYONBOX_RANDOM_PLAY_SEED=" << seed
            << " CRAYONBOX_RANDOM_PLAY_EVENTS=" << done + std::int64_t(chunk.events.size())
            << " CRAYONBOX_RANDOM_PLAY_CHUNK=" << chunkEvents
            << (fixedScreen.empty() ? "" : " CRAYONBOX_RANDOM_PLAY_SIZE=" + fixedScreen)
            << " reliability_tests --gtest_filter=RandomPlay.*"
            << "\nor just this run: cp -r " << work.file("before") << " /tmp/d && " << GameProcess::binary()
            << " --headless --script " << work.file("run.txt") << " --data-dir /tmp/d --trace -"
            << (screen.empty() ? "" : " --size " + screen);
        return out.str();
    };

    while (done < totalEvents) {
        devkit::removeTree(work.file("before"));
        ASSERT_TRUE(copyFiles(data, work.file("before")) || chunks == 0);
        const StoreSnapshot before = StoreInspector::inspect(data);
        const int events = int(std::min<std::int64_t>(chunkEvents, totalEvents - done));
        const PlayChunk chunk = generator.next(events, before.goodPictures());
        ASSERT_TRUE(writeFile(work.file("run.txt"), chunk.script));

        GameRunOptions run;
        run.script = work.file("run.txt");
        run.dataDir = data;
        run.trace = work.file("trace.jsonl");
        run.workDir = work.path();
        // Every third run on another screen, stretched as on a device, unless one was asked for.
        static const char* const kSizes[] = {"800x480", "1280x720", "1366x768", "683x384"};
        screen = !fixedScreen.empty() ? fixedScreen : chunks % 3 == 2 ? kSizes[(chunks / 3) % 4] : "";
        run.size = screen;
        const GameOutcome outcome = GameProcess::run(run);
        TraceReader trace;
        std::string error;
        const bool traced = trace.read(run.trace, error);
        if (!outcome.clean()) FAIL() << fail(outcome.describe(), chunk, traced ? trace.lastFrame() : 0);
        if (!traced) FAIL() << fail(error, chunk, 0);

        const StoreSnapshot after = StoreInspector::inspect(data);
        std::vector<std::string> problems = StoreInspector::problems(after);
        for (const std::string& p : pictureChanges(before, after, trace)) problems.push_back(p);
        if (!problems.empty())
            FAIL() << fail("the store broke its promises:" + StoreInspector::describe(problems), chunk, trace.lastFrame());

        const std::vector<std::string> scenes = trace.scenes();
        scenesSeen.insert(scenes.begin(), scenes.end());
        if (scenes == chunk.scenes) ++agreeing;
        else if (firstDisagreement.empty()) {
            // Kept on request: where the game went another way than the generator foresaw.
            if (RunSettings::number("CRAYONBOX_RANDOM_PLAY_KEEP_DIFFERENCE", 0)) {
                const std::string kept = work.file("first-difference");
                copyFiles(work.file("before"), kept + "/before");
                copyFiles(work.path(), kept);
                work.keep();
                std::printf("random play: the first difference is kept in %s\n", kept.c_str());
            }
            std::size_t i = 0;
            while (i < scenes.size() && i < chunk.scenes.size() && scenes[i] == chunk.scenes[i]) ++i;
            firstDisagreement = "run " + std::to_string(chunks) + ", scene change " + std::to_string(i) + ": game " +
                                (i < scenes.size() ? scenes[i] : "-") + ", generator " +
                                (i < chunk.scenes.size() ? chunk.scenes[i] : "-");
        }
        frames += trace.lastFrame();
        done += std::int64_t(chunk.events.size());
        ++chunks;
        if (longRun && chunks % 10 == 0) {
            std::printf("random play: %lld events, %d runs, %zu scenes seen\n", (long long)done, chunks, scenesSeen.size());
            std::fflush(stdout);
        }
        if (chunk.events.empty()) break;
    }

    std::printf("random play: %lld events in %d runs, %llu frames (%.1f simulated minutes); the generator "
                "foresaw every scene change in %d of them%s%s\n",
                (long long)done, chunks, (unsigned long long)frames, double(frames) / 3600, agreeing,
                firstDisagreement.empty() ? "" : "; first difference: ", firstDisagreement.c_str());
    // Random play that never reaches a scene proves nothing about it.
    for (const char* scene : {"HelloWorld", "Cselect", "Help", "Ctuya", "Ctianse", "Cdongwu", "Czhiwu", "Chaiyang",
                              "Cbaocun", "Cbaocunci"})
        EXPECT_TRUE(scenesSeen.count(scene)) << scene << " was never reached (seed " << seed << ")";
}

}  // namespace
}  // namespace reliability
