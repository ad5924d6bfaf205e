// A frame that would show what is on show already is neither drawn nor presented; the first
// frame after a change shows it.

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using engine::Color4B;
using testsupport::comparePixels;
using testsupport::Harness;

constexpr Color4B kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kWhite{255, 255, 255, 255};

struct BoxScene {
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    engine::ColorLayer* box = nullptr;
};

// A black screen with a 100 x 50 red box whose bottom-left corner is at (x, y).
BoxScene boxScene(float x, float y) {
    BoxScene s;
    s.scene = engine::Scene::create();
    s.layer = engine::Layer::create();
    s.scene->addChild(s.layer);
    s.layer->addChild(engine::ColorLayer::create(kBlack, 1024, 576));
    s.box = engine::ColorLayer::create(kRed, 100, 50);
    s.box->setPosition(x, y);
    s.layer->addChild(s.box);
    return s;
}

// The screen (1024 x 576) shows the red box at design (x, y) on black, and nothing else.
testing::AssertionResult showsBoxAt(const Harness& h, int x, int y) {
    const auto diff = comparePixels(
        h.screen(), 1024, 576,
        [&](int px, int py) {
            const bool in = px >= x && px < x + 100 && py >= 576 - y - 50 && py < 576 - y;
            return in ? kRed : kBlack;
        },
        0, false);
    if (diff.same()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << diff.describe();
}

TEST(UnchangedFrame, AStillScreenIsNotDrawnAgainAndTheFirstFrameAfterAChangeShowsIt) {
    Harness h;
    BoxScene s = boxScene(200, 100);
    int ticks = 0;
    s.layer->schedule([&](float) { ++ticks; }, "tick");
    h.start(s.scene);
    ASSERT_TRUE(showsBoxAt(h, 200, 100));
    const std::uint64_t shown = h.framesPresented();

    // Sixty frames of nothing: the scheduler runs every one, the device presents none.
    h.frames(60);
    EXPECT_EQ(ticks, 60 + 1);
    EXPECT_EQ(h.framesPresented(), shown);
    // A touch on nothing and an action that changes nothing draw nothing either.
    h.tap(900, 500);
    s.box->runAction(engine::DelayTime::create(0.2f));
    h.frames(20);
    EXPECT_EQ(h.framesPresented(), shown);
    EXPECT_TRUE(showsBoxAt(h, 200, 100));

    // The box moves between two frames: the very next frame is presented and shows it there.
    s.box->setPosition(500, 300);
    h.frames(1);
    EXPECT_EQ(h.framesPresented(), shown + 1);
    EXPECT_TRUE(showsBoxAt(h, 500, 300));
    h.frames(10);
    EXPECT_EQ(h.framesPresented(), shown + 1);

    // A move that runs over frames draws each of its frames, then the screen rests again.
    s.box->runAction(engine::MoveTo::create(0.25f, {100, 50}));
    h.frames(15);
    EXPECT_EQ(h.framesPresented(), shown + 1 + 15);
    EXPECT_TRUE(showsBoxAt(h, 100, 50));
    h.frames(10);
    EXPECT_EQ(h.framesPresented(), shown + 1 + 15);

    // Asked to, the next frame is drawn whole although nothing changed.
    engine::Director::instance().redrawAll();
    h.frames(2);
    EXPECT_EQ(h.framesPresented(), shown + 1 + 15 + 1);
}

TEST(UnchangedFrame, DrawingIntoAPictureOnShowIsShownAlthoughTheScreenCallsStayTheSame) {
    Harness h;
    BoxScene s = boxScene(700, 400);
    engine::RenderTexture* canvas = engine::RenderTexture::create(200, 100);
    canvas->clear(kWhite);
    canvas->setPosition(300, 200);  // its centre: it covers x 200..400, y 150..250
    s.layer->addChild(canvas);
    h.start(s.scene);
    h.frames(5);
    const std::uint64_t shown = h.framesPresented();

    // A stamp drawn into the canvas between frames: the sprite showing it has not moved.
    engine::ColorLayer* stamp = engine::ColorLayer::create(kRed, 20, 20);
    stamp->setPosition(90, 40);
    canvas->drawNode(stamp);
    h.frames(1);
    EXPECT_EQ(h.framesPresented(), shown + 1);
    const engine::Image screen = h.screen();
    const std::uint8_t* stamped = screen.at(200 + 100, 576 - 150 - 50);
    const std::uint8_t* paper = screen.at(200 + 10, 576 - 150 - 10);
    EXPECT_EQ((Color4B{stamped[0], stamped[1], stamped[2], stamped[3]}), kRed);
    EXPECT_EQ((Color4B{paper[0], paper[1], paper[2], paper[3]}), kWhite);
    h.frames(5);
    EXPECT_EQ(h.framesPresented(), shown + 1);
}

}  // namespace
