// The family's copies of saved pictures in a folder outside the game: named by the date and time
// of the save, never over a file there, kept when the game's picture is deleted, made past the
// cap of ten, and never a reason for a save to fail.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "devkit/temp_dir.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "store/picture_copies.h"
#include "store/saved_works_store.h"
#include "tests/store/picture_files.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using storetest::decode;
using storetest::exists;
using storetest::readFile;
using storetest::writeFile;
using storetest::writePicture;

// 2027-01-03 10:42:07 in UTC.
constexpr std::time_t kMorning = 1798972927;

// The copies' folder for as long as it lives, in UTC so that names are known in advance; none
// afterwards, as the game starts.
class CopiesTo {
public:
    explicit CopiesTo(const std::string& folder) {
        const char* tz = std::getenv("TZ");
        if (tz) oldTz_ = tz;
        hadTz_ = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        store::PictureCopies::instance().setFolder(folder);
    }
    ~CopiesTo() {
        store::PictureCopies::instance().setFolder("");
        if (hadTz_) ::setenv("TZ", oldTz_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string oldTz_;
    bool hadTz_ = false;
};

engine::Scene* greenScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({30, 180, 40, 255}, 1024, 576));
    return scene;
}

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename().string());
    return names;
}

// The names a copy taken between the two times may have.
bool namedWithin(const std::string& name, std::time_t from, std::time_t to) {
    for (std::time_t t = from; t <= to; ++t)
        if (name == store::PictureCopies::copyName(t, 1)) return true;
    return false;
}

TEST(PictureCopies, NamesAreTheLocalDateAndTimeAndTakeANumberWhenTaken) {
    CopiesTo utc("");
    EXPECT_EQ(store::PictureCopies::copyName(kMorning, 1), "2027-01-03 10.42.07.jpg");
    EXPECT_EQ(store::PictureCopies::copyName(kMorning, 2), "2027-01-03 10.42.07 (2).jpg");
    ::setenv("TZ", "UTC-9", 1);  // nine hours ahead
    ::tzset();
    EXPECT_EQ(store::PictureCopies::copyName(kMorning, 1), "2027-01-03 19.42.07.jpg");
}

TEST(PictureCopies, EverySaveIsCopiedAndTheCopyOutlivesTheGamesPicture) {
    testsupport::Harness h;
    devkit::TempDir home;
    const std::string folder = home.file("Pictures/Crayonbox/");  // made when first needed
    CopiesTo copies(folder);
    h.start(greenScene());

    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(store::savePicture(), 1);
    const std::time_t after = std::time(nullptr);
    h.frames(1);
    const std::set<std::string> names = filesIn(folder);
    ASSERT_EQ(names.size(), 1u);
    const std::string copy = *names.begin();
    EXPECT_TRUE(namedWithin(copy, before, after)) << copy;
    // The very picture the game keeps, byte for byte, and a picture of the scene.
    EXPECT_EQ(readFile(folder, copy), readFile(h.dataDir(), "1.jpg"));
    const engine::Image decoded = decode(folder, copy);
    ASSERT_EQ(decoded.width, 1024);
    ASSERT_EQ(decoded.height, 576);
    const std::uint8_t* p = decoded.pixels.data() + (300 * 1024 + 500) * 4;
    EXPECT_NEAR(p[0], 30, 6);
    EXPECT_NEAR(p[1], 180, 6);
    EXPECT_NEAR(p[2], 40, 6);

    ASSERT_TRUE(store::deletePicture(1));
    EXPECT_FALSE(exists(h.dataDir(), "1.jpg"));
    EXPECT_EQ(filesIn(folder), names) << "the family's copy stays when the game's picture goes";
    // Nothing of the copies counts as a picture of the game's.
    EXPECT_EQ(store::countPictures(), 0);
}

TEST(PictureCopies, ACopyNeverReplacesAFileOfTheSameName) {
    testsupport::Harness h;
    devkit::TempDir home;
    const std::string folder = home.file("copies/");
    CopiesTo copies(folder);
    fs::create_directories(folder);
    writeFile(folder, "2027-01-03 10.42.07.jpg", "a parent's own file");
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xD9};
    const store::PictureCopies& c = store::PictureCopies::instance();
    EXPECT_EQ(c.copy(jpeg, kMorning), folder + "2027-01-03 10.42.07 (2).jpg");
    EXPECT_EQ(c.copy(jpeg, kMorning), folder + "2027-01-03 10.42.07 (3).jpg");
    EXPECT_EQ(readFile(folder, "2027-01-03 10.42.07.jpg"), "a parent's own file");
    EXPECT_EQ(readFile(folder, "2027-01-03 10.42.07 (3).jpg"), std::string("\xFF\xD8\xFF\xD9"));
    EXPECT_EQ(filesIn(folder).size(), 3u) << "no temporary file is left behind";
}

TEST(PictureCopies, TheCapOfTenStopsTheGalleryButNotTheCopies) {
    testsupport::Harness h;
    for (int n = 1; n <= 10; ++n) writePicture(h.dataDir(), n);
    writeFile(h.dataDir(), "count.txt", "11");
    devkit::TempDir home;
    const std::string folder = home.file("copies/");
    CopiesTo copies(folder);
    h.start(greenScene());

    const store::SaveResult result = store::trySavePicture();
    h.frames(1);
    EXPECT_EQ(result.number, 0);
    EXPECT_TRUE(result.full) << "the child is still shown that the gallery is full";
    EXPECT_FALSE(exists(h.dataDir(), "11.jpg"));
    ASSERT_EQ(filesIn(folder).size(), 1u);
    EXPECT_EQ(decode(folder, *filesIn(folder).begin()).width, 1024);
}

TEST(PictureCopies, AFolderThatCannotBeMadeCostsTheSaveNothing) {
    testsupport::Harness h;
    devkit::TempDir home;
    writeFile(home.file(""), "not-a-folder", "x");
    CopiesTo copies(home.file("not-a-folder/Crayonbox/"));
    h.start(greenScene());
    EXPECT_EQ(store::savePicture(), 1);
    h.frames(1);
    EXPECT_FALSE(decode(h.dataDir(), "1.jpg").empty());
    EXPECT_EQ(readFile(home.file(""), "not-a-folder"), "x");
}

}  // namespace
