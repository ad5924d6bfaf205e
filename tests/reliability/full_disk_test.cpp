// The data directory on a small tmpfs that fills up. Saves then fail without a crash and without
// a word to the player, the game plays on through every scene, no picture already there is lost
// or damaged, the counter never leads a later save onto an existing picture, and once there is
// room again saving works as before.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/reliability/game_process.h"
#include "tests/reliability/run_settings.h"
#include "tests/reliability/saving_script.h"
#include "tests/reliability/script_forecast.h"
#include "tests/reliability/store_check.h"
#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"
#include "tests/reliability/tmpfs_mount.h"
#include "tests/reliability/trace_reader.h"

namespace reliability {
namespace {

constexpr std::size_t kDiskBytes = 4 << 20;

// Fills the file system until only about `room` bytes are left (tmpfs counts whole pages).
bool fillUpTo(const TmpfsMount& disk, std::size_t room, const std::string& filler) {
    const std::size_t free = disk.freeBytes();
    if (free <= room) return true;
    if (!writeFile(filler, std::string(free - room, 'x'))) return false;
    return disk.freeBytes() <= room + 4096;
}

struct FullDiskCase {
    const char* name;
    std::size_t room;  // bytes left free while the game plays
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, SavesFailQuietlyNothingIsLostAndSavingWorksAgainOnceThereIsRoom) {
    devkit::TempDir work("crayonbox-full-disk");
    const std::string data = work.file("data");
    ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
    std::string why;
    std::unique_ptr<TmpfsMount> disk = TmpfsMount::mount(data, kDiskBytes, why);
    if (!disk) GTEST_SKIP() << why;
    const ScreenLayout layout = ScreenLayout::load(RunSettings::assetDir());

    GameRunOptions run;
    run.script = work.file("saving.txt");
    run.dataDir = data;
    run.trace = work.file("trace.jsonl");
    run.workDir = work.path();
    run.errorsFile = work.file("stderr.txt");

    // Pictures to lose: one round saves four while the disk has room.
    ASSERT_TRUE(writeFile(run.script, SavingScript::text(1, 0)));
    GameOutcome outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    const StoreSnapshot seeded = StoreInspector::inspect(data);
    ASSERT_EQ(seeded.goodPictures(), 4) << StoreInspector::describe(StoreInspector::problems(seeded));

    // Then the disk fills, and the game plays two more rounds, saving in vain.
    const std::string filler = data + "/filler.bin";
    ASSERT_TRUE(fillUpTo(*disk, GetParam().room, filler)) << "free: " << disk->freeBytes();
    const std::string script = SavingScript::text(2, 0);
    ASSERT_TRUE(writeFile(run.script, script));
    Forecast expected;
    std::string error;
    ASSERT_TRUE(ScriptForecast::of(script, seeded.goodPictures(), false, layout, expected, error)) << error;
    outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    TraceReader trace;
    ASSERT_TRUE(trace.read(run.trace, error)) << error;
    // It played on: every scene the script leads to came, in order, and nothing else.
    EXPECT_EQ(trace.scenes(), expected.scenes);
    EXPECT_FALSE(trace.ended());
    std::size_t failedPictures = 0;
    for (const std::string& name : trace.writes(false)) failedPictures += name.find(".jpg") != std::string::npos;
    const StoreSnapshot full = StoreInspector::inspect(data);
    if (GetParam().room == 0) {
        EXPECT_GE(failedPictures, 4u) << "with no room at all, every save should have failed";
        EXPECT_EQ(full.goodPictures(), seeded.goodPictures());
    }
    // Every picture from before is there, byte for byte; whatever is there decodes.
    for (const auto& [number, hash] : seeded.hashes()) {
        ASSERT_TRUE(full.pictures.count(number)) << number << ".jpg was lost";
        EXPECT_EQ(full.pictures.at(number).hash, hash) << number << ".jpg changed";
    }
    for (const auto& [number, picture] : full.pictures) EXPECT_TRUE(picture.decodes) << number << ".jpg is damaged";
    EXPECT_TRUE(full.hiddenFiles.empty()) << "a failed write left " << full.hiddenFiles.front();

    // Room again: saving works, each new picture under a number above every picture there.
    ASSERT_EQ(::unlink(filler.c_str()), 0);
    ASSERT_TRUE(writeFile(run.script, SavingScript::text(1, 0)));
    outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    const StoreSnapshot roomy = StoreInspector::inspect(data);
    EXPECT_TRUE(StoreInspector::problems(roomy).empty()) << StoreInspector::describe(StoreInspector::problems(roomy));
    EXPECT_EQ(roomy.goodPictures(), std::min(10, full.goodPictures() + 4));
    for (const auto& [number, picture] : full.pictures) {
        ASSERT_TRUE(roomy.pictures.count(number)) << number << ".jpg was lost once there was room";
        EXPECT_EQ(roomy.pictures.at(number).hash, picture.hash) << number << ".jpg was written over";
    }
    for (const auto& [number, picture] : roomy.pictures) {
        if (full.pictures.count(number)) continue;
        EXPECT_GT(number, full.highestPicture()) << "a new picture took a number below an existing one";
    }
}

INSTANTIATE_TEST_SUITE_P(Room, FullDisk,
                         ::testing::Values(FullDiskCase{"NoRoomAtAll", 0}, FullDiskCase{"RoomForSmallFilesOnly", 16 << 10},
                                           FullDiskCase{"RoomForHalfAPicture", 96 << 10},
                                           FullDiskCase{"RoomForOnePicture", 260 << 10}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reliability
