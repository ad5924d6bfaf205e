// Counting and listing the saved pictures agree on which pictures there are, for good, damaged
// and shortened files and for files replaced under the same name; what is remembered about
// pictures that loaded never hides one that changed, and spares decoding the ones that did not.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_image_codec.h"
#include "engine/sprite.h"
#include "store/saved_works_store.h"
#include "tests/store/picture_files.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

namespace fs = std::filesystem;
using storetest::colourOf;
using storetest::jpegBytes;
using storetest::solidPicture;
using storetest::writeFile;
using storetest::writePicture;

// The gallery's thumbnails are shown at 0.34 of their size at most.
constexpr float kThumbnailScale = 0.34f;

// The harness's codec with every decoding counted (from any thread).
class CountingCodec : public engine::ImageCodec {
public:
    // Puts itself in front of the installed codec; call after the harness is made, and keep
    // this object alive longer than the harness.
    void install() {
        engine::Platform platform = engine::platform();
        inner_ = platform.images;
        platform.images = this;
        engine::installPlatform(platform);
    }
    int decodings() const { return decodings_; }

    bool load(const std::string& path, engine::Image& out) override {
        ++decodings_;
        return inner_->load(path, out);
    }
    bool load(const std::string& path, engine::Image& out, int denominator, int& used) override {
        ++decodings_;
        return inner_->load(path, out, denominator, used);
    }
    bool encodeJpeg(const engine::Image& image, int quality, std::vector<std::uint8_t>& out) override {
        return inner_->encodeJpeg(image, quality, out);
    }
    bool encodePng(const engine::Image& image, std::vector<std::uint8_t>& out) override {
        return inner_->encodePng(image, out);
    }

private:
    engine::ImageCodec* inner_ = nullptr;
    std::atomic<int> decodings_{0};
};

std::vector<unsigned char> goodBytes(int n) { return jpegBytes(solidPicture(colourOf(n))); }

// A picture with detail everywhere, so that any part of the file is picture data.
std::vector<unsigned char> busyBytes() {
    engine::Image image = storetest::patternPicture();
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        if (i % 4 != 3) image.pixels[i] = std::uint8_t(image.pixels[i] ^ ((i * 2654435761u) >> 13));
    return jpegBytes(image);
}

std::vector<unsigned char> firstBytes(const std::vector<unsigned char>& bytes, std::size_t n) {
    return {bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(n, bytes.size()))};
}

// Sets the file's modification time an hour back: a picture saved in an earlier session.
void age(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::vector<int> listed(float shownScale) {
    std::vector<int> numbers;
    for (const auto& [n, sprite] : store::listPictures(store::kThumbnailCrop, shownScale)) {
        EXPECT_EQ(sprite->getContentSize(), engine::Size(840, 480)) << "picture " << n;
        numbers.push_back(n);
    }
    return numbers;
}

// Counting, listing at thumbnail and at full size, and counting again (now from what the
// listing learnt) all find exactly `expected`.
void expectAgreement(const std::vector<int>& expected) {
    EXPECT_EQ(store::countPictures(), int(expected.size()));
    EXPECT_EQ(listed(kThumbnailScale), expected);
    EXPECT_EQ(listed(1), expected);
    EXPECT_EQ(store::countPictures(), int(expected.size()));
}

// The colour a thumbnail shows at its middle.
engine::Color4B thumbnailColour(int number) {
    for (const auto& [n, sprite] : store::listPictures(store::kThumbnailCrop, kThumbnailScale)) {
        if (n != number) continue;
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(0.2f);
        engine::RenderTexture* target = engine::RenderTexture::create(168, 96);
        target->begin();
        target->drawNode(sprite);
        target->end();
        return testsupport::pixelAt(target->readPixels(), 84, 48);
    }
    return {0, 0, 0, 0};
}

struct FileKind {
    const char* name;
    std::vector<unsigned char> bytes;
    bool loads;
};

// Every kind of file that can lie under a picture's name. Needs an installed platform.
std::vector<FileKind> fileKinds() {
    const std::vector<unsigned char> busy = busyBytes();
    std::vector<unsigned char> scrambled = busy;
    for (std::size_t i = scrambled.size() / 3; i < scrambled.size() - 2; ++i) scrambled[i] = 0x55;
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(engine::platform().images->encodePng(solidPicture(colourOf(4)), png));
    return {
        {"a good picture", goodBytes(4), true},
        {"a busy picture", busy, true},
        {"a PNG under the picture's name", {png.begin(), png.end()}, true},
        {"garbage", std::vector<unsigned char>(5000, 0x5a), false},
        {"an empty file", {}, false},
        {"a scrambled body", scrambled, false},
        {"the first half of a picture", firstBytes(busy, busy.size() / 2), false},
        {"nine tenths of a picture", firstBytes(busy, busy.size() * 9 / 10), false},
        {"a picture cut before its frame header", firstBytes(busy, 20), false},
        {"a picture without its end marker", firstBytes(busy, busy.size() - 2), false},
    };
}

TEST(PictureCheck, CountingAndListingAgreeOnEveryKindOfFile) {
    std::size_t kinds = 0;
    {
        testsupport::Harness h;
        kinds = fileKinds().size();
    }
    for (bool aged : {false, true})
        for (std::size_t k = 0; k < kinds; ++k) {
            testsupport::Harness h;
            const FileKind kind = fileKinds()[k];
            SCOPED_TRACE(testing::Message() << kind.name << (aged ? ", saved an hour ago" : ", just written"));
            for (int n : {1, 2, 3}) writePicture(h.dataDir(), n);
            writeFile(h.dataDir(), "4.jpg", kind.bytes);
            if (aged)
                for (int n : {1, 2, 3, 4}) age(h.dataDir() + store::pictureName(n));
            h.start(engine::Scene::create());
            std::vector<int> expected{1, 2, 3};
            if (kind.loads) expected.push_back(4);
            expectAgreement(expected);
        }
}

// A picture decoded, counted and listed once, then changed on disk by other means: counting
// and listing both see it as it is now. What they remembered about it never hides the change,
// even when the size, the inode and the modification time stayed the same.
TEST(PictureCheck, APictureChangedUnderTheSameNameIsSeenAsItIsNow) {
    struct Case {
        const char* name;
        bool startsGood;
        std::function<void(const std::string& path, const std::vector<unsigned char>& busy)> change;
        bool loadsAfter;
        std::optional<int> colourAfter;  // the colour number the thumbnail shows after
    };
    auto writeOver = [](const std::string& path, const std::vector<unsigned char>& bytes) {
        const fs::path p(path);
        writeFile(p.parent_path().string() + "/", p.filename().string(), bytes);
    };
    auto renameOver = [](const std::string& path, const std::vector<unsigned char>& bytes) {
        writeFile(fs::path(path).parent_path().string() + "/", "incoming", bytes);
        fs::rename(fs::path(path).parent_path() / "incoming", path);
    };
    auto damagedSameSize = [&](const std::string& path, std::vector<unsigned char> bytes) {
        for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i) bytes[i] = 0x55;
        writeOver(path, bytes);
    };
    const Case cases[] = {
        {"rewritten in place with a damaged copy of the same size", true, damagedSameSize, false, std::nullopt},
        {"rewritten in place with a damaged copy, its old modification time put back", true,
         [&](const std::string& path, const std::vector<unsigned char>& busy) {
             const fs::file_time_type before = fs::last_write_time(path);
             damagedSameSize(path, busy);
             fs::last_write_time(path, before);
         },
         false, std::nullopt},
        {"shortened where it lies", true,
         [](const std::string& path, const std::vector<unsigned char>& busy) {
             fs::resize_file(path, busy.size() / 2);
         },
         false, std::nullopt},
        {"replaced by a renamed shortened copy", true,
         [&](const std::string& path, const std::vector<unsigned char>& busy) {
             renameOver(path, firstBytes(busy, busy.size() - 200));
         },
         false, std::nullopt},
        {"removed", true, [](const std::string& path, const std::vector<unsigned char>&) { fs::remove(path); }, false,
         std::nullopt},
        {"damaged at first, then rewritten in place with a good picture", false,
         [&](const std::string& path, const std::vector<unsigned char>&) { writeOver(path, goodBytes(7)); }, true, 7},
        {"replaced by a renamed picture of another colour", true,
         [&](const std::string& path, const std::vector<unsigned char>&) { renameOver(path, goodBytes(9)); }, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        const std::vector<unsigned char> busy = busyBytes();
        const std::string path = h.dataDir() + "2.jpg";
        writePicture(h.dataDir(), 1);
        writeFile(h.dataDir(), "2.jpg", c.startsGood ? busy : firstBytes(busy, busy.size() / 2));
        for (int n : {1, 2}) age(h.dataDir() + store::pictureName(n));
        h.start(engine::Scene::create());
        expectAgreement(c.startsGood ? std::vector<int>{1, 2} : std::vector<int>{1});

        c.change(path, busy);
        expectAgreement(c.loadsAfter ? std::vector<int>{1, 2} : std::vector<int>{1});
        if (c.colourAfter) {
            EXPECT_TRUE(storetest::near(thumbnailColour(2), colourOf(*c.colourAfter), 6));
        }
    }
}

// Ten pictures known to load, one of them then damaged where it lies: the save sees nine and
// goes ahead, as the gallery will list nine.
TEST(PictureCheck, TheCapOfTenSeesAPictureThatBecameDamaged) {
    testsupport::Harness h;
    for (int n = 1; n <= 10; ++n) {
        writePicture(h.dataDir(), n);
        age(h.dataDir() + store::pictureName(n));
    }
    writeFile(h.dataDir(), "count.txt", "11");
    h.start(engine::Scene::create());
    EXPECT_EQ(store::countPictures(), 10);
    EXPECT_EQ(store::savePicture(storetest::runningScene()), 0);
    writeFile(h.dataDir(), "6.jpg", firstBytes(goodBytes(6), 400));
    EXPECT_EQ(store::savePicture(storetest::runningScene()), 11);
    EXPECT_EQ(listed(kThumbnailScale), (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11}));
}

// What decoding the checks spare: a picture that loaded is not decoded again to be counted
// while its file stays the same; a file that did not load, or that was written a moment ago by
// other means, is checked afresh every time; a picture the game saved itself needs no check.
TEST(PictureCheck, OnlyNewChangedOrDamagedFilesAreDecodedToCount) {
    CountingCodec codec;
    testsupport::Harness h;
    codec.install();
    for (int n = 1; n <= 5; ++n) {
        writePicture(h.dataDir(), n);
        age(h.dataDir() + store::pictureName(n));
    }
    writeFile(h.dataDir(), "count.txt", "6");
    h.start(engine::Scene::create());
    int before = codec.decodings();
    EXPECT_EQ(store::countPictures(), 5);
    EXPECT_EQ(codec.decodings() - before, 5) << "each picture is checked once";
    before = codec.decodings();
    EXPECT_EQ(store::countPictures(), 5);
    EXPECT_EQ(codec.decodings() - before, 0) << "unchanged pictures were decoded again";
    before = codec.decodings();
    EXPECT_EQ(listed(kThumbnailScale).size(), 5u);
    EXPECT_EQ(codec.decodings() - before, 5) << "the gallery decodes every thumbnail afresh";
    before = codec.decodings();
    EXPECT_EQ(store::countPictures(), 5);
    EXPECT_EQ(codec.decodings() - before, 0);

    // A damaged file and one just put there by other means: checked at every count.
    writeFile(h.dataDir(), "6.jpg", firstBytes(goodBytes(6), 3000));
    age(h.dataDir() + "6.jpg");
    writePicture(h.dataDir(), 7);
    for (int round = 0; round < 2; ++round) {
        before = codec.decodings();
        EXPECT_EQ(store::countPictures(), 6);
        EXPECT_EQ(codec.decodings() - before, 2) << "round " << round;
    }
    // A picture the game saved: counted without a decoding.
    writeFile(h.dataDir(), "count.txt", "8");
    ASSERT_EQ(store::savePicture(storetest::runningScene()), 8);
    before = codec.decodings();
    EXPECT_EQ(store::countPictures(), 7);
    EXPECT_EQ(codec.decodings() - before, 2) << "only 6.jpg and 7.jpg were to be decoded";
}

// A progressive picture costs a decoding of all of it for every scan: up to the limit it loads
// like any other, past it it is absent to counting, listing and the viewer alike, and it does
// not count towards the cap of ten.
TEST(PictureCheck, APictureWithTooManyScansIsAbsent) {
    constexpr int kLimit = engine::sdl::SdlImageCodec::kMaxScans;
    struct Case {
        int scans;
        bool loads;
    };
    for (const Case c : {Case{10, true}, Case{kLimit, true}, Case{kLimit + 1, false}, Case{2082, false}}) {
        SCOPED_TRACE(std::to_string(c.scans) + " scans");
        testsupport::Harness h;
        writeFile(h.dataDir(), "1.jpg", storetest::manyScanJpeg(1024, 576, c.scans));
        EXPECT_EQ(store::countPictures(), c.loads ? 1 : 0);
        EXPECT_EQ(store::listPictures(store::kThumbnailCrop, kThumbnailScale).size(), c.loads ? 1u : 0u);
        EXPECT_EQ(store::loadPicture(1, store::kViewerCrop) != nullptr, c.loads);
    }
}

}  // namespace
