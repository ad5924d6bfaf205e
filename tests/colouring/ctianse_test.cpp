// The colouring category: each card opens its page, return and back lead to the mode selection.

#include <gtest/gtest.h>

#include "colouring/ctianse.h"
#include "tests/support/harness.h"

namespace {

TEST(Ctianse, EachControlLeadsToItsSceneWithTheRightSound) {
    // When `key` is true the point is not used. The empty corner names Ctianse itself as the next
    // scene, meaning that no change may happen.
    struct Case { const char* what; float x, y; bool key; const char* next; int clicks; };
    const Case cases[] = {
        {"animal card", 212, 288, false, "Cdongwu", 1},
        {"ocean card", 512, 288, false, "Chaiyang", 1},
        {"plant card", 812, 288, false, "Czhiwu", 1},
        {"return button", 960, 525, false, "Cselect", 1},
        {"back key", 0, 0, true, "Cselect", 0},
        {"empty corner", 30, 30, false, "Ctianse", 0},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        h.start(Ctianse::createScene());
        h.clearTrace();
        // The press alone has to start the change. The finger is lifted far from the control
        // afterwards, so a card that waited for a lift on itself would fail.
        if (c.key) h.back();
        else h.down(c.x, c.y);
        EXPECT_EQ(h.sceneName(), "Ctianse") << c.what << ": the change waits for the next frame";
        if (!c.key) h.up(10, 10);  // lifting elsewhere changes nothing
        h.frames(1);
        EXPECT_EQ(h.sceneName(), c.next) << c.what;
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks) << c.what;
    }
}

TEST(Ctianse, OtherKeysDoNothing) {
    testsupport::Harness h;
    h.start(Ctianse::createScene());
    h.key(27);
    // A change of scene shows one frame after its cause, so without this frame the check would
    // pass even if the key did something.
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Ctianse");
}

}  // namespace
