// The help pages: swipes that turn one page (more than 30 points, at rest, within the range), the dots,
// the close button over its background, and the back key, through the director.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/help.h"
#include "tests/menu/menu_checks.h"
#include "tests/support/harness.h"

namespace {

using menutest::shows;

// The trace is cleared after the scene has started, so later event counts hold only what the test
// itself causes. The returned layer belongs to the running scene: once a test leaves Help, it has
// to ask the harness for the layer again.
Help* startHelp(testsupport::Harness& h) {
    h.start(Help::createScene());
    h.clearTrace();
    return h.layerAs<Help>();
}

// A swipe from (x, y) by dx sideways, with a few frames of travel, then the slide's half second.
void swipe(testsupport::Harness& h, float dx, float x = 512, float y = 300) {
    // Four frames pass between press and release and none after it. A caller can therefore check
    // the very start of the slide, and one that needs the strip at rest has to run the half second
    // itself.
    h.down(x, y);
    h.frames(2);
    h.move(x + dx / 2, y);
    h.frames(2);
    h.up(x + dx, y);
}

// Which dot is lit, as text: "100" for the first page. '?' for a dot showing neither image.
std::string litDots(const Help* help) {
    std::string out;
    // Characters follow the order of dots(), so "010" is the second page. Comparing the whole
    // string also catches two dots lit at once or a dot left with the wrong image.
    for (const engine::Sprite* dot : help->dots())
        out += shows(dot, "help_liang.png") ? '1' : shows(dot, "help_mie.png") ? '0' : '?';
    return out;
}

TEST(Help, LayoutFollowsTheHelpTable) {
    testsupport::Harness h;
    Help* help = startHelp(h);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->pageIndex(), 0);
    engine::Node* strip = help->pageStrip();
    ASSERT_EQ(strip->getParent(), help);
    EXPECT_EQ(strip->getPosition(), engine::Vec2(0, 0));
    ASSERT_EQ(strip->getChildren().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* page = dynamic_cast<engine::Sprite*>(strip->getChildren()[i]);
        ASSERT_NE(page, nullptr);
        // Pages lie side by side, 1024 apart, with centres at x 512, 1536 and 2560. Moving the
        // strip to -1024 times the page index brings that page to the screen's centre: for page 2,
        // 2560 - 2048 = 512.
        EXPECT_EQ(page->getPosition(), engine::Vec2(1024.0f * i + 512, 288)) << "page " << i;
        EXPECT_TRUE(shows(page, "help_" + std::to_string(i + 1) + ".png")) << "page " << i;
    }
    ASSERT_EQ(help->dots().size(), 3u);
    const float dotX[] = {362, 562, 762};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(help->dots()[i]->getParent(), help);
        EXPECT_EQ(help->dots()[i]->getPosition(), engine::Vec2(dotX[i], 34)) << "dot " << i;
    }
    EXPECT_EQ(litDots(help), "100");
    EXPECT_EQ(help->closeButton()->getPosition(), engine::Vec2(977, 530));
    EXPECT_TRUE(shows(help->closeButton(), "help_cancle.png"));
    // Drawn in the order added, all at z-order 0: strip, dots, close background, close button.
    const auto& children = help->getChildren();
    // One strip, three dots, the close background and the close button make six. The background is
    // reached by its index, 4, so the count is checked first.
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children.front(), strip);
    EXPECT_EQ(children.back(), help->closeButton());
    auto* closeBackground = dynamic_cast<engine::Sprite*>(children[4]);
    ASSERT_NE(closeBackground, nullptr);
    EXPECT_TRUE(shows(closeBackground, "help_canclebg.png"));
    EXPECT_EQ(closeBackground->getPosition(), engine::Vec2(967, 516));
    for (const engine::Node* child : children) EXPECT_EQ(child->getLocalZOrder(), 0);
}

TEST(Help, SwipesTurnOnePageWhenLongEnoughAndWithinTheRange) {
    struct Case { const char* what; int startPage; float dx; int page; };
    // The limit is strict: 30 points leave the page alone and 30.5 turn it. A swipe to the left
    // raises the index and one to the right lowers it, stopping at 0 and 2.
    const Case cases[] = {
        {"exactly 30 to the left", 0, -30, 0},
        {"30.5 to the left", 0, -30.5f, 1},
        {"exactly 30 to the right", 1, 30, 1},
        {"30.5 to the right", 1, 30.5f, 0},
        {"left on the second page", 1, -200, 2},
        {"left on the third page", 2, -200, 2},
        {"right on the third page", 2, 200, 1},
        {"right on the first page", 0, 200, 0},
        {"a very long swipe still turns one page", 0, -900, 1},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        Help* help = startHelp(h);
        // The start page is reached by real swipes. Each needs its half second of waiting, because
        // a swipe made during a slide is ignored and the test would begin on the wrong page.
        for (int i = 0; i < c.startPage; ++i) {
            swipe(h, -100);
            h.wait(0.5);
        }
        ASSERT_EQ(help->pageIndex(), c.startPage) << c.what;
        swipe(h, c.dx);
        const bool turns = c.page != c.startPage;
        // The dots change at once, at the start of the slide.
        std::string lit = "000";
        lit[c.page] = '1';
        EXPECT_EQ(help->pageIndex(), c.page) << c.what;
        EXPECT_EQ(litDots(help), lit) << c.what;
        // A refused swipe must start no action at all, not even a slide back to the same place.
        EXPECT_EQ(help->pageStrip()->getNumberOfRunningActions(), turns ? 1u : 0u) << c.what;
        // Half a second is 30 frames. After 29 the strip must still be short of its target, and
        // the single frame below must land it there exactly, with the action finished.
        h.frames(29);
        if (turns) {
            EXPECT_NE(help->pageStrip()->getPositionX(), -1024.0f * c.page) << c.what << ": still sliding";
        }
        h.frames(1);
        EXPECT_EQ(help->pageStrip()->getPosition(), engine::Vec2(-1024.0f * c.page, 0)) << c.what;
        EXPECT_EQ(help->pageStrip()->getNumberOfRunningActions(), 0u) << c.what;
        EXPECT_EQ(h.sceneName(), "Help") << c.what;
        EXPECT_EQ(h.events("effect").size(), 0u) << c.what;
    }
}

TEST(Help, SwipeDuringTheSlideIsIgnored) {
    struct Case { const char* what; float firstDx, secondDx; int page; };
    const Case cases[] = {
        {"left again", -100, -100, 1},
        {"back to the right", -100, 100, 1},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        Help* help = startHelp(h);
        // The second swipe is pressed with no frame in between and released four frames later,
        // well inside the 30 frames of the first slide.
        swipe(h, c.firstDx);  // the slide has run its first steps while the second swipe travels
        swipe(h, c.secondDx);
        EXPECT_EQ(help->pageIndex(), c.page) << c.what;
        EXPECT_EQ(litDots(help), "010") << c.what;
        // A full second is twice the slide's length, so a second swipe that had been queued rather
        // than dropped would show up as a strip away from -1024.
        h.wait(1);
        EXPECT_EQ(help->pageStrip()->getPosition(), engine::Vec2(-1024, 0)) << c.what;
        EXPECT_EQ(help->pageIndex(), c.page) << c.what;
        // At rest again, a swipe works.
        swipe(h, c.secondDx);
        h.wait(0.5);
        EXPECT_EQ(help->pageIndex(), c.secondDx < 0 ? 2 : 0) << c.what;
    }
}

TEST(Help, OnlyTheStartAndEndOfATouchCount) {
    // The first point is the press, the last the release, and those between are moves. In the
    // first case the finger strays 400 points left, yet the net travel is +10, so the page stays.
    // In the diagonal case 400 points of vertical travel don't stop the 40 to the left from
    // counting.
    struct Case { const char* what; std::vector<engine::Vec2> path; int page; };
    const Case cases[] = {
        {"wanders far and comes back", {{500, 300}, {100, 300}, {900, 100}, {510, 320}}, 0},
        {"wanders right and ends left", {{500, 300}, {900, 300}, {460, 300}}, 1},
        {"vertical travel only", {{500, 100}, {500, 500}, {500, 560}}, 0},
        {"diagonal, 40 to the left", {{500, 100}, {460, 500}}, 1},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        Help* help = startHelp(h);
        h.down(c.path.front().x, c.path.front().y);
        // Stops before the last point, which is kept for the release. A path of two points makes
        // no move at all.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            h.frames(1);
            h.move(c.path[i].x, c.path[i].y);
        }
        h.frames(1);
        h.up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(help->pageIndex(), c.page) << c.what;
        h.wait(0.5);
        EXPECT_EQ(help->pageStrip()->getPositionX(), -1024.0f * c.page) << c.what;
    }
}

TEST(Help, CloseButtonReturnsToTheTitleAtOnce) {
    testsupport::Harness h;
    Help* help = startHelp(h);
    // Copied before the press, since the press itself leads away from the Help scene and its
    // layer.
    const engine::Vec2 close = help->closeButton()->getPosition();
    h.down(close.x, close.y);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld") << "the touch began on the close button: whatever follows";
    // The rest of the touch arrives when the title is already running and must not lead anywhere
    // else.
    h.move(100, 300);
    h.up(100, 300);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
    EXPECT_EQ(h.events("effect").size(), 0u);
}

TEST(Help, CloseButtonsBackgroundAloneDoesNothing) {
    testsupport::Harness h;
    Help* help = startHelp(h);
    auto* closeBackground = dynamic_cast<engine::Sprite*>(help->getChildren()[4]);
    ASSERT_NE(closeBackground, nullptr);
    const engine::Rect background = closeBackground->getBoundingBox();
    const engine::Rect button = help->closeButton()->getBoundingBox();
    // The background's lower-left corner lies outside the button (the button sits up and to the right).
    const engine::Vec2 corner(background.minX() + 1, background.minY() + 1);
    // These two checks prove that the tap lands on the background alone; if the images changed
    // size, the test would stop here instead of passing for the wrong reason.
    ASSERT_TRUE(background.containsPoint(corner));
    ASSERT_FALSE(button.containsPoint(corner));
    h.tap(corner.x, corner.y);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Help");
    EXPECT_EQ(help->pageIndex(), 0);
    // An edge of the close button still counts.
    h.tap(button.minX(), button.minY());
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
}

TEST(Help, BackReturnsToTheTitleAndOtherKeysDoNothing) {
    testsupport::Harness h;
    Help* help = startHelp(h);
    // Starting from the second page lets the index show a key that turns the page either way or
    // resets it.
    swipe(h, -100);
    h.wait(0.5);
    for (int code : {0, 5, 7, 27}) h.key(code);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Help");
    EXPECT_EQ(help->pageIndex(), 1);
    h.back();
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
    EXPECT_EQ(h.events("effect").size(), 0u);
}

TEST(Help, EveryVisitStartsOnTheFirstPage) {
    testsupport::Harness h;
    startHelp(h);
    swipe(h, -100);
    h.wait(0.5);
    swipe(h, -100);
    h.wait(0.5);
    // The third page is as far as possible from the first, so an index or strip offset carried
    // over to the next visit would be seen below.
    ASSERT_EQ(h.layerAs<Help>()->pageIndex(), 2);
    h.back();
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "HelloWorld");
    // The position of the title's help button.
    h.tap(930, 510);
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "Help");
    EXPECT_EQ(h.layerAs<Help>()->pageIndex(), 0);
    EXPECT_EQ(h.layerAs<Help>()->pageStrip()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(litDots(h.layerAs<Help>()), "100");
}

}  // namespace
