// PNG and JPEG through the SDL backend's codec, with real files in a temporary directory:
// round trips, format told by content, and every kind of bad file refused.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
using testsupport::comparePixels;
namespace fs = std::filesystem;

// Four quadrants of distinct colours, big enough for JPEG's 16x16 blocks to keep them apart.
Color4B quadrantColour(int x, int y, int w, int h) {
    // Indexed from the top left in reading order: the right half adds 1 and the lower half adds 2.
    // Halves use integer division, so in a 6x5 picture the split is at x = 3 and y = 2, the lower
    // half gets the odd row, and (4, 3) takes entry 3.
    const Color4B colours[] = {{230, 30, 30, 255}, {30, 200, 40, 255}, {20, 40, 220, 255}, {240, 220, 30, 255}};
    return colours[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)];
}

Image quadrants(int w, int h) {
    Image image = testsupport::solidImage(w, h, Color4B{0, 0, 0, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = quadrantColour(x, y, w, h);
            std::uint8_t* p = image.at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

// Encodes at the quality these tests look at.
class ImageCodecTest : public codectest::CodecFixture {
protected:
    // The qualified call matters: a bare jpegOf would find this function again and recurse without
    // end.
    std::vector<std::uint8_t> jpegOf(const Image& image, int quality = 90) { return CodecFixture::jpegOf(image, quality); }
};

TEST_F(ImageCodecTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    Image image = quadrants(6, 5);
    // Only the alpha byte changes, so this pixel still carries its red beneath full transparency.
    image.at(1, 1)[3] = 0;    // transparent
    image.at(4, 3)[3] = 100;  // translucent
    Image back;
    ASSERT_TRUE(codec_->load(write("picture.png", pngOf(image)), back));
    auto diff = comparePixels(back, image);
    EXPECT_TRUE(diff.same()) << diff.describe();
    EXPECT_FALSE(back.opaque);

    // The same picture with every alpha at 255. Both files are PNGs, so the opaque flag has to
    // follow the alpha and not the file type.
    Image opaque;
    ASSERT_TRUE(codec_->load(write("opaque.png", pngOf(quadrants(6, 5))), opaque));
    EXPECT_TRUE(opaque.opaque);
}

TEST_F(ImageCodecTest, JpegRoundTripIsUprightAndWithinJpegTolerance) {
    Image image = quadrants(64, 48);
    Image back;
    ASSERT_TRUE(codec_->load(write("1.jpg", jpegOf(image)), back));
    EXPECT_TRUE(back.opaque);
    // Away from the quadrant borders the colours survive to a few levels.
    auto diff = comparePixels(
        back, 64, 48,
        [&](int x, int y) {
            // The borders are at 64 / 2 = 32 and 48 / 2 = 24, so columns 29 to 35 and rows 21 to
            // 27 are left out.
            bool nearBorder = std::abs(x - 32) < 4 || std::abs(y - 24) < 4;
            // Handing back the decoded pixel itself makes it match, which takes the border band
            // out of the comparison.
            return nearBorder ? testsupport::pixelAt(back, x, y) : quadrantColour(x, y, 64, 48);
        },
        8);
    EXPECT_TRUE(diff.same()) << diff.describe();
}

TEST_F(ImageCodecTest, JpegDropsAlphaAndEncodesWhatItIsGiven) {
    // An alpha of 10 would show up any premultiplying: red would fall from 200 to about 8, far
    // outside the tolerance of 3.
    Image translucent = testsupport::solidImage(16, 16, Color4B{200, 100, 50, 10});
    Image back;
    ASSERT_TRUE(codec_->load(write("a.jpg", jpegOf(translucent)), back));
    auto diff = comparePixels(back, 16, 16, [](int, int) { return Color4B{200, 100, 50, 255}; }, 3);
    EXPECT_TRUE(diff.same()) << diff.describe();
    std::vector<std::uint8_t> out;
    // An image without pixels makes both encoders report failure.
    EXPECT_FALSE(codec_->encodeJpeg(Image{}, 90, out));
    EXPECT_FALSE(codec_->encodePng(Image{}, out));
}

TEST_F(ImageCodecTest, FormatIsToldByContentNotByName) {
    Image image = quadrants(16, 16);
    Image a, b;
    EXPECT_TRUE(codec_->load(write("looks-like.jpg", pngOf(image)), a));
    EXPECT_EQ(a.width, 16);
    EXPECT_TRUE(codec_->load(write("looks-like.png", jpegOf(image)), b));
    EXPECT_EQ(b.width, 16);
}

TEST_F(ImageCodecTest, BadFilesDoNotLoad) {
    // Detail everywhere, so that half the file is well into the picture data, past every header.
    Image busy = quadrants(64, 64);
    // Skips each alpha byte and mixes the others with bits of a multiplied index, so the noise is
    // the same on every run. For i = 1 the shifted product ends in 187, turning green 30 into 165.
    for (std::size_t i = 0; i < busy.pixels.size(); ++i)
        if (i % 4 != 3) busy.pixels[i] = std::uint8_t(busy.pixels[i] ^ ((i * 2654435761u) >> 13));
    std::vector<std::uint8_t> jpeg = jpegOf(busy);
    std::vector<std::uint8_t> png = pngOf(quadrants(64, 64));
    // Copies the first n bytes; n must not exceed the size of the input.
    auto firstBytes = [](const std::vector<std::uint8_t>& bytes, std::size_t n) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    };
    std::vector<std::uint8_t> garbage(1000);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 7 + 3);
    std::vector<std::uint8_t> badBody = jpeg;
    // The first third and the two-byte end marker stay intact, so the file still starts and ends
    // like a JPEG. The filler holds no 0xff, the byte that introduces a marker.
    for (std::size_t i = badBody.size() / 3; i < badBody.size() - 2; ++i) badBody[i] = 0x55;

    struct Case {
        const char* name;
        std::string path;
    };
    // The files are written while this array is initialised, so they all exist before the first
    // load.
    const Case cases[] = {
        {"missing file", dir_ + "/nothing.jpg"},
        {"empty file", write("empty.jpg", {})},
        {"garbage", write("garbage.jpg", garbage)},
        {"half a JPEG", write("half.jpg", firstBytes(jpeg, jpeg.size() / 2))},
        {"JPEG cut before its frame header", write("start.jpg", firstBytes(jpeg, 20))},
        {"JPEG with a scrambled body", write("scrambled.jpg", badBody)},
        {"JPEG magic alone", write("magic.jpg", {0xff, 0xd8, 0xff})},
        {"half a PNG", write("half.png", firstBytes(png, png.size() / 2))},
        {"PNG signature alone", write("sig.png", firstBytes(png, 8))},
        {"a directory", dir_},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        // Starts with a picture in it, so that finding it empty afterwards proves the failed load
        // cleared it.
        Image out = testsupport::solidImage(2, 2, Color4B{1, 1, 1, 1});
        EXPECT_FALSE(codec_->load(c.path, out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name << ": a failed load leaves no picture";
    }
}

TEST_F(ImageCodecTest, OversizedFileIsRefusedUnread) {
    // A sparse file past the size cap: refused by its size alone.
    std::string path = dir_ + "/huge.jpg";
    std::vector<std::uint8_t> jpeg = jpegOf(quadrants(16, 16));
    write("huge.jpg", jpeg);
    // Extends the file to 33 MiB with zeros behind a valid JPEG. This has to be an ASSERT: were
    // the file left small, it would be an ordinary picture that loads.
    ASSERT_EQ(::truncate(path.c_str(), off_t(33) << 20), 0);
    Image out;
    EXPECT_FALSE(codec_->load(path, out));
}

}  // namespace
