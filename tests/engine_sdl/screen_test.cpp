// The screen as a player sees it: the design space stretched onto other screen sizes, and
// Chinese text in a label.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using engine::Color4B;
using testsupport::comparePixels;
using testsupport::Harness;

engine::Scene* boxScene(float x, float y, float w, float h) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    layer->addChild(engine::ColorLayer::create(Color4B{0, 0, 0, 255}, 1024, 576));
    engine::ColorLayer* box = engine::ColorLayer::create(Color4B{255, 0, 0, 255}, w, h);
    box->setPosition(x, y);
    layer->addChild(box);
    return scene;
}

struct StretchCase {
    int screenW, screenH;
};

TEST(Screen, DesignSpaceStretchesOntoTheScreen) {
    // A 100x50 box at design (200, 100): x and y scale on their own, no bars, nothing cut.
    const StretchCase cases[] = {{1024, 576}, {2048, 576}, {512, 288}, {1024, 1152}};
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        Harness h(c.screenW, c.screenH);
        h.start(boxScene(200, 100, 100, 50));
        float sx = c.screenW / 1024.0f, sy = c.screenH / 576.0f;
        int left = int(200 * sx), right = int(300 * sx);
        int top = c.screenH - int(150 * sy), bottom = c.screenH - int(100 * sy);  // rows from the top
        auto diff = comparePixels(
            h.screen(), c.screenW, c.screenH,
            [&](int x, int y) {
                bool in = x >= left && x < right && y >= top && y < bottom;
                return in ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 0, 255};
            },
            0, false);
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

TEST(Screen, ChineseLabelDrawsInk) {
    Harness h;
    engine::Label* tip = engine::Label::createWithSystemFont("再次点击退出", "Arial", 30);
    ASSERT_NE(tip, nullptr);
    engine::Size size = tip->getContentSize();
    ASSERT_GT(size.width, 100);
    ASSERT_GT(size.height, 20);
    tip->setAnchorPoint({0, 0});
    engine::RenderTexture* rt = engine::RenderTexture::create(int(size.width), int(size.height));
    rt->clear(Color4B{0, 0, 0, 255});
    rt->begin();
    rt->drawNode(tip);
    rt->end();
    // Count the pixels the glyphs lit up: far more than none, far fewer than all.
    engine::Image image = rt->readPixels();
    auto blank = comparePixels(image, image.width, image.height, [](int, int) { return Color4B{0, 0, 0, 255}; }, 40);
    EXPECT_GT(blank.mismatches, image.width * image.height / 10) << blank.describe();
    EXPECT_LT(blank.mismatches, image.width * image.height * 9 / 10);
}

TEST(Screen, TheStatisticsOverlayShowsOnlyWhenAskedForInTheBottomLeftCorner) {
    // Frames a second over a black scene: ink in the bottom-left corner and nowhere else; none
    // at all when the overlay is off.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        Harness h;
        engine::EngineSettings settings = engine::EngineContext::settings();
        settings.statsOverlay = on;
        engine::Director::instance().applySettings(settings);
        h.start(boxScene(0, 0, 0, 0));
        h.frames(40);
        constexpr int kCorner = 120, kCornerHeight = 40;  // pixels from the left, and up from the bottom
        const engine::Image screen = h.screen();
        const auto outside = comparePixels(
            screen, screen.width, screen.height,
            [&](int x, int y) {
                const bool corner = x < kCorner && y >= screen.height - kCornerHeight;
                const std::uint8_t* p = screen.at(x, y);
                return corner ? Color4B{p[0], p[1], p[2], p[3]} : Color4B{0, 0, 0, 255};
            },
            0, false);
        EXPECT_TRUE(outside.same()) << outside.describe();
        const auto corner = comparePixels(screen, screen.width, screen.height,
                                          [](int, int) { return Color4B{0, 0, 0, 255}; }, 40, false);
        if (on)
            EXPECT_GT(corner.mismatches, 20) << "no figures in the corner";
        else
            EXPECT_TRUE(corner.same()) << corner.describe();
    }
}

}  // namespace
