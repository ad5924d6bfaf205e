// The doodle's canvas as a child draws on it: what a fresh sheet holds, where the stamps of a
// movement go (read back from the diagnostic lines and from the canvas pixels), and that one
// movement reaches the device as one submission.

#include <cmath>
#include <cstdio>
#include <string>

#include "doodle/stroke.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "kit/palette.h"
#include "tests/doodle/doodle_fixture.h"
#include "tests/support/image_compare.h"

namespace doodletest {
namespace {

std::string point(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%f %f", x, y);
    return text;
}

// The distance from q to the segment from a to b.
float distanceToSegment(engine::Vec2 q, engine::Vec2 a, engine::Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / length2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return q.distance({a.x + t * dx, a.y + t * dy});
}

// Half the stamp picture's width at a brush scale, in points.
float stampRadius(float brushScale) {
    engine::Sprite* dot = engine::Sprite::create("xiangpidian.png");
    return dot->getContentSize().width / 2 * doodle::stampScale(brushScale);
}

// A "%f %f" line read back.
engine::Vec2 pointOf(const std::string& line) {
    float x = 0, y = 0;
    if (std::sscanf(line.c_str(), "%f %f", &x, &y) != 2) return {-1e9f, -1e9f};
    return {x, y};
}

::testing::AssertionResult logsPoint(const std::string& line, engine::Vec2 expected) {
    const engine::Vec2 got = pointOf(line);
    if (std::fabs(got.x - expected.x) <= 1e-3f && std::fabs(got.y - expected.y) <= 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "logged \"" << line << "\", expected " << point(expected.x, expected.y);
}

TEST_F(Doodle, AFreshSheetIsTheRememberedBackgroundUnderThePaper) {
    open();
    EXPECT_EQ(tuya->canvas()->getPosition(), engine::Vec2(512, 288));
    EXPECT_EQ(tuya->canvas()->getLocalZOrder(), 1);
    EXPECT_EQ(tuya->canvas()->getContentSize(), engine::Size(1024, 576));
    // It always holds an opaque background, so it is shown without blending.
    EXPECT_TRUE(tuya->canvas()->getSpriteFrame()->texture()->isOpaque());
    EXPECT_EQ(tuya->backgroundNumber(), 1);
    const testsupport::PixelDiff diff = testsupport::comparePixels(tuya->canvas()->readPixels(), referenceCanvas(1));
    EXPECT_TRUE(diff.same()) << diff.describe();
    // The background and the paper are held, never shown as children: the canvas is the only
    // full-screen child, and the screen shows it.
    for (engine::Node* child : tuya->getChildren()) EXPECT_GT(child->getLocalZOrder(), 0);
    h.frames(1);
    EXPECT_TRUE(nearColour(atDesign(h.screen(), 450, 350), atDesign(referenceCanvas(1), 450, 350), 0));
}

TEST_F(Doodle, EachStampOfAMovementIsLoggedWhereItIsDrawn) {
    const struct {
        const char* what;
        float knobMove;  // the knob's drag before drawing: +100 thinnest, -100 thickest
        engine::Vec2 from, to;
        int stamps;
    } cases[] = {
        {"thinnest brush over 50 points", +100, {100, 300}, {150, 300}, 502},
        {"thickest brush over 100 points", -100, {100, 300}, {200, 300}, 18},
        {"middle brush, a movement of length 0", 0, {400, 400}, {400, 400}, 2},
        {"middle brush, diagonal", 0, {300, 200}, {330, 240}, 18},
    };
    for (const auto& c : cases) {
        open();
        if (c.knobMove != 0) dragKnob(c.knobMove);
        engine::Log::setLevel(engine::LogLevel::Debug);
        h.clearTrace();
        h.down(c.from.x, c.from.y);
        h.move(c.to.x, c.to.y);
        const std::vector<std::string> lines = diagnostics();
        ASSERT_EQ(int(lines.size()), c.stamps) << c.what;
        EXPECT_TRUE(logsPoint(lines.front(), c.from)) << c.what;
        EXPECT_TRUE(logsPoint(lines.back(), c.to)) << c.what;
        const int steps = c.stamps - 1;
        for (int i = 0; i <= steps; ++i) {
            const engine::Vec2 at = doodle::stampPoint(c.from, c.to, steps, i);
            ASSERT_EQ(lines[i], point(at.x, at.y)) << c.what << ", stamp " << i;
        }
        // The end of the touch logs the brush scale it takes from the knob.
        h.clearTrace();
        h.up(c.to.x, c.to.y);
        ASSERT_EQ(diagnostics().size(), 1u);
        char scale[32];
        std::snprintf(scale, sizeof scale, "%f", tuya->brushScale());
        EXPECT_EQ(diagnostics().front(), scale);
        engine::Log::setLevel(engine::LogLevel::Info);
    }
}

TEST_F(Doodle, DiagnosticLinesAreWrittenOnlyWhenDebugLoggingIsOn) {
    open();
    stroke({100, 300}, {200, 300});
    EXPECT_TRUE(diagnostics().empty());
    EXPECT_NE(tuya->canvas()->readPixels().pixels, referenceCanvas(1).pixels) << "the stroke was still drawn";
}

TEST_F(Doodle, AMovementWithAnEndOutsideTheAreaDrawsNothing) {
    const struct {
        const char* what;
        engine::Vec2 from, to;
        bool drawn;
    } cases[] = {
        {"out over the left edge", {31, 300}, {29, 300}, false},
        {"onto the left edge", {40, 300}, {30, 300}, true},
        {"out over the right edge", {869, 300}, {871, 300}, false},
        {"onto the right edge", {860, 300}, {870, 300}, true},
        {"out over the bottom edge", {400, 141}, {400, 139}, false},
        {"onto the bottom edge", {400, 150}, {400, 140}, true},
        {"out over the top edge", {400, 549}, {400, 551}, false},
        {"onto the top edge", {400, 540}, {400, 550}, true},
        {"in from the palette", {185, 48}, {185, 300}, false},
    };
    for (const auto& c : cases) {
        open();
        engine::Log::setLevel(engine::LogLevel::Debug);
        h.clearTrace();
        const engine::Image before = tuya->canvas()->readPixels();
        h.down(c.from.x, c.from.y);
        h.move(c.to.x, c.to.y);
        const bool stamped = !diagnostics().empty();
        h.up(c.to.x, c.to.y);
        engine::Log::setLevel(engine::LogLevel::Info);
        EXPECT_EQ(stamped, c.drawn) << c.what;
        EXPECT_EQ(tuya->canvas()->readPixels().pixels != before.pixels, c.drawn) << c.what;
    }
}

TEST_F(Doodle, AFingerThatLeavesTheAreaStopsAndStartsAgainWhenItComesBack) {
    open();
    engine::Log::setLevel(engine::LogLevel::Debug);
    h.clearTrace();
    h.down(100, 300);
    h.move(60, 300);   // inside: drawn
    h.move(10, 300);   // leaving: nothing
    h.move(5, 320);    // outside: nothing
    h.move(50, 320);   // coming back: nothing (one end outside)
    h.move(80, 320);   // inside again: drawn
    h.up(80, 320);
    engine::Log::setLevel(engine::LogLevel::Info);
    std::vector<std::string> lines = diagnostics();
    lines.pop_back();  // the brush scale at the end
    // Two movements at the middle brush: 40 points (13 spacings) and 30 points (10 spacings).
    ASSERT_EQ(lines.size(), 14u + 11u);
    EXPECT_TRUE(logsPoint(lines[0], {100, 300}));
    EXPECT_TRUE(logsPoint(lines[13], {60, 300}));
    EXPECT_TRUE(logsPoint(lines[14], {50, 320}));
    EXPECT_TRUE(logsPoint(lines[24], {80, 320}));
}

TEST_F(Doodle, ATapLeavesNoMark) {
    open();
    const engine::Image before = tuya->canvas()->readPixels();
    h.tap(400, 300);
    h.frames(2);
    EXPECT_EQ(tuya->canvas()->readPixels().pixels, before.pixels);
}

TEST_F(Doodle, ARedStrokeLeavesRedAlongItsPathAndNothingElsewhere) {
    open();
    choose(2);
    ASSERT_EQ(tuya->brush(), 2);
    const engine::Image before = tuya->canvas()->readPixels();
    const engine::Vec2 from{200, 300}, to{600, 420};
    stroke(from, to);
    h.frames(1);
    const engine::Image after = tuya->canvas()->readPixels();

    // Along the path (stamps overlap there), the canvas is the brush's red.
    for (int i = 0; i <= 20; ++i) {
        const engine::Vec2 q{from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20};
        const engine::Color4B got = atDesign(after, q.x, q.y);
        EXPECT_TRUE(nearColour(got, {255, 0, 0, 255}, 12))
            << "at (" << q.x << ", " << q.y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // Every pixel that changed lies under a stamp, and none of them turned anything but redder.
    const float reach = stampRadius(tuya->brushScale()) + 1.5f;
    int changed = 0, astray = 0;
    for (int y = 0; y < 576; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const std::uint8_t* a = before.at(x, y);
            const std::uint8_t* b = after.at(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            ++changed;
            const engine::Vec2 centre{x + 0.5f, 576 - y - 0.5f};
            if (distanceToSegment(centre, from, to) > reach || b[1] > a[1] || b[2] > a[2]) ++astray;
        }
    }
    EXPECT_GT(changed, 400 * 10);
    EXPECT_EQ(astray, 0);
    // The screen shows the canvas as it is: not blended with what lies under it.
    const engine::Image screen = h.screen();
    for (int i = 0; i <= 20; ++i) {
        const engine::Vec2 q{from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20};
        EXPECT_TRUE(nearColour(atDesign(screen, q.x, q.y), atDesign(after, q.x, q.y), 0)) << q.x << ", " << q.y;
    }
}

TEST_F(Doodle, TheEraserPaintsWhiteEvenOverTheBackgroundBesideThePaper) {
    open();
    choose(8);
    dragKnob(-100);  // the thickest brush, so the stamps reach past the paper's top
    ASSERT_FLOAT_EQ(tuya->brushScale(), 1.0f);
    const engine::Image before = tuya->canvas()->readPixels();
    // The paper's top edge is at y 548; above it, the background picture shows.
    const engine::Vec2 from{150, 550}, to{750, 550};
    const float inBackground = 557;
    int coloured = 0;
    for (float x = 200; x <= 700; x += 50)
        if (!nearColour(atDesign(before, x, inBackground), {255, 255, 255, 255}, 30)) ++coloured;
    ASSERT_GT(coloured, 5) << "the background above the paper is not white to begin with";

    stroke(from, to);
    const engine::Image after = tuya->canvas()->readPixels();
    for (float x = 200; x <= 700; x += 50) {
        for (float y : {540.0f, 550.0f, inBackground}) {
            const engine::Color4B got = atDesign(after, x, y);
            EXPECT_TRUE(nearColour(got, {255, 255, 255, 255}, 12))
                << "at (" << x << ", " << y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
        }
    }
    // Beyond the stamps' reach, the background is as it was.
    const float beyond = 550 + stampRadius(1.0f) + 2;
    ASSERT_LT(beyond, 576);
    for (float x = 200; x <= 700; x += 50) EXPECT_EQ(atDesign(after, x, beyond), atDesign(before, x, beyond));
}

// Stamps in the exact brush colour: on white paper no channel of any pixel near a stroke drops
// below the brush's own, for every brush and size; the eraser leaves white exactly white. A soft
// edge filtered with the black of the stamp's transparent pixels left dark rings (the eraser's
// grey down to 227, a dark fringe round every colour), and blending that rounds down at every
// stamp over stamp left them darker still.
TEST_F(Doodle, StrokesOnWhitePaperAreTheirBrushColourFadingToWhiteWithNoDarkerEdge) {
    open();
    // Inside the paper, well away from its edges and shadow.
    const engine::Rect white{200, 250, 500, 200};
    const engine::Image blank = tuya->canvas()->readPixels();
    for (float y = white.minY(); y < white.maxY(); ++y)
        for (float x = white.minX(); x < white.maxX(); ++x)
            ASSERT_EQ(atDesign(blank, x, y), (engine::Color4B{255, 255, 255, 255})) << "the paper at " << x << ", " << y;
    const float knobMoves[] = {+100, -100, -100};  // the thinnest brush, the middle one, the thickest
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        const engine::Color3B colour = kit::brushColour(entry.brush).value_or(engine::Color3B::BLACK);
        choose(entry.brush);
        for (float knobMove : knobMoves) {
            dragKnob(knobMove);
            SCOPED_TRACE(testing::Message() << "brush " << entry.brush << ", scale " << tuya->brushScale());
            touch(tuya->clearButton());
            stroke({260, 300}, {640, 380});
            const engine::Image after = tuya->canvas()->readPixels();
            int darker = 0, touched = 0;
            engine::Color4B first{};
            for (float y = white.minY(); y < white.maxY(); ++y)
                for (float x = white.minX(); x < white.maxX(); ++x) {
                    const engine::Color4B p = atDesign(after, x, y);
                    touched += p != engine::Color4B{255, 255, 255, 255};
                    if ((p.r < colour.r || p.g < colour.g || p.b < colour.b) && darker++ == 0) first = p;
                }
            EXPECT_EQ(darker, 0) << "first " << int(first.r) << "," << int(first.g) << "," << int(first.b);
            if (entry.brush != 8) {
                EXPECT_GT(touched, 1000) << "the stroke left no mark";
            }
        }
    }
}

TEST_F(Doodle, OneMovementIsOneSubmissionHoweverManyStampsItHas) {
    open();
    dragKnob(+100);  // the thinnest brush: 502 stamps over 50 points
    ASSERT_FLOAT_EQ(tuya->brushScale(), 0.0f);
    engine::Renderer& renderer = engine::Director::instance().renderer();
    h.down(100, 300);
    renderer.resetSubmissions();
    h.move(150, 300);
    EXPECT_EQ(renderer.submissions(), 1u);
    renderer.resetSubmissions();
    h.move(150, 500);
    EXPECT_EQ(renderer.submissions(), 1u);
    h.up(150, 500);
}

TEST_F(Doodle, ColourAndSizeAreReadWhenEachMovementIsDrawn) {
    open();
    choose(6);
    dragKnob(+100);
    const engine::Image before = tuya->canvas()->readPixels();
    stroke({300, 300}, {500, 300});
    const engine::Image thin = tuya->canvas()->readPixels();
    // The thinnest brush marks a line about 4 points wide, in blue.
    EXPECT_TRUE(nearColour(atDesign(thin, 400, 300), {0, 0, 255, 255}, 40));
    EXPECT_EQ(atDesign(thin, 400, 306), atDesign(before, 400, 306));
    choose(4);
    dragKnob(-200);
    stroke({300, 400}, {500, 400});
    const engine::Image thick = tuya->canvas()->readPixels();
    EXPECT_TRUE(nearColour(atDesign(thick, 400, 400), {0, 255, 0, 255}, 12));
    EXPECT_TRUE(nearColour(atDesign(thick, 400, 412), {0, 255, 0, 255}, 12));
    EXPECT_TRUE(nearColour(atDesign(thick, 400, 300), {0, 0, 255, 255}, 40)) << "the earlier stroke stays";
}

}  // namespace
}  // namespace doodletest
