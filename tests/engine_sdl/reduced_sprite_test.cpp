// Sprites of a rectangle of a picture that is shown small: the texture is decoded at a reduced
// scale chosen from the screen, the sprite keeps the rectangle's size in points and looks like
// the full-size sprite shown the same way; several files decode side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/decode_pool.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using engine::Color4B;
using engine::Image;
using testsupport::Harness;

// Soft waves, so that the picture shrunk by any decent filter looks the same.
Image wavyPicture() {
    Image image = testsupport::solidImage(1024, 576, Color4B{0, 0, 0, 255});
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 1024; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = std::uint8_t(128 + 100 * std::sin(x / 53.0));
            p[1] = std::uint8_t(128 + 100 * std::cos(y / 31.0));
            p[2] = std::uint8_t(40 + y * 160 / 575);
        }
    return image;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string writeJpeg(const std::string& dir, const std::string& name, const Image& image) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(engine::platform().images->encodeJpeg(image, 95, bytes));
    writeBytes(dir + name, bytes);
    return dir + name;
}

// Far apart from each other.
Color4B colourOf(int n) {
    return Color4B{std::uint8_t(n * 97 % 256), std::uint8_t(255 - n * 25), std::uint8_t(n % 3 * 110), 255};
}

bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The sprite drawn with its bottom-left corner at the origin, at `scale`, into a 1024 x 576 picture.
Image drawn(engine::Sprite* sprite, float scale) {
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    sprite->setScale(scale);
    engine::RenderTexture* target = engine::RenderTexture::create(1024, 576);
    target->clear({0, 0, 0, 255});
    target->begin();
    target->drawNode(sprite);
    target->end();
    return target->readPixels();
}

const engine::Rect kThumbnailRect(50, -10, 840, 480);

// Drawn at the scale it was made for, each texel of the reduced sprite lands on one pixel: the
// picture shows the reduced decoding's pixels of the same rectangle, the rows above the picture
// repeating its first row, while the sprite keeps the rectangle's size in points.
TEST(ReducedSprite, KeepsItsSizeAndShowsTheSameRectangleOfTheReducedPicture) {
    Harness h;
    const std::string file = writeJpeg(h.dataDir(), "1.jpg", wavyPicture());
    h.start(engine::Scene::create());
    for (int d : {1, 2, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "decoded at 1/" << d);
        const float shownScale = 1.0f / float(d);
        engine::Sprite* sprite = engine::Sprite::createIfLoads(file, kThumbnailRect, shownScale);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(840, 480));
        const engine::Texture* texture = sprite->getSpriteFrame()->texture();
        const int w = int(std::lround(840.0 / d)), ht = int(std::lround(480.0 / d));
        EXPECT_EQ(texture->pixelWidth(), w);
        EXPECT_EQ(texture->pixelHeight(), ht);
        EXPECT_TRUE(texture->isOpaque());

        Image reduced;
        int used = 0;
        ASSERT_TRUE(engine::platform().images->load(file, reduced, d, used));
        ASSERT_EQ(used, d);
        const int x0 = int(std::lround(50.0 / d)), y0 = int(std::lround(-10.0 / d));
        const Image shown = drawn(sprite, shownScale);
        const int top = 576 - ht;  // the sprite sits at the bottom-left corner
        const testsupport::PixelDiff diff = testsupport::comparePixels(
            shown, 1024, 576,
            [&](int x, int y) {
                if (x >= w || y < top) return testsupport::pixelAt(shown, x, y);
                return testsupport::pixelAt(reduced, std::clamp(x + x0, 0, reduced.width - 1),
                                            std::clamp(y - top + y0, 0, reduced.height - 1));
            },
            2, false);
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

// Texels are saved only where the screen would not show them: the reduction follows the
// screen's pixels per point (the larger of the two stretches).
TEST(ReducedSprite, DecodingScaleFollowsTheScreen) {
    const struct {
        int screenW, screenH;
        float shownScale;
        int denominator;
    } cases[] = {
        {1024, 576, 0.34f, 2}, {1024, 576, 0.2f, 4},  {1024, 576, 0.125f, 8}, {1024, 576, 0.01f, 8},
        {1024, 576, 0.51f, 1}, {1024, 576, 1, 1},     {1024, 576, 0, 1},      {1024, 576, -1, 1},
        {2048, 1152, 0.34f, 1}, {2048, 1152, 0.2f, 2}, {512, 288, 0.34f, 4},  {1024, 1152, 0.34f, 1},
    };
    for (const auto& c : cases) {
        Harness h(c.screenW, c.screenH);
        EXPECT_EQ(engine::SpriteFrame::decodeDenominator(c.shownScale), c.denominator)
            << c.screenW << "x" << c.screenH << " shown at " << c.shownScale;
    }
}

// Files decoded side by side each get their own picture, whatever the number of threads; the
// ones that do not load get nothing (and are named once in the log), a file named twice is
// decoded once.
TEST(ReducedSprite, SeveralFilesDecodeSideBySideEachToItsOwnTexture) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Harness h;
        engine::DecodePool::instance().setMaxThreads(threads);
        std::vector<std::string> files;
        std::vector<int> colours;  // the colour number of each file, or -1 for a file that does not load
        for (int n = 1; n <= 9; ++n) {
            files.push_back(h.dataDir() + std::to_string(n) + ".jpg");
            colours.push_back(n);
            writeJpeg(h.dataDir(), std::to_string(n) + ".jpg", testsupport::solidImage(1024, 576, colourOf(n)));
        }
        writeBytes(h.dataDir() + "4.jpg", std::vector<std::uint8_t>(3000, 'x'));
        colours[3] = -1;
        files.push_back(h.dataDir() + "gone.jpg");
        colours.push_back(-1);
        files.push_back(files[1]);
        colours.push_back(2);
        h.start(engine::Scene::create());

        const std::vector<engine::SpriteFrame*> frames = engine::SpriteFrame::createEach(files, kThumbnailRect, 0.34f);
        ASSERT_EQ(frames.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            if (colours[i] < 0) {
                EXPECT_EQ(frames[i], nullptr);
                continue;
            }
            ASSERT_NE(frames[i], nullptr);
            EXPECT_EQ(frames[i]->size(), engine::Size(840, 480));
            const Image shown = drawn(engine::Sprite::createWithSpriteFrame(frames[i]), 0.2f);
            EXPECT_TRUE(near(testsupport::pixelAt(shown, 80, 576 - 40), colourOf(colours[i]), 6));
        }
        EXPECT_EQ(frames.back()->texture(), frames[1]->texture()) << "the file named twice was decoded twice";
        EXPECT_EQ(h.count("log", "text", "missing image: " + files[3]), 1);
        EXPECT_EQ(h.count("log", "text", "missing image: " + files[9]), 1);
        engine::DecodePool::instance().setMaxThreads(4);
    }
}

}  // namespace
