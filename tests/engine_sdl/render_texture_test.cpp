// Render textures on the real software renderer, read back pixel by pixel: a tinted sprite,
// clears, the running scene against the screen, and a saved JPEG decoded again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using testsupport::comparePixels;
using testsupport::Harness;
using testsupport::solidImage;

constexpr Color4B kBlack{0, 0, 0, 255};

// Writes a fixture image as a PNG into the harness's temporary directory; returns its full path.
std::string fixture(Harness& h, const std::string& name, const Image& image) {
    std::string path = h.dataDir() + name;
    EXPECT_TRUE(h.savePng(image, path)) << path;
    return path;
}

struct TintCase {
    const char* name;
    Color3B tint;
    std::uint8_t opacity;
    Color4B expected;  // the tinted white over black
};

TEST(RenderTexture, TintedWhiteSpriteReadsBackAsTheTint) {
    Harness h;
    std::string white = fixture(h, "white.png", solidImage(8, 8, Color4B{255, 255, 255, 255}));
    const TintCase cases[] = {
        {"red", {255, 0, 0}, 255, {255, 0, 0, 255}},
        {"purple", {166, 82, 231}, 255, {166, 82, 231, 255}},
        {"orange, half faded", {255, 127, 0}, 128, {128, 64, 0, 255}},
        {"untinted", {255, 255, 255}, 255, {255, 255, 255, 255}},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RenderTexture* rt = engine::RenderTexture::create(16, 12);
        engine::Sprite* sprite = engine::Sprite::create(white);
        ASSERT_EQ(sprite->getContentSize(), engine::Size(8, 8));
        sprite->setPosition(6, 8);  // centre: covers x 2..9, y 4..11 (design), rows 0..7 from the top
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        rt->clear(kBlack);
        rt->begin();
        rt->drawNode(sprite);
        rt->end();
        auto diff = comparePixels(
            rt->readPixels(), 16, 12,
            [&](int x, int y) { return x >= 2 && x < 10 && y < 8 ? c.expected : kBlack; }, 2);
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

TEST(RenderTexture, ClearGivesItsColourInsideAndOutsideBeginEnd) {
    Harness h;
    const Color4B colours[] = {{255, 255, 255, 255}, {12, 34, 56, 255}, {0, 0, 0, 0}, {200, 10, 10, 128}};
    engine::RenderTexture* rt = engine::RenderTexture::create(5, 3);
    for (Color4B colour : colours) {
        rt->clear(colour);
        auto outside = comparePixels(rt->readPixels(), 5, 3, [&](int, int) { return colour; });
        EXPECT_TRUE(outside.same()) << outside.describe();
        rt->clear(kBlack);
        rt->begin();
        rt->clear(colour);
        rt->end();
        auto inside = comparePixels(rt->readPixels(), 5, 3, [&](int, int) { return colour; });
        EXPECT_TRUE(inside.same()) << inside.describe();
    }
}

TEST(RenderTexture, FreshPictureIsTransparentBlack) {
    Harness h;
    engine::RenderTexture* rt = engine::RenderTexture::create(4, 4);
    auto diff = comparePixels(rt->readPixels(), 4, 4, [](int, int) { return Color4B{0, 0, 0, 0}; });
    EXPECT_TRUE(diff.same()) << diff.describe();
}

// A scene with a background, a translucent box, a tinted and a turned sprite.
engine::Scene* busyScene(Harness& h) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    layer->addChild(engine::ColorLayer::create(Color4B{250, 240, 200, 255}, 1024, 576));
    engine::ColorLayer* box = engine::ColorLayer::create(Color4B{0, 0, 255, 100}, 300, 200);
    box->setPosition(100, 50);
    layer->addChild(box);
    Image picture = solidImage(40, 30, Color4B{255, 255, 255, 255});
    for (int y = 0; y < 30; ++y) picture.at(y, y)[1] = 0;  // a magenta diagonal
    std::string file = fixture(h, "picture.png", picture);
    engine::Sprite* tinted = engine::Sprite::create(file);
    tinted->setPosition(600, 400);
    tinted->setScale(3);
    tinted->setColor(Color3B{0, 200, 0});
    layer->addChild(tinted);
    engine::Sprite* turned = engine::Sprite::create(file);
    turned->setPosition(800, 150);
    turned->setRotation(30);
    layer->addChild(turned);
    return scene;
}

TEST(RenderTexture, RunningSceneDrawnIntoAPictureEqualsTheScreen) {
    Harness h;
    h.start(busyScene(h));
    Image screen = h.screen();
    engine::RenderTexture* rt = engine::RenderTexture::create(1024, 576);
    rt->begin();
    rt->drawRunningScene();
    rt->end();
    // The screen's alpha is the surface's business; the colours must be the same.
    auto diff = comparePixels(rt->readPixels(), screen, 0, false);
    EXPECT_TRUE(diff.same()) << diff.describe();
    // And the screen is not trivially one colour.
    EXPECT_NE(testsupport::pixelAt(screen, 150, 576 - 100), testsupport::pixelAt(screen, 10, 10));
}

// Quadrant colours of the saved picture, as seen from its top-left corner.
Color4B quadrant(int x, int y, int w, int h) {
    const Color4B colours[] = {{230, 30, 30, 255}, {30, 200, 40, 255}, {20, 40, 220, 255}, {240, 220, 30, 255}};
    return colours[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)];
}

TEST(RenderTexture, SavedJpegDecodesBackUprightToThePicture) {
    Harness h;
    const int w = 64, ht = 48;
    engine::RenderTexture* rt = engine::RenderTexture::create(w, ht);
    rt->clear(kBlack);
    rt->begin();
    // Design space is y-up: the top-left quadrant sits at y from ht/2 to ht.
    for (int q = 0; q < 4; ++q) {
        int qx = q % 2, qy = q / 2;
        engine::ColorLayer* box = engine::ColorLayer::create(quadrant(qx * w / 2, qy * ht / 2, w, ht), w / 2, ht / 2);
        box->setPosition(float(qx * w / 2), float(ht / 2 - qy * ht / 2));
        rt->drawNode(box);
    }
    rt->end();
    ASSERT_TRUE(rt->saveToFile("5.jpg"));
    EXPECT_EQ(h.count("file", "name", "5.jpg"), 1);

    Image back;
    ASSERT_TRUE(engine::platform().images->load(h.dataDir() + "5.jpg", back));
    EXPECT_TRUE(back.opaque);
    auto diff = comparePixels(
        back, w, ht,
        [&](int x, int y) {
            // JPEG smears colour across a block or so at the borders between quadrants.
            bool border = std::abs(x - w / 2) < 4 || std::abs(y - ht / 2) < 4;
            return border ? testsupport::pixelAt(back, x, y) : quadrant(x, y, w, ht);
        },
        10);
    EXPECT_TRUE(diff.same()) << diff.describe();
}

TEST(RenderTexture, EachSaveOfTheSamePictureHoldsWhatItShowedThen) {
    Harness h;
    engine::RenderTexture* rt = engine::RenderTexture::create(32, 16);
    const Color4B colours[] = {{230, 30, 30, 255}, {20, 40, 220, 255}, {240, 220, 30, 255}};
    for (int i = 0; i < 3; ++i) {
        rt->clear(colours[i]);
        ASSERT_TRUE(rt->saveToFile(std::to_string(i + 1) + ".jpg"));
    }
    for (int i = 0; i < 3; ++i) {
        Image back;
        ASSERT_TRUE(engine::platform().images->load(h.dataDir() + std::to_string(i + 1) + ".jpg", back)) << i + 1;
        auto diff = comparePixels(back, 32, 16, [&](int, int) { return colours[i]; }, 6);
        EXPECT_TRUE(diff.same()) << "picture " << i + 1 << ": " << diff.describe();
    }
}

TEST(RenderTexture, SaveIntoAMissingDirectoryFailsAndLeavesNoFile) {
    Harness h;
    engine::RenderTexture* rt = engine::RenderTexture::create(8, 8);
    rt->clear(kBlack);
    EXPECT_FALSE(rt->saveToFile("no-such-dir/1.jpg"));
    EXPECT_EQ(h.count("file", "ok", "false"), 1);
}

}  // namespace
