// The mode selection: the entrance fade-ins, the activity flashes that open their scene 0.6 s after
// the touch, the return button that acts on touch end, and the back key, through the director.

#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "menu/cselect.h"
#include "menu/hello_world.h"
#include "tests/menu/menu_checks.h"
#include "tests/support/harness.h"

namespace {

using menutest::shows;


// One row per activity, with member pointers to the two sprite getters, so a single loop can run
// the same checks on all three through (select->*a.button)().
struct Activity {
    const char* name;
    float x, y;
    const char* scene;  // what the flash opens
    engine::Sprite* (Cselect::*button)() const;
    engine::Sprite* (Cselect::*highlight)() const;
};
const Activity kDoodle{"doodle", 212, 288, "Ctuya", &Cselect::doodleButton,
                       &Cselect::doodleHighlight};
const Activity kColouring{"colouring", 512, 288, "Ctianse",
                          &Cselect::colouringButton, &Cselect::colouringHighlight};
const Activity kGallery{"gallery", 812, 288, "Cbaocun", &Cselect::galleryButton,
                        &Cselect::galleryHighlight};
// These are copies, so an address taken from this array never equals &kDoodle or its siblings;
// compare addresses within one set.
const Activity kActivities[] = {kDoodle, kColouring, kGallery};

// The flash: 18 frames fading in, 18 fading out, then the change is asked for; it takes effect a frame later.
constexpr int kFramesToChange = 37;

// Clearing the trace after the start drops the event of Cselect itself becoming the running scene,
// so scenesEntered and the effect counts cover just what the test does next.
Cselect* startSelect(testsupport::Harness& h) {
    h.start(Cselect::createScene());
    h.clearTrace();
    return h.layerAs<Cselect>();
}

// The scene names the trace saw become the running scene, in order.
std::string scenesEntered(const testsupport::Harness& h) {
    std::string out;
    // Names are joined with single spaces, so comparing the result with one name also proves that
    // no second scene change followed.
    for (const engine::TraceEvent& e : h.events("scene")) out += (out.empty() ? "" : " ") + e.get("name");
    return out;
}

TEST(Cselect, LayoutFollowsTheSelectionTable) {
    testsupport::Harness h;
    Cselect* select = startSelect(h);
    ASSERT_NE(select, nullptr);
    // Relies on the background being the first child in the layer's order.
    const engine::Node* background = select->getChildren().front();
    EXPECT_EQ(background->getPosition(), engine::Vec2(512, 288));
    EXPECT_EQ(background->getLocalZOrder(), 0);
    for (const Activity& a : kActivities) {
        engine::Sprite* button = (select->*a.button)();
        engine::Sprite* highlight = (select->*a.highlight)();
        EXPECT_EQ(button->getPosition(), engine::Vec2(a.x, a.y)) << a.name;
        EXPECT_EQ(button->getLocalZOrder(), 1) << a.name;
        // The highlight lies exactly over its button and one z-order higher, so raising its
        // opacity from 0 is enough to light the button up.
        EXPECT_EQ(highlight->getPosition(), button->getPosition()) << a.name;
        EXPECT_EQ(highlight->getLocalZOrder(), 2) << a.name;
        EXPECT_EQ(highlight->getOpacity(), 0) << a.name;
        EXPECT_TRUE(shows(highlight, "clicktong.png")) << a.name;
        EXPECT_EQ(button->getScaleX(), 1) << a.name;
    }
    EXPECT_TRUE(shows(select->doodleButton(), "tuya.png"));
    EXPECT_TRUE(shows(select->colouringButton(), "tianse.png"));
    EXPECT_TRUE(shows(select->galleryButton(), "baocun.png"));
    EXPECT_EQ(select->returnButton()->getPosition(), engine::Vec2(960, 525));
    EXPECT_EQ(select->returnButton()->getLocalZOrder(), 2);
    // Opaque from the start: the return button takes no part in the entrance fade-ins.
    EXPECT_EQ(select->returnButton()->getOpacity(), 255);
    EXPECT_TRUE(shows(select->returnButton(), "return.png"));
}

// Opacity of the doodle, colouring and gallery buttons, `frame` frames after the scene was built.
struct EntranceSample { int frame; int doodle, colouring, gallery; };
// Each fade lasts 18 frames, and the three start at frames 0, 18 and 36. At frame 45 the gallery
// button is 9 frames in: 255 * 9 / 18 = 127.5, which is why the checks allow a difference of 1.
const EntranceSample kEntrance[] = {
    {0, 0, 0, 0},
    {9, 127, 0, 0},      // 0.15 s: the doodle button half faded in
    {18, 255, 0, 0},     // 0.3 s: the doodle button opaque, the colouring button starts
    {36, 255, 255, 0},   // 0.6 s
    {45, 255, 255, 127}, // 0.75 s
    {54, 255, 255, 255}, // 0.9 s: all three opaque
    {90, 255, 255, 255},
};

// Checks the samples from frame `now` on; the layer has run `now` frames since it was built.
void checkEntrance(testsupport::Harness& h, Cselect* select, int now, const char* visit) {
    // A failed ASSERT leaves just this helper; the calling test carries on after it.
    ASSERT_NE(select, nullptr) << visit;
    for (const EntranceSample& s : kEntrance) {
        // Samples already passed cannot be observed any more. With now = 1 the frame 0 sample is
        // skipped and the first step is 9 - 1 = 8 frames.
        if (s.frame < now) continue;
        h.frames(s.frame - now);
        now = s.frame;
        EXPECT_NEAR(select->doodleButton()->getOpacity(), s.doodle, 1) << visit << ", frame " << s.frame;
        EXPECT_NEAR(select->colouringButton()->getOpacity(), s.colouring, 1) << visit << ", frame " << s.frame;
        EXPECT_NEAR(select->galleryButton()->getOpacity(), s.gallery, 1) << visit << ", frame " << s.frame;
    }
}

TEST(Cselect, ActivityButtonsFadeInOneAfterAnother) {
    testsupport::Harness h;
    // Built between frames: the scene's first frame is the entrance's first step.
    engine::Scene* scene = Cselect::createScene();
    auto* select = dynamic_cast<Cselect*>(scene->getChildren().front());
    // Handed straight to the director instead of through h.start, with no frame run yet, so that
    // the frame 0 sample can be checked as well.
    engine::Director::instance().runFirstScene(scene);
    checkEntrance(h, select, 0, "first visit");
}

TEST(Cselect, EntranceReplaysOnEveryVisit) {
    struct Case { const char* what; void (*leaveAndReturn)(testsupport::Harness&); };
    // Both ways end with the tap on play and run no frame after it, so the title is still the
    // running scene when the lambda returns; the loop below checks that before it steps on.
    const Case cases[] = {
        {"back to the title and play again",
         [](testsupport::Harness& h) {
             h.back();
             h.frames(1);
             h.tap(500, 258);
         }},
        {"return to the title and play again",
         [](testsupport::Harness& h) {
             h.tap(960, 525);
             h.frames(1);
             h.tap(500, 258);
         }},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        Cselect* first = startSelect(h);
        // One second is 60 frames, past the 54 the entrance needs. Starting from fully opaque
        // buttons, a second visit that kept the old state would fail the early samples.
        h.wait(1);
        ASSERT_EQ(first->galleryButton()->getOpacity(), 255) << c.what;
        c.leaveAndReturn(h);
        ASSERT_EQ(h.sceneName(), "HelloWorld") << c.what;
        h.frames(1);
        ASSERT_EQ(h.sceneName(), "Cselect") << c.what;
        // The layer is fetched again because the first pointer belongs to the visit that was left.
        // One frame has already run in the new scene, hence now = 1.
        checkEntrance(h, h.layerAs<Cselect>(), 1, c.what);
    }
}

TEST(Cselect, ActivityFlashOpensItsSceneSixTenthsOfASecondAfterTheTouch) {
    // Touched at `after` frames from the start: still invisible (0.2 s) or already opaque (1 s).
    for (int after : {12, 60}) {
        for (const Activity& a : kActivities) {
            testsupport::Harness h;
            Cselect* select = startSelect(h);
            h.frames(after - 1);
            if (after == 12) {
                // At frame 12 the doodle button is at about 255 * 12 / 18 = 170 and the other two
                // have not started, so the touches below prove that a button reacts before it is
                // fully visible.
                ASSERT_LT((select->*a.button)()->getOpacity(), 255) << a.name;
            }
            h.clearTrace();
            h.down(a.x, a.y);
            h.up(a.x, a.y);
            EXPECT_EQ(h.count("effect", "file", "click.wav"), 1) << a.name << " at frame " << after;
            engine::Sprite* highlight = (select->*a.highlight)();
            h.frames(18);
            EXPECT_EQ(highlight->getOpacity(), 255) << a.name << ": lit after 0.3 s";
            h.frames(18);
            EXPECT_EQ(highlight->getOpacity(), 0) << a.name << ": out after 0.6 s";
            EXPECT_EQ(h.sceneName(), "Cselect") << a.name << ": the change waits for the next frame";
            h.frames(1);
            EXPECT_EQ(h.sceneName(), a.scene) << a.name << " at frame " << after;
            // Every other highlight stayed dark.
            for (const Activity& other : kActivities) {
                if (&other != &a && h.sceneName() == "Cselect") {
                    EXPECT_EQ((select->*other.highlight)()->getOpacity(), 0) << other.name;
                }
            }
        }
    }
}

TEST(Cselect, TwoActivityTouchesFirstFlashDecides) {
    struct Case { const Activity* first; const Activity* second; int apart; };
    // The pairs cover a later touch on another activity, in both directions along the row, and a
    // repeat on the same one, where a second change would show up as the scene name traced twice.
    const Case cases[] = {
        {&kDoodle, &kColouring, 12},
        {&kGallery, &kDoodle, 12},
        {&kColouring, &kColouring, 12},  // the same activity twice: two flashes on one highlight
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.first->name) + " then " + c.second->name;
        if (std::string(c.first->scene) == "Cselect") {
            ADD_FAILURE() << what << ": the " << c.first->name << " scene is not part of the build yet";
            continue;
        }
        testsupport::Harness h;
        startSelect(h);
        h.tap(c.first->x, c.first->y);
        h.frames(c.apart);
        h.tap(c.second->x, c.second->y);
        EXPECT_EQ(h.count("effect", "file", "click.wav"), 2) << what;
        // Counted from the first touch: 12 frames have gone, so 37 - 12 - 1 = 24 more stop at
        // frame 36, the last one before the change. The next frame must open the first activity's
        // scene.
        h.frames(kFramesToChange - c.apart - 1);
        EXPECT_EQ(h.sceneName(), "Cselect") << what;
        h.frames(1);
        EXPECT_EQ(h.sceneName(), c.first->scene) << what;
        // The second flash went with the old scene.
        h.wait(1);
        // The second flash would have been due at frame 12 + 37 = 49, only 12 frames after the
        // change, so a full second of waiting would have exposed it.
        EXPECT_EQ(scenesEntered(h), c.first->scene) << what;
    }
}

TEST(Cselect, BackDuringAFlashGoesStraightToTheTitle) {
    // Back is pressed right after the touch, at full brightness, and at frame 35, one frame before
    // the flash ends and asks for its own change.
    for (int pendingFor : {0, 18, 35}) {
        testsupport::Harness h;
        startSelect(h);
        h.tap(kColouring.x, kColouring.y);
        h.frames(pendingFor);
        h.back();
        h.frames(1);
        EXPECT_EQ(h.sceneName(), "HelloWorld") << "back after " << pendingFor << " frames";
        h.wait(1);
        // The wait outlasts the 37 frames a flash needs, so a change still pending from the touch
        // would have added a second name here.
        EXPECT_EQ(scenesEntered(h), "HelloWorld") << "the activity never opens";
        EXPECT_EQ(h.count("effect", "file", "click.wav"), 1) << "back makes no click";
    }
}

TEST(Cselect, ReturnActsWhenTheTouchThatBeganOnItEnds) {
    struct Case { const char* what; engine::Vec2 down, up; bool pressedLook; int clicks; const char* next; };
    // Where the touch began decides everything: sliding off return before letting go still leaves
    // the scene, and sliding onto it does nothing. The click belongs to the touch's beginning, so
    // its count is already final at that point.
    const Case cases[] = {
        {"began and ended on return", {960, 525}, {960, 525}, true, 1, "HelloWorld"},
        {"began on return, ended outside", {960, 525}, {300, 100}, true, 1, "HelloWorld"},
        {"began outside, ended on return", {300, 100}, {960, 525}, false, 0, "Cselect"},
        {"began and ended outside", {300, 100}, {320, 120}, false, 0, "Cselect"},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        Cselect* select = startSelect(h);
        h.down(c.down.x, c.down.y);
        EXPECT_EQ(shows(select->returnButton(), "unreturn.png"), c.pressedLook) << c.what;
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks) << c.what;
        h.frames(3);
        // The halfway point is off the button when one end is outside: from 960, 525 to 300, 100
        // it is 630, 312.5. The pressed look must survive that move.
        h.move((c.down.x + c.up.x) / 2, (c.down.y + c.up.y) / 2);
        h.frames(3);
        EXPECT_EQ(shows(select->returnButton(), "unreturn.png"), c.pressedLook) << c.what << ": held";
        EXPECT_EQ(h.sceneName(), "Cselect") << c.what << ": nothing happens before the touch ends";
        h.up(c.up.x, c.up.y);
        // Checked before the next frame, while the old layer is still the running one; the scene
        // change takes effect in the frame that follows.
        EXPECT_TRUE(shows(select->returnButton(), "return.png")) << c.what << ": the normal look is back";
        EXPECT_EQ(select->returnButton()->getPosition(), engine::Vec2(960, 525)) << c.what;
        h.frames(1);
        EXPECT_EQ(h.sceneName(), c.next) << c.what;
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks) << c.what << ": no click at the end";
    }
}

TEST(Cselect, BackReturnsToTheTitleAndOtherKeysDoNothing) {
    testsupport::Harness h;
    startSelect(h);
    // All four codes arrive before a single frame runs, and none of them may count as the back
    // key.
    for (int code : {0, 5, 7, 27}) h.key(code);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Cselect");
    h.back();
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
    EXPECT_EQ(h.count("effect", "file", "click.wav"), 0);
}

TEST(Cselect, TouchesOutsideEveryButtonDoNothing) {
    testsupport::Harness h;
    Cselect* select = startSelect(h);
    // Lets the entrance finish, so the touches meet fully visible buttons.
    h.wait(1);
    // A bottom corner, a point above the middle button near the top edge, and the gap halfway
    // between the doodle and colouring buttons: (212 + 512) / 2 = 362.
    for (engine::Vec2 at : {engine::Vec2(40, 40), engine::Vec2(512, 560), engine::Vec2(362, 288)}) {
        // Each tap is followed by a second of waiting, longer than a flash takes, so a wrongly
        // started one would have changed the scene by the final checks.
        h.tap(at.x, at.y);
        h.wait(1);
    }
    EXPECT_EQ(h.sceneName(), "Cselect");
    EXPECT_EQ(h.events("effect").size(), 0u);
    for (const Activity& a : kActivities) EXPECT_EQ((select->*a.highlight)()->getOpacity(), 0) << a.name;
}

}  // namespace
