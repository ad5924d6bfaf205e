// The random play generator: its scripts are ones the binary accepts, the same seed writes the
// same play, and its model of the game follows the scene-change rules it aims by.

#include <gtest/gtest.h>

#include "app/desktop/replay_script.h"
#include "tests/reliability/game_model.h"
#include "tests/reliability/play_script_generator.h"
#include "tests/reliability/run_settings.h"

namespace reliability {
namespace {

ScreenLayout layout() { return ScreenLayout::load(RunSettings::assetDir()); }

TEST(PlayScriptGenerator, WritesScriptsTheBinaryParsesWithEveryEventOnItsLine) {
    PlayScriptGenerator generator(7, layout());
    for (int run = 0; run < 5; ++run) {
        const PlayChunk chunk = generator.next(800, run * 3);
        desktop::ReplayScript script;
        std::string error;
        ASSERT_TRUE(script.parse(chunk.script, "random", error)) << error;
        ASSERT_FALSE(chunk.events.empty());
        EXPECT_LE(chunk.events.size(), 810u);
        // Every event is a command of its own line, in order, at frames that never go back.
        std::uint64_t frame = 0;
        int line = 0;
        for (const PlayChunk::Event& e : chunk.events) {
            EXPECT_GT(e.line, line);
            EXPECT_GE(e.frame, frame);
            line = e.line;
            frame = e.frame;
        }
        EXPECT_EQ(chunk.scenes.front(), "HelloWorld");
    }
}

TEST(PlayScriptGenerator, TheSameSeedWritesTheSamePlayAndAnotherSeedOtherPlay) {
    PlayScriptGenerator a(42, layout()), b(42, layout()), c(43, layout());
    for (int run = 0; run < 3; ++run) {
        const PlayChunk ca = a.next(500, 2), cb = b.next(500, 2), cc = c.next(500, 2);
        EXPECT_EQ(ca.script, cb.script);
        EXPECT_NE(ca.script, cc.script);
    }
}

TEST(PlayScriptGenerator, ReachesEveryScene) {
    PlayScriptGenerator generator(20240611, layout());
    int pictures = 0;
    for (int run = 0; run < 4; ++run) pictures = generator.next(900, pictures).picturesAfter;
    for (int s = 0; s < kScreenCount; ++s)
        EXPECT_GT(generator.visits()[std::size_t(s)], 0) << screenName(Screen(s)) << " never visited";
}

// The model's timing: what lands when, as the game's scene-change map says.
TEST(PlayScriptGenerator, ModelLandsSceneChangesAtTheirFrames) {
    const ScreenLayout l = layout();
    GameModel m(l, 0);
    m.down(500, 258);  // play
    m.up(500, 258);
    EXPECT_EQ(m.screen(), Screen::Title);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Select);
    m.down(812, 288);  // the gallery, after its 0.6 s highlight
    m.up(812, 288);
    for (int i = 0; i < 36; ++i) m.frame();
    EXPECT_EQ(m.screen(), Screen::Select);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Gallery);
    EXPECT_TRUE(m.frameCentres().empty());
    m.key(6);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Select);
    m.key(6);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Title);
    // Back twice within five seconds ends the game at the next frame.
    m.key(6);
    for (int i = 0; i < 200; ++i) m.frame();
    m.key(6);
    EXPECT_FALSE(m.ended());
    m.frame();
    EXPECT_TRUE(m.ended());
}

TEST(PlayScriptGenerator, ModelGalleryRowSnapsBackAndOpensOnlyUnmovedTaps) {
    const ScreenLayout l = layout();
    GameModel m(l, 6);
    m.key(6);  // nothing at the title but the tip
    m.down(500, 258);
    m.up(500, 258);
    m.frame();
    m.down(812, 288);
    m.up(812, 288);
    for (int i = 0; i < 37; ++i) m.frame();
    ASSERT_EQ(m.screen(), Screen::Gallery);
    const float home = l.frameWidth / 2 + 50;
    ASSERT_EQ(m.frameCentres().size(), 6u);
    EXPECT_FLOAT_EQ(m.frameCentres()[0], home);
    // Dragged right from home: the row follows one move past its bound, then snaps home at the end.
    m.down(300, 288);
    m.move(400, 288);
    m.up(400, 288);
    EXPECT_FLOAT_EQ(m.frameCentres()[0], home);
    // Dragged left by 100: it follows; the touch moved, so nothing opens.
    m.down(600, 300);
    m.move(500, 300);
    m.up(500, 300);
    EXPECT_EQ(m.screen(), Screen::Gallery);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Gallery);
    // A tap on a frame opens the viewer.
    const float first = m.frameCentres()[1];
    m.down(first, 288);
    m.up(first, 288);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Viewer);
}

}  // namespace
}  // namespace reliability

namespace reliability {
namespace {

// A short row jumps right at the end of a touch; the tap goes to the frame that was under the
// finger before the jump, not to the one that lands there.
TEST(PlayScriptGenerator, ModelGalleryTapOpensTheFrameUnderTheFingerBeforeAShortRowSnapsRight) {
    const ScreenLayout l = layout();
    GameModel m(l, 3);
    m.down(500, 258);
    m.up(500, 258);
    m.frame();
    m.down(812, 288);
    m.up(812, 288);
    for (int i = 0; i < 37; ++i) m.frame();
    ASSERT_EQ(m.screen(), Screen::Gallery);
    const float home = l.frameWidth / 2 + 50;
    ASSERT_FLOAT_EQ(m.frameCentres()[0], home);
    // Where the third frame will stand once the row is aligned right: nothing there yet.
    const float alignedLast = 974 - l.frameWidth / 2;
    ASSERT_GT(alignedLast - l.frameWidth / 2, m.frameCentres()[2] + l.frameWidth / 2 + 3);
    m.down(alignedLast, 288);
    m.up(alignedLast, 288);
    EXPECT_FLOAT_EQ(m.frameCentres()[2], alignedLast);
    m.frame();
    EXPECT_EQ(m.screen(), Screen::Gallery);
}

}  // namespace
}  // namespace reliability
