// The doodle's palette, size slider, clear and return buttons and the back key, touched as a
// child would touch them.

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "kit/palette.h"
#include "tests/doodle/doodle_fixture.h"
#include "tests/support/image_compare.h"

namespace doodletest {
namespace {

// Exactly one palette entry shows its pressed look, and it is this one.
::testing::AssertionResult onlyPressed(Ctuya* tuya, int brush) {
    // Every entry is checked, so a second pressed entry fails as surely as a raised chosen one.
    // The brush must be a number from kPalette: with any other, the check passes when all entries
    // are raised.
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        engine::Sprite* sprite = tuya->paletteEntry(entry.brush);
        const bool pressed = entry.brush == brush;
        if (!showsImage(sprite, pressed ? entry.pressed : entry.raised))
            return ::testing::AssertionFailure() << "entry " << entry.brush << " does not show "
                                                 << (pressed ? entry.pressed : entry.raised);
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Doodle, BuildsItsControlsWhereTheyBelong) {
    open();
    const struct {
        engine::Sprite* control;
        const char* image;
        engine::Vec2 at;
        int z;
    } controls[] = {
        {tuya->knob(), "bianniu.png", {958, 338}, 2},
        {tuya->backgroundButton(), "huanbg.png", {850, 50}, 3},
        {tuya->saveButton(), "baocunanniu.png", {955, 50}, 3},
        {tuya->clearButton(), "qingkong.png", {955, 145}, 3},
        {tuya->returnButton(), "return.png", {960, 525}, 10},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->getPosition(), c.at) << c.image;
        EXPECT_EQ(c.control->getLocalZOrder(), c.z) << c.image;
        EXPECT_TRUE(showsImage(c.control, c.image)) << c.image;
    }
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        engine::Sprite* sprite = tuya->paletteEntry(entry.brush);
        EXPECT_EQ(sprite->getTag(), entry.brush);
        EXPECT_EQ(sprite->getPosition(), entry.position);
        EXPECT_EQ(sprite->getLocalZOrder(), 3);
    }
    EXPECT_EQ(tuya->brush(), 1);
    EXPECT_TRUE(onlyPressed(tuya, 1));
    EXPECT_FLOAT_EQ(tuya->brushScale(), 0.5f);
    EXPECT_FALSE(tuya->isKnobDragging());
    EXPECT_FALSE(tuya->isChooserOpen());
    EXPECT_EQ(tuya->savedPicture(), 0);
    EXPECT_EQ(childrenAtZ(2).size(), 3u) << "track, knob and tray";
    EXPECT_TRUE(h.events("effect").empty()) << "building plays no sound";
}

TEST_F(Doodle, ChoosingAnEntryPressesItAloneAndSetsTheBrush) {
    open();
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        // The trace is not cleared between entries, so the click is measured as a difference from
        // the count just before the touch.
        const int before = clicks();
        choose(entry.brush);
        EXPECT_EQ(clicks(), before + 1) << entry.brush;
        EXPECT_EQ(tuya->brush(), entry.brush);
        EXPECT_EQ(tuya->selectedEntry(), tuya->paletteEntry(entry.brush));
        EXPECT_TRUE(onlyPressed(tuya, entry.brush));
    }
    // Touching the chosen entry again clicks and keeps it.
    const int before = clicks();
    // The loop leaves the last entry of kPalette chosen, so this is a repeated touch only while
    // that entry is number 8.
    choose(8);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(tuya->brush(), 8);
    EXPECT_TRUE(onlyPressed(tuya, 8));
}

// The limit is strict: a touch at 199.99 still chooses, one at exactly 200 does not.
TEST_F(Doodle, OnlyTouchesBelowHeight200ReachThePalette) {
    const struct {
        float touchY;
        bool chosen;
    } cases[] = {{199.0f, true}, {199.99f, true}, {200.0f, false}, {205.0f, false}};
    for (const auto& c : cases) {
        // A fresh scene for each case puts the brush back to 1 and the click count to zero, which
        // the expectations below rely on.
        open();
        // The orange entry is lifted so that its box reaches across the line at 200.
        engine::Sprite* orange = tuya->paletteEntry(3);
        orange->setPosition(275, 200);
        // Without this check a touch that misses the sprite's box would look the same as one
        // refused for its height.
        ASSERT_TRUE(orange->getBoundingBox().containsPoint({275, c.touchY}));
        h.tap(275, c.touchY);
        EXPECT_EQ(tuya->brush(), c.chosen ? 3 : 1) << c.touchY;
        EXPECT_EQ(clicks(), c.chosen ? 1 : 0) << c.touchY;
    }
}

TEST_F(Doodle, WhereTwoEntriesOverlapTheHigherNumberWins) {
    const struct {
        int lower, higher;
    } cases[] = {{1, 2}, {4, 5}, {7, 8}};
    for (const auto& c : cases) {
        open();
        engine::Sprite* lower = tuya->paletteEntry(c.lower);
        engine::Sprite* higher = tuya->paletteEntry(c.higher);
        // Slide the higher entry halfway over the lower one.
        higher->setPosition(lower->getPositionX() + 20, lower->getPositionY());
        // The centres lie 20 points apart, so this point is 10 points from each; the two checks
        // below confirm that it lies in both boxes.
        const engine::Vec2 between{lower->getPositionX() + 10, lower->getPositionY()};
        ASSERT_TRUE(lower->getBoundingBox().containsPoint(between));
        ASSERT_TRUE(higher->getBoundingBox().containsPoint(between));
        h.tap(between.x, between.y);
        // Two clicks for one touch: both entries answer it, and the higher number's choice is the
        // one that stays.
        EXPECT_EQ(clicks(), 2) << c.lower << "/" << c.higher;
        EXPECT_EQ(tuya->brush(), c.higher);
        EXPECT_TRUE(onlyPressed(tuya, c.higher));
    }
}

// The knob travels from 238 to 438 and the scale runs the other way: scale = 1 - (knobY - 238) /
// 200. At 388 that gives 1 - 150 / 200 = 0.25, and at 318 it gives 1 - 80 / 200 = 0.6.
TEST_F(Doodle, TheKnobFollowsTheFingerWithinItsTravelAndSetsTheScaleAtTheEnd) {
    const struct {
        const char* what;
        float drag;
        float knobY;
        float brushScale;
    } cases[] = {
        {"no drag", 0, 338, 0.5f},
        {"up to the top", 100, 438, 0.0f},
        {"down to the bottom", -100, 238, 1.0f},
        {"a fast drag far past the top", 900, 438, 0.0f},
        {"a fast drag far past the bottom", -900, 238, 1.0f},
        {"a little up", 50, 388, 0.25f},
        {"a little down", -20, 318, 0.6f},
    };
    for (const auto& c : cases) {
        open();
        touchDown(tuya->knob());
        EXPECT_TRUE(tuya->isKnobDragging()) << c.what;
        EXPECT_TRUE(showsImage(tuya->knob(), "unbianniu.png")) << c.what;
        EXPECT_EQ(clicks(), 1) << c.what;
        // The touch began at the knob's centre, so the finger's motion equals the drag. With 900
        // the finger reaches y = 1238 while the knob stops at 438.
        h.move(958, 338 + c.drag);
        EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), c.knobY) << c.what;
        EXPECT_FLOAT_EQ(tuya->knob()->getPositionX(), 958) << c.what;
        EXPECT_FLOAT_EQ(tuya->brushScale(), 0.5f) << c.what << ": the scale waits for the touch's end";
        h.up(958, 338 + c.drag);
        EXPECT_FALSE(tuya->isKnobDragging()) << c.what;
        EXPECT_FLOAT_EQ(tuya->brushScale(), c.brushScale) << c.what;
        EXPECT_TRUE(showsImage(tuya->knob(), "bianniu.png")) << c.what;
    }
}

// The knob adds up the finger's vertical steps and does not jump to the finger: 338 + 15 - 5 =
// 348, although the touch began at 330.
TEST_F(Doodle, TheKnobFollowsTheFingersVerticalMotionWhereverTheFingerIs) {
    open();
    h.down(958, 330);  // on the knob, 8 points below its centre
    h.move(600, 345);  // +15
    h.move(100, 340);  // -5
    EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), 348);
    h.move(100, 1000);
    EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), 438);
    // The limit applies to the knob after each step, and the overshoot is not remembered. The step
    // to 1000 was +660 and stopped at 438, so -10 gives 428 at once.
    h.move(100, 990);  // back down from the top at once
    EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), 428);
    h.up(100, 990);
    // This comes to 1 - 190 / 200 = 0.05.
    EXPECT_FLOAT_EQ(tuya->brushScale(), 1 - (428.0f - 238) / 200);
}

// One touch can serve both the knob and the canvas. A segment is drawn only when both its ends lie
// in the drawing area, while the knob takes the vertical part of every step.
TEST_F(Doodle, ADragFromTheKnobIntoTheAreaMovesTheKnobAndDraws) {
    open();
    const engine::Image before = tuya->canvas()->readPixels();
    touchDown(tuya->knob());
    h.move(800, 300);  // from the knob into the area: knob down by 38, nothing drawn
    // The pixels are read between the two moves so that the segment starting on the knob can be
    // judged apart from the one lying inside the area.
    const engine::Image afterFirst = tuya->canvas()->readPixels();
    h.move(700, 320);  // both ends inside: drawn, knob up by 20
    EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), 338 - 38 + 20);
    EXPECT_EQ(afterFirst.pixels, before.pixels);
    EXPECT_NE(tuya->canvas()->readPixels().pixels, before.pixels);
    // The stroke used the scale from before the drag.
    EXPECT_TRUE(nearColour(atDesign(tuya->canvas()->readPixels(), 750, 310), {0, 0, 0, 255}, 12));
    h.up(700, 320);
    // The knob ends at 320, so the scale is 1 - 82 / 200 = 0.59, set only now that the touch has
    // ended.
    EXPECT_FLOAT_EQ(tuya->brushScale(), 1 - (320.0f - 238) / 200);
}

TEST_F(Doodle, ATouchThatNeverTouchedTheKnobKeepsTheScale) {
    open();
    // The knob goes from 338 to 398, which gives a scale of 1 - 160 / 200 = 0.2. That differs from
    // the starting 0.5, so a reset to the default would be noticed too.
    dragKnob(60);
    const float scale = tuya->brushScale();
    stroke({300, 300}, {320, 300});
    choose(5);
    EXPECT_FLOAT_EQ(tuya->brushScale(), scale);
}

TEST_F(Doodle, ACancelledTouchChangesNothingUntilTheNextClaimedTouchEnds) {
    open();
    // The level is lowered before the touch so that an end-of-touch line at debug level would not
    // be filtered out and the empty diagnostics below mean something.
    engine::Log::setLevel(engine::LogLevel::Debug);
    touchDown(tuya->knob());
    h.move(958, 368);
    h.cancel();
    // The level is set through a static call and is not tied to this scene, so it is raised again
    // before the test goes on.
    engine::Log::setLevel(engine::LogLevel::Info);
    EXPECT_TRUE(tuya->isKnobDragging());
    EXPECT_TRUE(showsImage(tuya->knob(), "unbianniu.png"));
    EXPECT_FLOAT_EQ(tuya->brushScale(), 0.5f);
    EXPECT_TRUE(diagnostics().empty()) << "no end-of-touch line for a cancelled touch";
    // The next touch begins elsewhere, yet its movements still move the knob.
    h.down(500, 300);
    h.move(500, 340);
    // The cancelled touch had left the knob at 368, and this touch's step of +40 takes it to 408.
    // The scale then becomes 1 - 170 / 200 = 0.15 at its end.
    EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), 408);
    h.up(500, 340);
    EXPECT_FALSE(tuya->isKnobDragging());
    EXPECT_FLOAT_EQ(tuya->brushScale(), 1 - (408.0f - 238) / 200);
    EXPECT_TRUE(showsImage(tuya->knob(), "bianniu.png"));
}

// Each setting is moved off its starting value first (brush 7, scale 1, background 3), so a clear
// that reset one of them would be caught.
TEST_F(Doodle, ClearWipesTheStrokesAndKeepsColourSizeAndBackground) {
    open();
    chooseBackground(3);
    touch(tuya->backgroundButton());  // closed again
    choose(7);
    dragKnob(-100);
    stroke({200, 300}, {600, 300});
    // The strokes must have changed the canvas, or the comparison after the clear would pass
    // without anything having been wiped.
    ASSERT_NE(tuya->canvas()->readPixels().pixels, referenceCanvas(3).pixels);
    const int before = clicks();
    touchDown(tuya->clearButton());
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(showsImage(tuya->clearButton(), "unqingkong.png"));
    // Compared while the finger is still down: the wipe belongs to the press, and only the
    // button's raised look waits for the release.
    const testsupport::PixelDiff diff = testsupport::comparePixels(tuya->canvas()->readPixels(), referenceCanvas(3));
    EXPECT_TRUE(diff.same()) << diff.describe();
    h.up(955, 145);
    EXPECT_TRUE(showsImage(tuya->clearButton(), "qingkong.png"));
    EXPECT_EQ(tuya->brush(), 7);
    EXPECT_TRUE(onlyPressed(tuya, 7));
    EXPECT_FLOAT_EQ(tuya->brushScale(), 1.0f);
    EXPECT_EQ(tuya->backgroundNumber(), 3);
    // Drawing goes on after a clear.
    stroke({200, 300}, {600, 300});
    EXPECT_TRUE(nearColour(atDesign(tuya->canvas()->readPixels(), 400, 300), {166, 82, 231, 255}, 12));
}

TEST_F(Doodle, EveryTouchEndRaisesTheFourPressableButtons) {
    open();
    // Each release at (400, 400) is away from the button pressed, so a raise that depended on
    // letting go over the button would leave these looks pressed.
    for (engine::Sprite* button : {tuya->knob(), tuya->clearButton(), tuya->saveButton()}) {
        touchDown(button);
        h.up(400, 400);
    }
    // Pressed looks stay until a touch ends, wherever it ends, whatever it touched.
    touchDown(tuya->clearButton());
    EXPECT_TRUE(showsImage(tuya->clearButton(), "unqingkong.png"));
    h.move(300, 300);
    h.up(300, 300);
    EXPECT_TRUE(showsImage(tuya->knob(), "bianniu.png"));
    EXPECT_TRUE(showsImage(tuya->clearButton(), "qingkong.png"));
    EXPECT_TRUE(showsImage(tuya->saveButton(), "baocunanniu.png"));
    EXPECT_TRUE(showsImage(tuya->returnButton(), "return.png"));
    EXPECT_TRUE(onlyPressed(tuya, 1)) << "the chosen entry's look follows the choice, not the touch";
}

TEST_F(Doodle, ReturnLeavesForTheModeSelectionWithAClick) {
    open();
    touchDown(tuya->returnButton());
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(showsImage(tuya->returnButton(), "unreturn.png"));
    h.up(960, 525);
    // The scene is read after a frame has run, so that the change has taken effect. From here on
    // tuya belongs to the scene being left and is not used again.
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Cselect");
}

TEST_F(Doodle, TheBackKeyLeavesAtOnceWithoutASound) {
    open();
    // The key that should do nothing comes first, while the doodle is still there to show that it
    // stayed.
    h.key(0);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Ctuya") << "other keys do nothing";
    h.back();
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Cselect");
    EXPECT_EQ(clicks(), 0);
}

// Brush, knob, canvas and chooser are all changed before leaving, so state carried over into the
// new scene would show in at least one check. After reopen() tuya points to the new layer.
TEST_F(Doodle, AnotherVisitStartsFreshWithBlackAndTheMiddleSize) {
    open();
    choose(2);
    dragKnob(100);
    stroke({200, 300}, {600, 300});
    touch(tuya->backgroundButton());
    reopen();
    EXPECT_EQ(tuya->brush(), 1);
    EXPECT_TRUE(onlyPressed(tuya, 1));
    EXPECT_FLOAT_EQ(tuya->brushScale(), 0.5f);
    EXPECT_FLOAT_EQ(tuya->knob()->getPositionY(), 338);
    EXPECT_FALSE(tuya->isChooserOpen());
    EXPECT_TRUE(showsImage(tuya->backgroundButton(), "huanbg.png"));
    // Equal pixels show both that the old stroke is gone and that background 1 is back under the
    // paper.
    EXPECT_EQ(tuya->canvas()->readPixels().pixels, referenceCanvas(1).pixels);
}

}  // namespace
}  // namespace doodletest
