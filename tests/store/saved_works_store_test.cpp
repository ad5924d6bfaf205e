// The saved-works store on a real temporary data directory: the counter and its repairs, saving
// without ever replacing a picture, the cap of ten, listing from the directory, crops and deletes.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/layer.h"
#include "engine/loadable_image_files.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "store/saved_works_store.h"
#include "tests/store/picture_files.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using storetest::colourOf;
using storetest::decode;
using storetest::exists;
using storetest::readFile;
using storetest::writeFile;
using storetest::writePicture;

// A scene of solid colours whose saved picture is easy to check: red lower half, blue upper
// half, and a green block in the top-left corner. The edges lie on the JPEG's 16-pixel blocks.
engine::Scene* colourBlockScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    auto* lower = engine::ColorLayer::create({220, 20, 20, 255}, 1024, 288);
    auto* upper = engine::ColorLayer::create({20, 20, 220, 255}, 1024, 288);
    upper->setPosition(0, 288);
    auto* corner = engine::ColorLayer::create({20, 200, 20, 255}, 256, 128);
    corner->setPosition(0, 448);
    layer->addChild(lower, 0);
    layer->addChild(upper, 0);
    layer->addChild(corner, 1);
    scene->addChild(layer);
    return scene;
}

engine::Color4B expectedSceneColour(int x, int y) {
    if (x < 256 && y < 128) return {20, 200, 20, 255};
    return y < 288 ? engine::Color4B{20, 20, 220, 255} : engine::Color4B{220, 20, 20, 255};
}

std::vector<int> listedNumbers() {
    std::vector<int> numbers;
    for (const auto& [n, sprite] : store::listPictures(store::kThumbnailCrop)) {
        EXPECT_NE(sprite, nullptr);
        numbers.push_back(n);
    }
    return numbers;
}

// The bytes of every picture file given, to prove later that none was touched.
std::map<int, std::string> snapshot(const std::string& dir, const std::vector<int>& numbers) {
    std::map<int, std::string> files;
    for (int n : numbers) files[n] = readFile(dir, store::pictureName(n)).value_or("");
    return files;
}

void expectUntouched(const std::string& dir, const std::map<int, std::string>& before) {
    for (const auto& [n, bytes] : before)
        EXPECT_EQ(readFile(dir, store::pictureName(n)), bytes) << "picture " << n << " was changed or lost";
}

std::optional<std::string> counterText(const testsupport::Harness& h) { return readFile(h.dataDir(), "count.txt"); }

// File permissions do not stop root, and CI runs as root: while one of these lives, a root
// process acts as "nobody", which is given the data directory, so that a mode the test sets
// binds the store as it binds a child's game. Root comes back at the end of the scope (every
// thread alike: glibc changes the ids of the whole process).
class ActingWithoutRoot {
public:
    explicit ActingWithoutRoot(const std::string& dir) {
        if (geteuid() != 0) return;
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        std::error_code ignored;
        EXPECT_EQ(chown(dir.c_str(), uid, gid), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ignored))
            EXPECT_EQ(lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
        active_ = setegid(gid) == 0 && seteuid(uid) == 0;
        EXPECT_TRUE(active_) << "cannot act as nobody";
    }
    ~ActingWithoutRoot() {
        if (!active_) return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    ActingWithoutRoot(const ActingWithoutRoot&) = delete;
    ActingWithoutRoot& operator=(const ActingWithoutRoot&) = delete;

private:
    bool active_ = false;
};

TEST(SavedWorksStore, PictureNamesFollowTheFormat) {
    EXPECT_EQ(store::pictureName(1), "1.jpg");
    EXPECT_EQ(store::pictureName(42), "42.jpg");
    EXPECT_EQ(store::pictureName(2000000000), "2000000000.jpg");
}

// Whatever "count.txt" holds (or whether it is there at all), the counter that comes out lies
// above every picture present, the file is made to hold it, and the next save goes there and
// replaces nothing.
TEST(SavedWorksStore, CounterIsRepairedAboveEveryPictureAndSavesOverwriteNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> counter;  // nullopt: no "count.txt"
        std::vector<int> pictures;
        int expected;
    };
    const std::string tenMegabytes(10 << 20, '\x9c');
    const Case cases[] = {
        {"first run", std::nullopt, {}, 1},
        {"counter 4 with pictures 1 and 3", "4", {1, 3}, 4},
        {"a picture equal to the counter, put there by other means", "3", {1, 3}, 4},
        {"a picture above the counter", "2", {1, 7}, 8},
        {"counter removed while pictures remain", std::nullopt, {1, 2, 5}, 6},
        {"letters", "abc", {1, 3}, 4},
        {"empty file", "", {1, 3}, 4},
        {"negative", "-5", {2}, 3},
        {"zero", "0", {}, 1},
        {"number too big for an int", "99999999999", {4}, 5},
        {"10 MB of garbage", tenMegabytes, {4}, 5},
        {"leading white space, read as %d reads it", " \n 7", {1}, 7},
        {"trailing text after the number, read as %d reads it", "12abc", {}, 12},
        {"a huge counter", "2000000000", {1, 3}, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        for (int n : c.pictures) writePicture(h.dataDir(), n);
        if (c.counter) writeFile(h.dataDir(), "count.txt", *c.counter);
        const auto before = snapshot(h.dataDir(), c.pictures);

        EXPECT_EQ(store::readCounter(), c.expected);
        EXPECT_EQ(counterText(h), std::to_string(c.expected));
        EXPECT_EQ(listedNumbers(), c.pictures);

        h.start(colourBlockScene());
        EXPECT_EQ(store::savePicture(storetest::runningScene()), c.expected);
        h.frames(1);
        EXPECT_FALSE(decode(h.dataDir(), store::pictureName(c.expected)).empty());
        EXPECT_EQ(counterText(h), std::to_string(c.expected + 1));
        expectUntouched(h.dataDir(), before);
        std::vector<int> all = c.pictures;
        all.push_back(c.expected);
        EXPECT_EQ(listedNumbers(), all);
    }
}

TEST(SavedWorksStore, EnsureCounterCreatesItAndLeavesAGoodOneAlone) {
    testsupport::Harness h;
    store::ensureCounter();
    EXPECT_EQ(counterText(h), "1");
    writeFile(h.dataDir(), "count.txt", "9");
    writePicture(h.dataDir(), 3);
    store::ensureCounter();
    EXPECT_EQ(counterText(h), "9");
}

// Once the counter can go no higher, saves take the lowest numbers nothing is named by, and
// still never replace anything: not the picture at the last number, even one that does not
// load, nor a directory.
TEST(SavedWorksStore, WithNoNumberLeftAboveSavesTakeTheLowestFreeNumbers) {
    struct Case {
        const char* name;
        std::optional<std::string> counter;
        std::vector<int> pictures;
        bool emptyLastPicture;      // an empty file at the last number, put there by other means
        int directoryAt;            // a directory named as this picture (0: none)
        std::vector<int> expected;  // what three saves in a row take
    };
    const Case cases[] = {
        {"the counter at the last number", std::to_string(INT_MAX), {}, false, 0, {INT_MAX, 1, 2}},
        {"an empty file at the last number", std::nullopt, {}, true, 0, {1, 2, 3}},
        {"an empty file at the last number and a low counter", "2", {1}, true, 0, {2, 3, 4}},
        {"gaps below are filled from the lowest", std::to_string(INT_MAX), {2, 4, INT_MAX}, false, 0, {1, 3, 5}},
        {"a directory in a gap is stepped over", std::to_string(INT_MAX), {2, INT_MAX}, false, 1, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        for (int n : c.pictures) writePicture(h.dataDir(), n);
        if (c.emptyLastPicture) writeFile(h.dataDir(), store::pictureName(INT_MAX), "");
        if (c.counter) writeFile(h.dataDir(), "count.txt", *c.counter);
        if (c.directoryAt) std::filesystem::create_directory(h.dataDir() + store::pictureName(c.directoryAt));
        std::vector<int> all = c.pictures;
        if (c.emptyLastPicture) all.push_back(INT_MAX);
        const auto before = snapshot(h.dataDir(), all);
        h.start(colourBlockScene());
        for (int expected : c.expected) {
            EXPECT_EQ(store::savePicture(storetest::runningScene()), expected);
            h.frames(1);
            EXPECT_FALSE(decode(h.dataDir(), store::pictureName(expected)).empty());
            all.push_back(expected);
        }
        expectUntouched(h.dataDir(), before);
        std::sort(all.begin(), all.end());
        if (c.emptyLastPicture) all.pop_back();  // it does not load, and stays as it was
        EXPECT_EQ(listedNumbers(), all);
        if (c.directoryAt) {
            EXPECT_TRUE(std::filesystem::is_directory(h.dataDir() + store::pictureName(c.directoryAt)));
        }
    }
}

TEST(SavedWorksStore, SavedPictureIsTheRunningSceneUpright) {
    testsupport::Harness h;
    h.start(colourBlockScene());
    ASSERT_EQ(store::savePicture(storetest::runningScene()), 1);
    h.frames(1);
    const engine::Image saved = decode(h.dataDir(), "1.jpg");
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 576);
    // The decoder blends colour across block edges, so the two pixels on each side of a colour
    // edge are left out; everything else must match.
    auto expected = [&](int x, int y) {
        const bool nearEdge = std::abs(y - 288) <= 2 || (std::abs(x - 256) <= 2 && y < 131) ||
                              (std::abs(y - 128) <= 2 && x < 259);
        return nearEdge ? testsupport::pixelAt(saved, x, y) : expectedSceneColour(x, y);
    };
    const testsupport::PixelDiff diff = testsupport::comparePixels(saved, 1024, 576, expected, 8, false);
    EXPECT_TRUE(diff.same()) << diff.describe();
}

TEST(SavedWorksStore, TenPicturesRefuseASaveUntilOneIsDeleted) {
    testsupport::Harness h;
    std::vector<int> ten;
    for (int n = 1; n <= 10; ++n) ten.push_back(n);
    for (int n : ten) writePicture(h.dataDir(), n);
    writeFile(h.dataDir(), "count.txt", "11");
    const auto before = snapshot(h.dataDir(), ten);
    h.start(colourBlockScene());

    EXPECT_EQ(store::countPictures(), 10);
    EXPECT_EQ(store::savePicture(storetest::runningScene()), 0);
    h.frames(1);
    EXPECT_FALSE(exists(h.dataDir(), "11.jpg"));
    EXPECT_EQ(counterText(h), "11");
    expectUntouched(h.dataDir(), before);

    EXPECT_TRUE(store::deletePicture(4));
    EXPECT_FALSE(exists(h.dataDir(), "4.jpg"));
    EXPECT_EQ(counterText(h), "11") << "a delete leaves the counter";
    EXPECT_EQ(store::savePicture(storetest::runningScene()), 11);
    h.frames(1);
    EXPECT_EQ(counterText(h), "12");
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11}));
}

// Files that do not decode are absent for counting and listing, yet stay on disk untouched and
// keep their numbers; names that are not picture names are not pictures at all.
TEST(SavedWorksStore, UndecodableAndForeignFilesAreSkippedAndKept) {
    testsupport::Harness h;
    for (int n = 1; n <= 10; ++n)
        if (n != 4 && n != 7) writePicture(h.dataDir(), n);
    const std::vector<unsigned char> good = storetest::jpegBytes(storetest::solidPicture(colourOf(4)));
    writeFile(h.dataDir(), "4.jpg", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    writeFile(h.dataDir(), "7.jpg", std::string(5000, '\x5a'));
    for (const char* foreign : {"01.jpg", "abc.jpg", "3.JPG", "12.jpg.tmp", "-2.jpg", ".jpg"})
        writeFile(h.dataDir(), foreign, good);
    writeFile(h.dataDir(), "count.txt", "11");
    const auto before = snapshot(h.dataDir(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

    EXPECT_EQ(store::countPictures(), 8);
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 2, 3, 5, 6, 8, 9, 10}));
    EXPECT_EQ(store::loadPicture(4, store::kViewerCrop), nullptr);
    EXPECT_EQ(store::loadPicture(7, store::kThumbnailCrop), nullptr);

    h.start(colourBlockScene());
    EXPECT_EQ(store::savePicture(storetest::runningScene()), 11) << "only eight pictures load, so the save goes ahead";
    h.frames(1);
    expectUntouched(h.dataDir(), before);
    for (const char* foreign : {"01.jpg", "abc.jpg", "3.JPG", "12.jpg.tmp", "-2.jpg", ".jpg"})
        EXPECT_TRUE(exists(h.dataDir(), foreign)) << foreign;
}

TEST(SavedWorksStore, DeleteRemovesOnlyThatPictureAndKeepsTheCounter) {
    testsupport::Harness h;
    for (int n : {1, 2, 3}) writePicture(h.dataDir(), n);
    writeFile(h.dataDir(), "count.txt", "4");
    EXPECT_TRUE(store::deletePicture(2));
    EXPECT_FALSE(store::deletePicture(2)) << "already gone";
    EXPECT_FALSE(store::deletePicture(0));
    EXPECT_EQ(counterText(h), "4");
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 3}));
    h.start(colourBlockScene());
    EXPECT_EQ(store::savePicture(storetest::runningScene()), 4) << "the deleted number is never given out again";
    EXPECT_EQ(h.count("file", "op", "remove"), 2);
}

TEST(SavedWorksStore, DeletedPicturesAreNotRememberedForTheRestOfTheGame) {
    testsupport::Harness h;
    h.start(colourBlockScene());
    engine::LoadableImageFiles& known = engine::LoadableImageFiles::instance();
    const std::size_t knownAtStart = known.size();
    // A long afternoon of saving and tidying up: each new picture counted, then deleted while
    // two are kept.
    std::vector<int> kept;
    for (int i = 0; i < 12; ++i) {
        const int saved = store::savePicture(storetest::runningScene());
        ASSERT_GT(saved, 0);
        EXPECT_EQ(store::countPictures(), int(kept.size()) + 1);
        kept.push_back(saved);
        if (kept.size() > 2) {
            ASSERT_TRUE(store::deletePicture(kept.front()));
            kept.erase(kept.begin());
        }
    }
    EXPECT_EQ(listedNumbers(), kept);
    EXPECT_LE(known.size(), knownAtStart + kept.size());
}

// Each crop, drawn at one pixel a point, shows the picture's pixels from its offset, and the
// rows above the picture repeat its first row.
TEST(SavedWorksStore, CropsShowTheirRectangleAndRepeatTheTopRow) {
    struct Case {
        const char* name;
        store::Crop crop;
    };
    const Case cases[] = {{"thumbnail crop", store::kThumbnailCrop}, {"viewer crop", store::kViewerCrop}};
    testsupport::Harness h;
    writeFile(h.dataDir(), "1.jpg", storetest::jpegBytes(storetest::patternPicture()));
    const engine::Image picture = decode(h.dataDir(), "1.jpg");
    ASSERT_FALSE(picture.empty());
    h.start(engine::Scene::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = int(c.crop.width), h2 = int(c.crop.height);
        engine::Sprite* sprite = store::loadPicture(1, c.crop);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(c.crop.width, c.crop.height));
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        engine::RenderTexture* target = engine::RenderTexture::create(w, h2);
        target->clear({0, 0, 0, 0});
        target->begin();
        target->drawNode(sprite);
        target->end();
        const engine::Image shown = target->readPixels();
        auto expected = [&](int x, int y) {
            const int px = std::clamp(x + int(c.crop.x), 0, picture.width - 1);
            const int py = std::clamp(y + int(c.crop.y), 0, picture.height - 1);
            return testsupport::pixelAt(picture, px, py);
        };
        const testsupport::PixelDiff diff = testsupport::comparePixels(shown, w, h2, expected, 2, false);
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
    // Said plainly for the thumbnail: its top ten rows are the picture's first row.
    engine::Sprite* thumbnail = store::loadPicture(1, store::kThumbnailCrop);
    ASSERT_NE(thumbnail, nullptr);
    thumbnail->setAnchorPoint({0, 0});
    engine::RenderTexture* target = engine::RenderTexture::create(840, 480);
    target->begin();
    target->drawNode(thumbnail);
    target->end();
    const engine::Image shown = target->readPixels();
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 840; x += 7)
            ASSERT_TRUE(storetest::near(testsupport::pixelAt(shown, x, y), testsupport::pixelAt(picture, x + 50, 0), 2))
                << "row " << y << " column " << x;
}

// Listing starts from empty image caches, so images earlier scenes decoded do not stay in
// memory beside the thumbnails.
TEST(SavedWorksStore, ListingEmptiesTheImageCachesFirst) {
    testsupport::Harness h;
    h.start(engine::Scene::create());
    engine::Sprite::create("return.png");
    engine::Sprite::create("jietubg.png");
    h.frames(1);  // nothing holds those sprites any more
    ASSERT_GE(engine::TextureCache::instance().size(), 2u);
    EXPECT_TRUE(store::listPictures(store::kThumbnailCrop).empty());
    EXPECT_EQ(engine::TextureCache::instance().size(), 0u) << "images decoded earlier stayed cached";
}

// A directory where the next picture would go: the save steps over it, nothing is lost, and
// the counter moves past it.
TEST(SavedWorksStore, ADirectoryInThePictureNameIsSteppedOver) {
    testsupport::Harness h;
    for (int n : {1, 3}) writePicture(h.dataDir(), n);
    writeFile(h.dataDir(), "count.txt", "4");
    std::filesystem::create_directory(h.dataDir() + "4.jpg");
    writeFile(h.dataDir() + "4.jpg/", "keep.txt", "a child's file");
    const auto before = snapshot(h.dataDir(), {1, 3});
    h.start(colourBlockScene());

    EXPECT_EQ(store::savePicture(storetest::runningScene()), 5);
    h.frames(1);
    EXPECT_FALSE(decode(h.dataDir(), "5.jpg").empty());
    EXPECT_EQ(counterText(h), "6");
    EXPECT_EQ(readFile(h.dataDir() + "4.jpg/", "keep.txt"), "a child's file");
    expectUntouched(h.dataDir(), before);
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 3, 5}));
}

// "count.txt" that is a directory cannot be replaced by a file: it is left alone (it might hold
// something), and saving goes on with numbers above the pictures present.
TEST(SavedWorksStore, ACounterThatIsADirectoryNeverCostsAPicture) {
    for (bool withContent : {false, true}) {
        SCOPED_TRACE(withContent ? "directory with content" : "empty directory");
        testsupport::Harness h;
        for (int n : {1, 2}) writePicture(h.dataDir(), n);
        std::filesystem::create_directory(h.dataDir() + "count.txt");
        if (withContent) writeFile(h.dataDir() + "count.txt/", "inside", "x");
        const auto before = snapshot(h.dataDir(), {1, 2});
        EXPECT_EQ(store::readCounter(), 3);
        h.start(colourBlockScene());
        EXPECT_EQ(store::savePicture(storetest::runningScene()), 3);
        h.frames(1);
        EXPECT_EQ(store::savePicture(storetest::runningScene()), 4);
        h.frames(1);
        expectUntouched(h.dataDir(), before);
        EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_TRUE(std::filesystem::is_directory(h.dataDir() + "count.txt"));
        if (withContent) {
            EXPECT_EQ(readFile(h.dataDir() + "count.txt/", "inside"), "x");
        }
    }
}

// A data directory that refuses writes: the save fails, nothing changes, and once the directory
// can be written again the retry saves under the same counter.
TEST(SavedWorksStore, AReadOnlyDirectoryLosesNothingAndARetryWorks) {
    testsupport::Harness h;
    for (int n : {1, 2}) writePicture(h.dataDir(), n);
    writeFile(h.dataDir(), "count.txt", "3");
    const auto before = snapshot(h.dataDir(), {1, 2});
    h.start(colourBlockScene());
    {
        ActingWithoutRoot user(h.dataDir());
        ASSERT_EQ(chmod(h.dataDir().c_str(), 0555), 0);
        EXPECT_EQ(store::savePicture(storetest::runningScene()), 0);
        h.frames(1);
        ASSERT_EQ(chmod(h.dataDir().c_str(), 0755), 0);
        EXPECT_FALSE(exists(h.dataDir(), "3.jpg"));
        EXPECT_EQ(counterText(h), "3");
        expectUntouched(h.dataDir(), before);
        EXPECT_EQ(store::savePicture(storetest::runningScene()), 3);
        h.frames(1);
    }
    EXPECT_FALSE(decode(h.dataDir(), "3.jpg").empty());
    EXPECT_EQ(counterText(h), "4");
}

// A directory that can be written but not listed (mode 0333): the pictures cannot be seen, so
// the counter is all there is to go by, and a stale counter must still not lead onto a picture.
TEST(SavedWorksStore, AnUnlistableDirectoryStillOverwritesNothing) {
    testsupport::Harness h;
    for (int n : {1, 2, 3}) writePicture(h.dataDir(), n);
    writeFile(h.dataDir(), "count.txt", "2");
    const auto before = snapshot(h.dataDir(), {1, 2, 3});
    h.start(colourBlockScene());
    int saved = 0;
    {
        ActingWithoutRoot user(h.dataDir());
        ASSERT_EQ(chmod(h.dataDir().c_str(), 0333), 0);
        saved = store::savePicture(storetest::runningScene());
        h.frames(1);
        ASSERT_EQ(chmod(h.dataDir().c_str(), 0755), 0);
    }
    EXPECT_EQ(saved, 4);
    EXPECT_EQ(counterText(h), "5");
    expectUntouched(h.dataDir(), before);
}

}  // namespace
