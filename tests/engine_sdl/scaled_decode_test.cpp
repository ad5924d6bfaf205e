// Decoding at a reduced scale through the SDL backend's codec, with real files in a temporary
// directory: the pixels are the full picture shrunk, the sizes round up, formats without a
// reduced decoding come in full, and a damaged file is refused at every scale exactly when a
// full decoding refuses it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine_sdl/codec_fixture.h"
#include "engine/sdl/sdl_platform.h"
#include "tests/support/image_compare.h"

namespace {

using engine::Color4B;
using engine::Image;
namespace fs = std::filesystem;

// Soft gradients and slow waves: a picture whose shrunk versions agree whatever the filter.
Image smoothPicture(int w, int h) {
    Image image = testsupport::solidImage(w, h, Color4B{0, 0, 0, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = std::uint8_t(128 + 100 * std::sin(x / 41.0));
            p[1] = std::uint8_t(128 + 100 * std::cos(y / 29.0));
            p[2] = std::uint8_t((x + 2 * y) * 200 / (w + 2 * h));
        }
    return image;
}

// Detail everywhere, so that every part of the file is picture data worth checking.
Image busyPicture(int w, int h) {
    Image image = smoothPicture(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        if (i % 4 != 3) image.pixels[i] = std::uint8_t(image.pixels[i] ^ ((i * 2654435761u) >> 13));
    return image;
}

// Encodes at the quality these tests look at.
class ScaledDecodeTest : public codectest::CodecFixture {
protected:
    std::vector<std::uint8_t> jpegOf(const Image& image, int quality = 95) { return CodecFixture::jpegOf(image, quality); }
};

// Each pixel of a reduced decoding is about the average of the d x d pixels of the full
// decoding it stands for (fewer at a right or bottom edge that does not divide evenly).
TEST_F(ScaledDecodeTest, ReducedJpegIsTheFullPictureShrunk) {
    struct Case {
        int width, height, denominator;
    };
    const Case cases[] = {{1024, 576, 2}, {1024, 576, 4}, {1024, 576, 8}, {1023, 575, 2},
                          {1023, 575, 8}, {37, 21, 4},    {1024, 576, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at 1/" << c.denominator);
        const std::string path = write("picture.jpg", jpegOf(smoothPicture(c.width, c.height)));
        Image full, scaled;
        int used = -1;
        ASSERT_TRUE(codec_->load(path, full));
        ASSERT_TRUE(codec_->load(path, scaled, c.denominator, used));
        EXPECT_EQ(used, c.denominator);
        const int d = c.denominator;
        ASSERT_EQ(scaled.width, (c.width + d - 1) / d);
        ASSERT_EQ(scaled.height, (c.height + d - 1) / d);
        EXPECT_TRUE(scaled.opaque);
        double totalError = 0;
        int worst = 0;
        for (int y = 0; y < scaled.height; ++y)
            for (int x = 0; x < scaled.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    int sum = 0, n = 0;
                    for (int fy = y * d; fy < std::min(c.height, (y + 1) * d); ++fy)
                        for (int fx = x * d; fx < std::min(c.width, (x + 1) * d); ++fx, ++n) sum += full.at(fx, fy)[k];
                    const int error = std::abs(scaled.at(x, y)[k] - (sum + n / 2) / n);
                    totalError += error;
                    worst = std::max(worst, error);
                }
        EXPECT_LE(totalError / (double(scaled.width) * scaled.height * 3), 1.0);
        EXPECT_LE(worst, 6);
    }
}

// Only 1/2, 1/4 and 1/8 are offered: any other request gets the nearest larger scale, never a
// smaller one, and nonsense gets the full picture.
TEST_F(ScaledDecodeTest, UnofferedScalesRoundTowardsMorePixels) {
    const std::string path = write("picture.jpg", jpegOf(smoothPicture(64, 48)));
    const struct {
        int asked, used;
    } cases[] = {{3, 2}, {5, 4}, {7, 4}, {16, 8}, {1000, 8}, {1, 1}, {0, 1}, {-4, 1}};
    for (const auto& c : cases) {
        Image image;
        int used = -1;
        ASSERT_TRUE(codec_->load(path, image, c.asked, used)) << "asked 1/" << c.asked;
        EXPECT_EQ(used, c.used) << "asked 1/" << c.asked;
        EXPECT_EQ(image.width, (64 + c.used - 1) / c.used) << "asked 1/" << c.asked;
    }
}

// A PNG has no reduced decoding: it comes in full, alpha and all, and says so.
TEST_F(ScaledDecodeTest, PngComesInFullAtAnyScale) {
    Image picture = smoothPicture(20, 12);
    picture.at(3, 4)[3] = 90;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(codec_->encodePng(picture, png));
    const std::string path = write("picture.png", png);
    for (int denominator : {2, 4, 8}) {
        Image image;
        int used = -1;
        ASSERT_TRUE(codec_->load(path, image, denominator, used));
        EXPECT_EQ(used, 1);
        const testsupport::PixelDiff diff = testsupport::comparePixels(image, picture);
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

// Every shortened and every damaged copy of a busy JPEG: a reduced decoding still reads every
// coefficient, so it refuses exactly the copies a full decoding refuses. Both outcomes occur.
TEST_F(ScaledDecodeTest, DamageIsFoundAtEveryScaleExactlyAsInFull) {
    const std::vector<std::uint8_t> good = jpegOf(busyPicture(256, 160), 90);
    struct Variant {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool shortened = false;
    };
    std::vector<Variant> variants;
    // Cut anywhere: in the headers, all through the picture data, and just before the end marker.
    for (std::size_t keep : {std::size_t(2), std::size_t(20), std::size_t(200), std::size_t(600)})
        variants.push_back(
            {"first " + std::to_string(keep) + " bytes", {good.begin(), good.begin() + std::ptrdiff_t(keep)}, true});
    for (int part = 1; part < 40; ++part) {
        const std::size_t keep = good.size() * std::size_t(part) / 40;
        variants.push_back(
            {"first " + std::to_string(keep) + " bytes", {good.begin(), good.begin() + std::ptrdiff_t(keep)}, true});
    }
    for (std::size_t missing : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(64)})
        variants.push_back({"without the last " + std::to_string(missing) + " bytes",
                            {good.begin(), good.end() - std::ptrdiff_t(missing)},
                            true});
    // Damaged in place, all through the file: one byte flipped, a run of garbage, an end
    // marker too early, a marker that means nothing.
    for (int part = 1; part < 30; ++part) {
        const std::size_t at = good.size() * std::size_t(part) / 30;
        std::vector<std::uint8_t> flipped = good;
        flipped[at] ^= 0xff;
        variants.push_back({"byte " + std::to_string(at) + " flipped", flipped});
        std::vector<std::uint8_t> garbage = good;
        for (std::size_t i = at; i < std::min(good.size() - 2, at + 24); ++i) garbage[i] = std::uint8_t(i * 113 + 7);
        variants.push_back({"garbage at " + std::to_string(at), garbage});
        std::vector<std::uint8_t> early = good;
        early[at] = 0xff;
        early[at + 1] = 0xd9;
        variants.push_back({"end marker at " + std::to_string(at), early});
        std::vector<std::uint8_t> stray = good;
        stray[at] = 0xff;
        stray[at + 1] = 0xd4;
        variants.push_back({"stray marker at " + std::to_string(at), stray});
    }

    int refused = 0, accepted = 0;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const Variant& v = variants[i];
        const std::string path = write("damaged" + std::to_string(i) + ".jpg", v.bytes);
        Image full;
        const bool fullLoads = codec_->load(path, full);
        (fullLoads ? accepted : refused)++;
        if (v.shortened) {
            EXPECT_FALSE(fullLoads) << v.name << ": a shortened picture is a damaged one";
        }
        for (int denominator : {2, 4, 8}) {
            Image scaled = testsupport::solidImage(2, 2, Color4B{1, 1, 1, 1});
            int used = 0;
            const bool scaledLoads = codec_->load(path, scaled, denominator, used);
            EXPECT_EQ(scaledLoads, fullLoads) << v.name << " at 1/" << denominator;
            if (!scaledLoads) {
                EXPECT_TRUE(scaled.empty()) << v.name << ": a failed load leaves no picture";
            }
        }
    }
    // Some damage goes unnoticed by any decoder (a flipped bit can still be valid data); both
    // outcomes must be among the cases for the agreement to mean anything.
    EXPECT_GT(refused, 47);
    EXPECT_GT(accepted, 0);
    Image whole;
    int used = 0;
    EXPECT_TRUE(codec_->load(write("good.jpg", good), whole, 8, used));
}

}  // namespace
