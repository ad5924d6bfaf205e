// Two games on one data directory at the same time, through the binary: both saving at once,
// saving and deleting at once, and one starting while the other is in the middle of a write
// (on a disk made slow, so that the write lasts). Neither game ever loses a picture it reported
// as saved, no picture is written twice, and there are never more than ten.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

#include "tests/reliability/game_process.h"
#include "tests/reliability/run_settings.h"
#include "tests/reliability/saving_script.h"
#include "tests/reliability/store_check.h"
#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"
#include "tests/reliability/trace_reader.h"

#ifndef CRAYONBOX_SLOW_DISK_LIBRARY
#error "CRAYONBOX_SLOW_DISK_LIBRARY must name the preloaded slow disk"
#endif

namespace reliability {
namespace {

// The store's cap.
constexpr int kMaxPictures = 10;

bool isPicture(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".jpg"; }

// One game's part in a run: its options and, afterwards, what it did.
struct Game {
    GameRunOptions run;
    GameOutcome outcome;
    TraceReader trace;
    std::string traceError;

    Game(const devkit::TempDir& work, const std::string& name, const std::string& data, const std::string& script)
        : run(GameRunOptions::in(work, name)) {
        run.dataDir = data;
        writeFile(run.script, script);
    }
    void slowDisk(int milliseconds) {
        run.env = {{"LD_PRELOAD", CRAYONBOX_SLOW_DISK_LIBRARY},
                   {"CRAYONBOX_SLOW_SYNC_MS", std::to_string(milliseconds)}};
    }
    void play() {
        outcome = GameProcess::run(run);
        if (!trace.read(run.trace, traceError)) traceError = "trace: " + traceError;
    }
    // What went wrong with the run itself (empty when it ran clean to its end).
    std::string failure() const {
        if (!outcome.clean()) return outcome.describe();
        return traceError;
    }
    std::vector<std::string> pictureEvents(const std::string& op, bool ok) const {
        std::vector<std::string> names;
        for (const TraceEntry& e : trace.entries())
            if (e.ev == "file" && e.op == op && e.ok == ok && isPicture(e.name)) names.push_back(e.name);
        return names;
    }
};

void playAtOnce(Game& a, Game& b) {
    std::thread other([&] { b.play(); });
    a.play();
    other.join();
}

// Pictures to start from: `count` real saves of the game.
void seedPictures(const devkit::TempDir& work, const std::string& data, int count) {
    if (count == 0) return;
    Game seed(work, "seed", data, SavingScript::doodleSaves(count - 1));  // and one from a colouring page
    seed.play();
    ASSERT_TRUE(seed.failure().empty()) << seed.failure();
    ASSERT_EQ(StoreInspector::inspect(data).goodPictures(), count);
}

// Across every run on one directory: a picture name written twice, or one that either game
// reported saved and is gone though neither removed it.
class PictureLedger {
public:
    void add(const Game& game, std::vector<std::string>& problems) {
        for (const std::string& name : game.pictureEvents("write", true)) {
            if (!written_.insert(name).second) problems.push_back(name + " was written twice");
        }
        for (const std::string& name : game.pictureEvents("remove", true)) removed_.insert(name);
    }
    void check(const StoreSnapshot& store, std::vector<std::string>& problems) const {
        for (const std::string& name : written_) {
            if (removed_.count(name)) continue;
            auto it = store.pictures.find(std::stoll(name));
            if (it == store.pictures.end()) problems.push_back(name + " was reported saved, and is gone");
            else if (!it->second.decodes) problems.push_back(name + " was reported saved, and does not decode");
        }
    }
    std::size_t written() const { return written_.size(); }

private:
    std::set<std::string> written_, removed_;
};

struct AtOnceCase {
    const char* name;
    int picturesBefore;
    int savesEach;  // from the doodle; the script saves once more from a colouring page
};

class TwoGames : public ::testing::TestWithParam<AtOnceCase> {};

// Both games save more than there is room for: together they fill the folder to exactly ten,
// every picture either reported is there, and the pictures from before are untouched.
TEST_P(TwoGames, SavingAtOnceFillsTheFolderToTenAndLosesNothingEitherReported) {
    const AtOnceCase& c = GetParam();
    const int rounds = int(RunSettings::pick("CRAYONBOX_TWO_GAMES_ROUNDS", 3, 40));
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        devkit::TempDir work("crayonbox-two-games");
        const std::string data = work.file("data");
        seedPictures(work, data, c.picturesBefore);
        const StoreSnapshot before = StoreInspector::inspect(data);
        Game a(work, "a", data, SavingScript::doodleSaves(c.savesEach));
        Game b(work, "b", data, SavingScript::doodleSaves(c.savesEach));
        // Every other round on a slow disk: each write then lasts long enough to overlap the other's.
        if (round % 2 == 1) {
            a.slowDisk(20);
            b.slowDisk(20);
        }
        playAtOnce(a, b);
        ASSERT_TRUE(a.failure().empty()) << a.failure();
        ASSERT_TRUE(b.failure().empty()) << b.failure();

        const StoreSnapshot after = StoreInspector::inspect(data);
        std::vector<std::string> problems;
        PictureLedger ledger;
        ledger.add(a, problems);
        ledger.add(b, problems);
        ledger.check(after, problems);
        for (const auto& [number, hash] : before.hashes())
            if (!after.pictures.count(number) || after.pictures.at(number).hash != hash)
                problems.push_back(std::to_string(number) + ".jpg from before changed or went");
        if (after.goodPictures() != kMaxPictures)
            problems.push_back(std::to_string(after.goodPictures()) + " pictures at the end, not " +
                               std::to_string(kMaxPictures));
        if (ledger.written() != std::size_t(kMaxPictures - c.picturesBefore))
            problems.push_back("the two reported " + std::to_string(ledger.written()) + " pictures saved, not " +
                               std::to_string(kMaxPictures - c.picturesBefore));
        for (const std::string& p : StoreInspector::problems(after)) problems.push_back(p);
        if (!problems.empty()) {
            work.keep();
            FAIL() << StoreInspector::describe(problems) << "\ndata and traces kept in " << work.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folder, TwoGames,
                         ::testing::Values(AtOnceCase{"Empty", 0, 7}, AtOnceCase{"NinePictures", 9, 3}),
                         [](const ::testing::TestParamInfo<AtOnceCase>& info) { return std::string(info.param.name); });

// Round after round, both games save, switch the music, choose backgrounds and delete in the
// gallery on the same folder at the same time.
TEST(TwoGames, SavingAndDeletingAtOnceLosesNothingEitherReported) {
    const int rounds = int(RunSettings::pick("CRAYONBOX_TWO_GAMES_ROUNDS", 3, 40));
    devkit::TempDir work("crayonbox-two-games-mixed");
    const std::string data = work.file("data");
    PictureLedger ledger;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        Game a(work, "a", data, SavingScript::text(2, 2));
        Game b(work, "b", data, SavingScript::text(2, 3));
        playAtOnce(a, b);
        ASSERT_TRUE(a.failure().empty()) << a.failure();
        ASSERT_TRUE(b.failure().empty()) << b.failure();
        std::vector<std::string> problems;
        ledger.add(a, problems);
        ledger.add(b, problems);
        const StoreSnapshot after = StoreInspector::inspect(data);
        ledger.check(after, problems);
        for (const std::string& p : StoreInspector::problems(after)) problems.push_back(p);
        if (!problems.empty()) {
            work.keep();
            FAIL() << StoreInspector::describe(problems) << "\ndata and traces kept in " << work.path();
        }
    }
    EXPECT_GT(ledger.written(), std::size_t(kMaxPictures)) << "too few saves to be worth the check";
}

// A game saving on a slow disk, and another one started again and again while it does: each
// start clears what killed games left, and must not take the first game's unfinished writes
// for such leftovers. The first game loses no write, and every file stays whole.
TEST(TwoGames, AGameStartingDuringAnothersSaveLosesNothingOfIt) {
    devkit::TempDir work("crayonbox-two-games-start");
    const std::string data = work.file("data");
    Game saving(work, "saving", data, SavingScript::text(int(RunSettings::pick("CRAYONBOX_TWO_GAMES_ROUNDS", 2, 20)), 2));
    saving.slowDisk(100);
    int starts = 0;
    std::string startFailure;
    std::atomic<bool> done{false};
    std::thread starter([&] {
        // Until the saving game has written its first file, then while it plays.
        while (!done && !std::ifstream(saving.run.trace)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (;;) {
            Game start(work, "start", data, "frames 1\n");
            start.play();
            ++starts;
            if (!start.failure().empty() && startFailure.empty()) startFailure = start.failure();
            if (done || starts >= 200) break;
        }
    });
    saving.play();
    done = true;
    starter.join();
    ASSERT_TRUE(saving.failure().empty()) << saving.failure();
    ASSERT_TRUE(startFailure.empty()) << startFailure;

    std::vector<std::string> problems;
    for (const TraceEntry& e : saving.trace.entries())
        if (e.ev == "file" && !e.ok) problems.push_back("the saving game's " + e.op + " of " + e.name + " failed");
    PictureLedger ledger;
    ledger.add(saving, problems);
    const StoreSnapshot after = StoreInspector::inspect(data);
    ledger.check(after, problems);
    if (!after.scorePresent || !after.score) problems.push_back("score.txt is missing or does not parse");
    if (!after.preferencesPresent || !after.preferencesParse) problems.push_back("preferences.txt is missing or does not parse");
    for (const std::string& p : StoreInspector::problems(after)) problems.push_back(p);
    if (!problems.empty()) {
        work.keep();
        FAIL() << StoreInspector::describe(problems) << "\nafter " << starts << " starts; data and traces kept in "
               << work.path();
    }
    EXPECT_GE(starts, 3) << "the other game hardly started while the first one saved";
    std::printf("two games: %d starts during %zu writes of the saving game\n", starts, saving.trace.writes(true).size());
}

}  // namespace
}  // namespace reliability
