// Data directories the game cannot write to: a read-only one holding pictures, an empty
// read-only one (the first run), and ones that cannot be made at all. A child's pictures could
// never be kept there, so the game refuses them at the start, naming the folder, and leaves what
// is there exactly as it was; nothing crashes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct Played {
    GameOutcome outcome;
    TraceReader trace;
    Forecast expected;
};

// Two rounds of saving (and one deletion a round) on `dataDir`, which holds `pictures` and
// takes writes or not.
Played play(const devkit::TempDir& work, const std::string& dataDir, int pictures, bool writable) {
    Played p;
    const std::string script = SavingScript::text(2, 1);
    writeFile(work.file("saving.txt"), script);
    ::unlink(work.file("trace.jsonl").c_str());
    std::string error;
    EXPECT_TRUE(ScriptForecast::of(script, pictures, writable, ScreenLayout::load(RunSettings::assetDir()), p.expected, error))
        << error;
    GameRunOptions run;
    run.script = work.file("saving.txt");
    run.dataDir = dataDir;
    run.trace = work.file("trace.jsonl");
    run.workDir = work.path();
    run.errorsFile = work.file("stderr.txt");
    p.outcome = GameProcess::run(run);
    // A refused run stops before it opens its trace.
    if (::access(run.trace.c_str(), F_OK) == 0) {
        EXPECT_TRUE(p.trace.read(run.trace, error)) << error;
    }
    return p;
}

// Refused before it started: status 1, one message naming the folder, no scene, no file
// written or removed.
void expectRefused(const Played& p, const std::string& dataDir) {
    ASSERT_TRUE(p.outcome.started) << p.outcome.describe();
    EXPECT_EQ(p.outcome.exitStatus, 1) << p.outcome.describe();
    EXPECT_FALSE(p.outcome.timedOut);
    EXPECT_FALSE(p.outcome.sanitizerReport()) << p.outcome.errors;
    EXPECT_NE(p.outcome.errors.find(dataDir), std::string::npos) << "the folder is not named: " << p.outcome.errors;
    EXPECT_TRUE(p.trace.scenes().empty()) << "the game started anyway";
    for (const TraceEntry& e : p.trace.entries()) EXPECT_NE(e.ev, "file") << e.op << " " << e.name;
}

// A directory the game cannot write to: on a read-only tmpfs (root ignores permissions), or
// made read-only by its mode when not root.
class ReadOnlyDir {
public:
    ReadOnlyDir(const std::string& dir, std::string& why) : dir_(dir) {
        ::mkdir(dir.c_str(), 0755);
        if (::geteuid() != 0) return;
        disk_ = TmpfsMount::mount(dir, 8 << 20, why);
    }
    ~ReadOnlyDir() { ::chmod(dir_.c_str(), 0755); }
    bool usable() const { return ::geteuid() != 0 || disk_ != nullptr; }
    bool lock(std::string& why) {
        if (disk_) return disk_->setReadOnly(true, why);
        return ::chmod(dir_.c_str(), 0555) == 0;
    }

private:
    std::string dir_;
    std::unique_ptr<TmpfsMount> disk_;
};

TEST(UnwritableDataDir, ReadOnlyWithPicturesIsRefusedAndChangesNothing) {
    devkit::TempDir work("crayonbox-read-only");
    const std::string data = work.file("data");
    std::string why;
    ReadOnlyDir dir(data, why);
    if (!dir.usable()) GTEST_SKIP() << why;
    // Pictures, a counter, a background and a music choice, saved while it could still write.
    const Played seeding = play(work, data, 0, true);
    ASSERT_TRUE(seeding.outcome.clean()) << seeding.outcome.describe();
    const StoreSnapshot before = StoreInspector::inspect(data);
    ASSERT_GE(before.goodPictures(), 4);
    ASSERT_TRUE(dir.lock(why)) << why;

    const Played p = play(work, data, before.goodPictures(), false);
    expectRefused(p, data);
    const StoreSnapshot after = StoreInspector::inspect(data);
    EXPECT_EQ(after.hashes(), before.hashes());
    EXPECT_EQ(after.counter, before.counter);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.preferences, before.preferences);
}

TEST(UnwritableDataDir, ReadOnlyAndEmptyOnTheFirstRunIsRefused) {
    devkit::TempDir work("crayonbox-read-only-empty");
    const std::string data = work.file("data");
    std::string why;
    ReadOnlyDir dir(data, why);
    if (!dir.usable()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir.lock(why)) << why;
    expectRefused(play(work, data, 0, false), data);
    const StoreSnapshot after = StoreInspector::inspect(data);
    EXPECT_TRUE(after.pictures.empty());
    EXPECT_FALSE(after.counterPresent);
    EXPECT_FALSE(after.preferencesPresent);
}

// Paths that can never be a directory: below a regular file, or a regular file itself.
class CannotBeCreated : public ::testing::TestWithParam<const char*> {};

TEST_P(CannotBeCreated, IsRefusedAndTheFileInTheWayIsKept) {
    devkit::TempDir work("crayonbox-no-data-dir");
    const std::string file = work.file("a-file");
    ASSERT_TRUE(writeFile(file, "not a directory"));
    const Played p = play(work, work.file(GetParam()), 0, false);
    expectRefused(p, work.file(GetParam()));
    std::string content;
    ASSERT_TRUE(readFile(file, content));
    EXPECT_EQ(content, "not a directory");
}

INSTANTIATE_TEST_SUITE_P(UnwritableDataDir, CannotBeCreated,
                         ::testing::Values("a-file/data", "a-file/deeper/still", "a-file"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '/' || c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace reliability
