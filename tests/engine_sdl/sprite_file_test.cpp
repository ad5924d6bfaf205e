// Sprites from files through the SDL codec: rectangles reaching past the image repeat its edge
// pixels, and a damaged or missing file never becomes a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using engine::Color4B;
using engine::Image;
using testsupport::comparePixels;
using testsupport::Harness;

// A 4x4 picture whose every pixel has its own colour: (x*60, y*60, 255 - x*20 - y*20).
Color4B sourcePixel(int x, int y) {
    // Red names the column and green the row, so a pixel taken from the wrong place shows in the
    // comparison. For x and y in 0..3 nothing wraps in eight bits: (3, 2) gives (180, 120, 155),
    // and blue is lowest at (3, 3) with 135.
    return Color4B{std::uint8_t(x * 60), std::uint8_t(y * 60), std::uint8_t(255 - x * 20 - y * 20), 255};
}

Image numberedPicture() {
    Image image = testsupport::solidImage(4, 4, Color4B{0, 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Color4B c = sourcePixel(x, y);
            std::uint8_t* p = image.at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

struct CropCase {
    const char* name;
    // May start left of or above the image, or lie outside it altogether.
    engine::Rect rect;  // x, y from the image's top-left corner
};

TEST(SpriteFile, RectanglesPastTheImageRepeatItsEdgePixels) {
    Harness h;
    std::string file = h.dataDir() + "numbers.png";
    ASSERT_TRUE(h.savePng(numberedPicture(), file));
    const CropCase cases[] = {
        {"inside", {1, 1, 2, 2}},
        {"the whole", {0, 0, 4, 4}},
        {"past every side", {-2, -3, 8, 9}},
        {"past the right and bottom", {2, 2, 5, 4}},
        {"wholly beyond the right edge", {6, 1, 3, 2}},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* sprite = engine::Sprite::create(file, c.rect);
        // The sprite keeps the size asked for, not the part that overlaps the 4x4 image.
        ASSERT_EQ(sprite->getContentSize(), c.rect.size);
        int w = int(c.rect.size.width), ht = int(c.rect.size.height);
        // Anchored at its corner, the sprite fills a texture of its own size, so each pixel read
        // back is one pixel of the rectangle.
        sprite->setAnchorPoint({0, 0});
        engine::RenderTexture* rt = engine::RenderTexture::create(w, ht);
        rt->begin();
        rt->drawNode(sprite);
        rt->end();
        auto diff = comparePixels(rt->readPixels(), w, ht, [&](int x, int y) {
            // Clamping is the edge rule itself. "past every side" starts at x = -2 and is 8 wide,
            // so its columns read 0, 0, 0, 1, 2, 3, 3, 3; the rectangle starting at x = 6 reads
            // column 3 throughout.
            int sx = std::clamp(int(c.rect.origin.x) + x, 0, 3), sy = std::clamp(int(c.rect.origin.y) + y, 0, 3);
            return sourcePixel(sx, sy);
        });
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

TEST(SpriteFile, DamagedFilesDoNotLoad) {
    Harness h;
    Image picture = testsupport::solidImage(64, 64, Color4B{90, 160, 30, 255});
    // Noise in the colours leaves the JPEG plenty of picture data to cut; every fourth byte is
    // alpha and stays 255.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        if (i % 4 != 3) picture.pixels[i] = std::uint8_t(picture.pixels[i] ^ ((i * 2654435761u) >> 11));
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(engine::platform().images->encodeJpeg(picture, 90, jpeg));
    auto put = [&](const std::string& name, const std::uint8_t* data, std::size_t size) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(h.dataDir() + name, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return h.dataDir() + name;
    };
    const std::uint8_t garbage[] = "this is not a picture at all, only words";
    std::filesystem::create_directory(h.dataDir() + "folder.jpg");
    // The put calls run while this array is built, so the files exist before the loop starts.
    // 4.jpg is never written.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated JPEG", put("1.jpg", jpeg.data(), jpeg.size() / 2)},
        {"empty file", put("2.jpg", jpeg.data(), 0)},
        {"garbage", put("3.jpg", garbage, sizeof garbage)},
        {"a directory", h.dataDir() + "folder.jpg"},
        {"missing", h.dataDir() + "4.jpg"},
    };
    for (const auto& [name, path] : cases) {
        // The two ways to make a sprite fail differently: createIfLoads returns null, while create
        // still returns a sprite, of size 0 x 0.
        EXPECT_EQ(engine::Sprite::createIfLoads(path, engine::Rect(0, 0, 32, 32)), nullptr) << name;
        engine::Sprite* empty = engine::Sprite::create(path);
        EXPECT_EQ(empty->getContentSize(), engine::Size(0, 0)) << name;
    }
    // The whole file still loads, so the failures above are the damage's doing.
    EXPECT_NE(engine::Sprite::createIfLoads(put("6.jpg", jpeg.data(), jpeg.size()), engine::Rect(0, 0, 32, 32)),
              nullptr);
}

}  // namespace
