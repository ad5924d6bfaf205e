// Pictures on a screen whose scale is not one: each is made once at the size it is shown at (from
// its twin at twice the size where the screen enlarges), keeps its size in points and what counts
// as touched on it, and is made again in place once a window keeps a new size.

#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "tests/support/harness.h"

namespace {

using testsupport::Harness;

// A scene of one sprite of `file` at `place`, started on the harness.
engine::Sprite* showAlone(Harness& h, const std::string& file, engine::Vec2 place) {
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setPosition(place);
    scene->addChild(sprite);
    h.start(scene);
    return sprite;
}

struct ScaleRow {
    int width, height;     // the screen
    int pixelW, pixelH;    // the return button's texture there (80 x 80 points)
};

void PrintTo(const ScaleRow& row, std::ostream* out) { *out << row.width << "x" << row.height; }

class PictureAtScreenScale : public ::testing::TestWithParam<ScaleRow> {};

TEST_P(PictureAtScreenScale, IsMadeAtTheSizeItIsShownAtAndKeepsItsPoints) {
    const ScaleRow& row = GetParam();
    Harness h(row.width, row.height);
    engine::Sprite* button = showAlone(h, "return.png", {512, 288});
    const engine::Texture* texture = button->getSpriteFrame()->texture();
    EXPECT_EQ(texture->pixelWidth(), row.pixelW);
    EXPECT_EQ(texture->pixelHeight(), row.pixelH);
    EXPECT_EQ(texture->size(), engine::Size(80, 80));
    EXPECT_EQ(button->getContentSize(), engine::Size(80, 80));
    // What counts as touched is the picture's own at one pixel a point, on every screen.
    EXPECT_EQ(texture->opacityWidth(), 80);
    EXPECT_EQ(texture->opacityHeight(), 80);
    EXPECT_TRUE(button->isOpaqueAt({40, 40}));
    EXPECT_FALSE(button->isOpaqueAt({0.5f, 0.5f}));
}

INSTANTIATE_TEST_SUITE_P(Screens, PictureAtScreenScale,
                         ::testing::Values(ScaleRow{1024, 576, 80, 80}, ScaleRow{1920, 1080, 150, 150},
                                           ScaleRow{600, 1000, 47, 139}, ScaleRow{3840, 2160, 300, 300}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// At exactly twice the design size the twin is shown texel for pixel: the screen is the twin.
TEST(PictureAtScreenScale, ComesFromItsTwinWhereTheScreenEnlarges) {
    Harness h(2048, 1152);
    showAlone(h, "selectbg.jpg", {512, 288});
    engine::Image twin;
    ASSERT_TRUE(engine::platform().images->load(Harness::assetDir() + "2x/selectbg.jpg", twin));
    ASSERT_EQ(twin.width, 2048);
    const engine::Image screen = h.screen();
    ASSERT_EQ(screen.width, 2048);
    int differing = 0;
    for (int y = 0; y < 1152; ++y)
        for (int x = 0; x < 2048; ++x)
            for (int c = 0; c < 3; ++c) differing += screen.at(x, y)[c] != twin.at(x, y)[c];
    EXPECT_EQ(differing, 0);
}

TEST(PictureAtScreenScale, IsMadeAgainInPlaceOnceTheScreenKeepsANewSize) {
    Harness h(1024, 576);
    engine::Sprite* button = showAlone(h, "return.png", {512, 288});
    const engine::Texture* texture = button->getSpriteFrame()->texture();
    ASSERT_EQ(texture->pixelWidth(), 80);
    engine::View* view = engine::Director::instance().getView();
    const int settle = engine::Director::kFramesBeforeRescale;

    // A size that changes every frame (a window being dragged larger) remakes nothing.
    for (int i = 0; i < 3 * settle; ++i) {
        view->setScreenSize(1100 + 10 * i, 620 + 6 * i);
        h.frames(1);
    }
    EXPECT_EQ(texture->pixelWidth(), 80);
    // Kept for a while, it remakes the picture for the new scale, in the same texture.
    view->setScreenSize(1920, 1080);
    h.frames(settle - 1);
    EXPECT_EQ(texture->pixelWidth(), 80);
    h.frames(1);
    EXPECT_EQ(button->getSpriteFrame()->texture(), texture);
    EXPECT_EQ(texture->pixelWidth(), 150);
    EXPECT_EQ(texture->size(), engine::Size(80, 80));
    EXPECT_TRUE(button->isOpaqueAt({40, 40}));
    // And back.
    view->setScreenSize(1024, 576);
    h.frames(settle);
    EXPECT_EQ(texture->pixelWidth(), 80);
}

}  // namespace

namespace {

// A picture that let its pixels go shows exactly as before once it is drawn or asked for again.
TEST(PictureAtScreenScale, ThatLetItsPixelsGoIsMadeAgainWhenDrawnOrAskedFor) {
    Harness h(1920, 1080);
    engine::Sprite* button = showAlone(h, "return.png", {300, 200});
    const engine::Image before = h.screen();
    engine::Texture* texture = button->getSpriteFrame()->texture();
    engine::TextureCache& cache = engine::TextureCache::instance();

    // Drawn again: made again in place.
    cache.letPixelsGo(texture);
    EXPECT_TRUE(texture->pixelsGone());
    EXPECT_EQ(texture->handle(), 0u);
    engine::Director::instance().redrawAll();
    h.frames(1);
    EXPECT_FALSE(texture->pixelsGone());
    EXPECT_EQ(h.screen().pixels, before.pixels);

    // Asked for again (a scene built next): the same texture, made again.
    EXPECT_EQ(cache.letPixelsGo(), cache.size());
    EXPECT_EQ(cache.addImage("return.png"), texture);
    EXPECT_FALSE(texture->pixelsGone());
    EXPECT_EQ(texture->pixelWidth(), 150);
}

}  // namespace
