// A frame that would show what is on show already is neither drawn nor presented; the first
// frame after a change shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/actions.h"
#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/screen_recorder.h"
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

namespace {

// The boxes the last frame was drawn in, their pixels together, and whether they hold `want`.
std::int64_t drawnArea() {
    std::int64_t area = 0;
    for (const engine::PixelBox& box : engine::Director::instance().screen().lastDrawn()) area += box.area();
    return area;
}

bool drawnHolds(const engine::PixelBox& want) {
    // Every pixel of `want` lies in one of the boxes (they never overlap).
    std::int64_t covered = 0;
    for (const engine::PixelBox& box : engine::Director::instance().screen().lastDrawn())
        covered += box.intersected(want).area();
    return covered == want.area();
}

// A design-space rectangle (origin bottom-left) as pixels of a w x h screen.
engine::PixelBox pixelsOf(float x, float y, float width, float height, int w, int h) {
    const float sx = float(w) / 1024, sy = float(h) / 576;
    const int left = int(std::floor(x * sx)), top = int(std::floor(h - (y + height) * sy));
    return {left, top, int(std::ceil((x + width) * sx)) - left, int(std::ceil(h - y * sy)) - top};
}

class PartialFrame : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PartialFrame, IsDrawnOnlyWhereSomethingMovedOrWasDrawnInto) {
    const auto [w, h] = GetParam();
    Harness harness(w, h);
    BoxScene s = boxScene(200, 100);
    // A canvas at the screen's own pixels, as the doodle's is, so that it is shown 1:1.
    engine::RenderTexture* canvas = engine::RenderTexture::createAtScreenScale(200, 100);
    canvas->clear(kWhite);
    canvas->setPosition(800, 450);  // its centre: it covers x 700..900, y 400..500
    s.layer->addChild(canvas);
    harness.start(s.scene);
    harness.frames(3);
    const engine::ScreenRecorder& screen = engine::Director::instance().screen();
    const std::int64_t whole = std::int64_t(w) * h;

    // The box moves: drawn where it was and where it is, and hardly anywhere else.
    const std::uint64_t inPart = screen.framesDrawnInPart();
    s.box->setPosition(500, 300);
    harness.frames(1);
    EXPECT_EQ(screen.framesDrawnInPart(), inPart + 1);
    EXPECT_TRUE(drawnHolds(pixelsOf(200, 100, 100, 50, w, h)));
    EXPECT_TRUE(drawnHolds(pixelsOf(500, 300, 100, 50, w, h)));
    EXPECT_LT(drawnArea(), whole / 8);

    // A stamp drawn into the canvas: drawn where the stamp shows through it.
    engine::ColorLayer* stamp = engine::ColorLayer::create(kRed, 20, 20);
    stamp->setPosition(90, 40);  // on the screen at x 790..810, y 440..460
    canvas->drawNode(stamp);
    harness.frames(1);
    EXPECT_EQ(screen.framesDrawnInPart(), inPart + 2);
    EXPECT_TRUE(drawnHolds(pixelsOf(790, 440, 20, 20, w, h)));
    EXPECT_LT(drawnArea(), pixelsOf(700, 400, 200, 100, w, h).area());
    const engine::Image shot = harness.screen();
    const engine::PixelBox stampPixels = pixelsOf(795, 445, 10, 10, w, h);
    const std::uint8_t* red = shot.at(stampPixels.x, stampPixels.y);
    EXPECT_EQ((Color4B{red[0], red[1], red[2], 255}), kRed);

    // Asked to, the next frame is drawn whole.
    engine::Director::instance().redrawAll();
    s.box->setPosition(520, 300);
    harness.frames(1);
    EXPECT_EQ(screen.framesDrawnInPart(), inPart + 2);
    EXPECT_EQ(drawnArea(), whole);
}

INSTANTIATE_TEST_SUITE_P(Screens, PartialFrame,
                         ::testing::Values(std::pair{1024, 576}, std::pair{1920, 1080}, std::pair{600, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
