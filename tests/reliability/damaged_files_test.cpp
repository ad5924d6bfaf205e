// Each file the game keeps ("count.txt", "score.txt", "preferences.txt", a picture) replaced in
// turn by garbage, by an empty file, by 10 MB of data and by a directory. The game starts and
// plays every scene the script leads to, keeps every good picture, never saves over a damaged
// one, and repairs what it owns at its next write of it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "tests/reliability/game_process.h"
#include "tests/reliability/run_settings.h"
#include "tests/reliability/saving_script.h"
#include "tests/reliability/script_forecast.h"
#include "tests/reliability/store_check.h"
#include "devkit/temp_dir.h"
#include "tests/reliability/file_helpers.h"
#include "tests/reliability/trace_reader.h"

namespace reliability {
namespace {

enum class Damage { Garbage, Empty, TenMegabytes, Directory };

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Garbage: return "Garbage";
        case Damage::Empty: return "Empty";
        case Damage::TenMegabytes: return "TenMegabytes";
        case Damage::Directory: return "Directory";
    }
    return "?";
}

struct DamageCase {
    const char* file;
    Damage damage;
};

// Text files get what a parser finds hardest: a number far too long for any integer. Pictures
// get a JPEG start marker in front of noise, so a decoder takes them for a picture at first.
std::string damagedContent(const std::string& file, Damage damage) {
    std::mt19937 random(12345);
    switch (damage) {
        case Damage::Garbage: {
            std::string bytes = "\x7f""ELF 42abc -7\n\0\xff\xfe";
            for (int i = 0; i < 500; ++i) bytes += char(random() & 0xff);
            return bytes;
        }
        case Damage::Empty: return "";
        case Damage::TenMegabytes: {
            const bool picture = file.find(".jpg") != std::string::npos;
            std::string bytes(10 << 20, '7');
            if (picture) {
                for (char& c : bytes) c = char(random() & 0xff);
                bytes[0] = char(0xff);
                bytes[1] = char(0xd8);
                bytes[2] = char(0xff);
            }
            return bytes;
        }
        case Damage::Directory: return {};
    }
    return {};
}

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {
protected:
    // One healthy store for every case: four pictures, the counter, a background, the music choice.
    static void SetUpTestSuite() {
        seed_ = new devkit::TempDir("crayonbox-damaged-seed");
        writeFile(seed_->file("saving.txt"), SavingScript::text(1, 0));
        GameRunOptions run;
        run.script = seed_->file("saving.txt");
        run.dataDir = seed_->file("data");
        run.trace = seed_->file("trace.jsonl");
        run.workDir = seed_->path();
        seeded_ = GameProcess::run(run);
    }
    static void TearDownTestSuite() {
        delete seed_;
        seed_ = nullptr;
    }
    static devkit::TempDir* seed_;
    static GameOutcome seeded_;
};

devkit::TempDir* DamagedFiles::seed_ = nullptr;
GameOutcome DamagedFiles::seeded_;

TEST_P(DamagedFiles, GameStartsPlaysKeepsEveryGoodPictureAndRepairsWhatItOwns) {
    ASSERT_TRUE(seeded_.clean()) << seeded_.describe();
    const std::string file = GetParam().file;
    const Damage damage = GetParam().damage;
    devkit::TempDir work("crayonbox-damaged");
    const std::string data = work.file("data");
    ASSERT_TRUE(copyFiles(seed_->file("data"), data));
    const StoreSnapshot healthy = StoreInspector::inspect(data);
    ASSERT_EQ(healthy.goodPictures(), 4);
    ASSERT_TRUE(StoreInspector::problems(healthy).empty());

    const std::string path = data + "/" + file;
    ASSERT_EQ(::unlink(path.c_str()), 0);
    std::string damagedBytes;
    if (damage == Damage::Directory) {
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        ASSERT_TRUE(writeFile(path + "/inside", "a file inside, so that it is not an empty directory"));
    } else {
        damagedBytes = damagedContent(file, damage);
        ASSERT_TRUE(writeFile(path, damagedBytes));
    }
    const bool pictureDamaged = file.find(".jpg") != std::string::npos;
    const StoreSnapshot before = StoreInspector::inspect(data);

    // One round: the music switch, the doodle (a background, two saves), a colouring page (two
    // saves), the gallery (one deletion).
    const std::string script = SavingScript::text(1, 1);
    Forecast expected;
    std::string error;
    ASSERT_TRUE(ScriptForecast::of(script, before.goodPictures(), true,
                                   ScreenLayout::load(RunSettings::assetDir()), expected, error))
        << error;
    ASSERT_TRUE(writeFile(work.file("saving.txt"), script));
    GameRunOptions run;
    run.script = work.file("saving.txt");
    run.dataDir = data;
    run.trace = work.file("trace.jsonl");
    run.workDir = work.path();
    const GameOutcome outcome = GameProcess::run(run);
    ASSERT_TRUE(outcome.clean()) << outcome.describe();
    TraceReader trace;
    ASSERT_TRUE(trace.read(run.trace, error)) << error;
    EXPECT_EQ(trace.scenes(), expected.scenes) << "the game did not play on as the script leads";

    const StoreSnapshot after = StoreInspector::inspect(data);
    // The gallery's one deletion takes the first picture it lists.
    long long deleted = 0;
    for (const TraceEntry& e : trace.entries())
        if (e.ev == "file" && e.op == "remove" && e.ok) deleted = std::stoll(e.name);
    EXPECT_NE(deleted, 0) << "the deletion did not happen";
    // Every good picture is kept byte for byte; the new ones come above every picture there.
    for (const auto& [number, picture] : before.pictures) {
        if (!picture.decodes || number == deleted) continue;
        ASSERT_TRUE(after.pictures.count(number)) << number << ".jpg was lost";
        EXPECT_EQ(after.pictures.at(number).hash, picture.hash) << number << ".jpg changed";
    }
    int added = 0;
    for (const auto& [number, picture] : after.pictures) {
        if (before.pictures.count(number)) continue;
        ++added;
        EXPECT_GT(number, before.highestPicture()) << "a new picture took a number below an existing one";
        EXPECT_TRUE(picture.decodes) << number << ".jpg";
    }
    EXPECT_EQ(added, 4) << "every save should have worked";
    for (const auto& [number, picture] : after.pictures) EXPECT_TRUE(picture.decodes || number == 2);

    struct stat st {};
    const bool stillDirectory = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (pictureDamaged) {
        // Not the game's to mend: it was never saved by this number's save, so it stays as found,
        // never counted, listed or written over.
        std::string now;
        if (damage == Damage::Directory) EXPECT_TRUE(stillDirectory);
        else EXPECT_TRUE(readFile(path, now) && now == damagedBytes) << file << " was changed";
    } else if (damage == Damage::Directory) {
        // A directory in a file's place cannot be written over; the game lives without the file.
        EXPECT_TRUE(stillDirectory) << file << " was removed with what was in it";
    } else if (file == std::string("count.txt")) {
        ASSERT_TRUE(after.counter) << "count.txt was not repaired";
        EXPECT_GT(*after.counter, after.highestPicture());
    } else if (file == std::string("score.txt")) {
        EXPECT_EQ(after.score, 1) << "score.txt was not rewritten with the background chosen";
    } else if (file == std::string("preferences.txt")) {
        ASSERT_TRUE(after.preferencesParse) << "preferences.txt was not repaired";
        EXPECT_EQ(after.preferences, (std::map<std::string, long long>{{"isp", 1}}));
    }
    EXPECT_TRUE(after.hiddenFiles.empty()) << "a write left " << after.hiddenFiles.front();
}

std::vector<DamageCase> everyCase() {
    std::vector<DamageCase> cases;
    for (const char* file : {"count.txt", "score.txt", "preferences.txt", "2.jpg"})
        for (Damage d : {Damage::Garbage, Damage::Empty, Damage::TenMegabytes, Damage::Directory})
            cases.push_back({file, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedFiles, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             if (name == "2") name = "Picture";
                             return name + "_" + damageName(info.param.damage);
                         });

}  // namespace
}  // namespace reliability
