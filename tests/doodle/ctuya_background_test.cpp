// The doodle's background chooser and the remembered background in "score.txt".

#include <string>

#include "engine/log.h"
#include "kit/palette.h"
#include "tests/doodle/doodle_fixture.h"
#include "tests/support/image_compare.h"

namespace doodletest {
namespace {

// Drives the doodle through touches and checks the background chooser from three sides: the nodes
// on the scene, the canvas pixels against a reference sheet, and the text in "score.txt". The
// fixture opens the scene on a data folder that outlasts a reopening, so a choice made in one
// visit can be read back in the next. Tests that touch a thumbnail must open the chooser first,
// because thumbnails exist only while it is open. The score file's cases each start a harness of
// their own, with the file in place before the scene is made.
TEST_F(Doodle, TheBackgroundButtonOpensAndClosesTheChooser) {
    open();
    touch(tuya->backgroundButton());
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(tuya->isChooserOpen());
    EXPECT_TRUE(showsImage(tuya->backgroundButton(), "unhuanbg.png"));
    const struct {
        int z;
        const char* image;
        engine::Vec2 at;
    } expected[] = {{5, "beijingkuang.png", {595, 50}}, {6, "beijingtiao.png", {595, 50}}};
    for (const auto& e : expected) {
        const std::vector<engine::Node*> nodes = childrenAtZ(e.z);
        ASSERT_EQ(nodes.size(), 1u) << e.image;
        EXPECT_EQ(nodes[0]->getPosition(), e.at) << e.image;
        // The cast gives null for a node that is not a sprite, so a wrong kind of node reaches the
        // picture check as null.
        EXPECT_TRUE(showsImage(dynamic_cast<engine::Sprite*>(nodes[0]), e.image)) << e.image;
    }
    const float xs[] = {454, 549, 643, 737};
    ASSERT_EQ(childrenAtZ(7).size(), 4u);
    for (int k = 1; k <= 4; ++k) {
        ASSERT_NE(tuya->thumbnail(k), nullptr);
        EXPECT_EQ(tuya->thumbnail(k)->getPosition(), engine::Vec2(xs[k - 1], 46));
        EXPECT_EQ(tuya->thumbnail(k)->getLocalZOrder(), 7);
        EXPECT_TRUE(showsImage(tuya->thumbnail(k), "tuyabeijing" + std::to_string(k) + ".png"));
    }
    // The button's look follows the chooser, not the touch: it stays pressed after the touch.
    EXPECT_TRUE(showsImage(tuya->backgroundButton(), "unhuanbg.png"));

    touch(tuya->backgroundButton());
    EXPECT_EQ(clicks(), 2);
    EXPECT_FALSE(tuya->isChooserOpen());
    EXPECT_TRUE(showsImage(tuya->backgroundButton(), "huanbg.png"));
    for (int z : {5, 6, 7}) EXPECT_TRUE(childrenAtZ(z).empty()) << z;
    // Closing takes the thumbnails away and also clears what thumbnail() returns, so no pointer to
    // a removed node is handed out.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(tuya->thumbnail(k), nullptr);
}

// The data folder is kept between turns, so from the second turn on the sheet opens with the
// previous choice: at k = 3 it starts on background 2.
TEST_F(Doodle, EachThumbnailWipesTheSheetIsRememberedAndShowsOnTheNextVisit) {
    for (int k = 1; k <= 4; ++k) {
        open();
        // A brush other than the starting one, so that finding brush 2 after the choice shows it
        // was kept and not reset to 1.
        choose(2);
        stroke({200, 300}, {600, 300});
        touch(tuya->backgroundButton());
        // Counted after the chooser's button has clicked, so that the difference is the
        // thumbnail's click alone.
        const int before = clicks();
        touch(tuya->thumbnail(k));
        EXPECT_EQ(clicks(), before + 1) << k;
        EXPECT_EQ(tuya->backgroundNumber(), k);
        EXPECT_EQ(readDataFile(h.dataDir(), "score.txt"), std::to_string(k));
        const testsupport::PixelDiff diff =
            testsupport::comparePixels(tuya->canvas()->readPixels(), referenceCanvas(k));
        EXPECT_TRUE(diff.same()) << k << ": " << diff.describe();
        // The chooser stays open; the colour stays.
        EXPECT_TRUE(tuya->isChooserOpen());
        EXPECT_TRUE(showsImage(tuya->backgroundButton(), "unhuanbg.png"));
        EXPECT_EQ(tuya->brush(), 2);

        reopen();
        EXPECT_EQ(tuya->backgroundNumber(), k);
        EXPECT_FALSE(tuya->isChooserOpen());
        const testsupport::PixelDiff again =
            testsupport::comparePixels(tuya->canvas()->readPixels(), referenceCanvas(k));
        EXPECT_TRUE(again.same()) << k << " on the next visit: " << again.describe();
    }
}

// Background 1 is already shown here, so only the stroke makes the canvas differ from the
// reference; skipping a choice that changes nothing would leave the stroke there.
TEST_F(Doodle, ChoosingTheBackgroundAlreadyShownStillWipes) {
    open();
    stroke({200, 300}, {600, 300});
    chooseBackground(1);
    EXPECT_EQ(tuya->canvas()->readPixels().pixels, referenceCanvas(1).pixels);
}

TEST_F(Doodle, ATouchOnAThumbnailPressesNothingElseAndIsNotClaimed) {
    open();
    touch(tuya->backgroundButton());
    // Each thumbnail lies over a palette entry; the touch goes to the thumbnail alone.
    for (int k = 1; k <= 4; ++k) {
        engine::Sprite* thumbnail = tuya->thumbnail(k);
        const engine::Vec2 at = thumbnail->getPosition();
        bool overEntry = false;
        for (const kit::PaletteEntry& entry : kit::kPalette)
            overEntry = overEntry || tuya->paletteEntry(entry.brush)->getBoundingBox().containsPoint(at);
        EXPECT_TRUE(overEntry) << k;
        // Stamp lines are written only at debug level; without this, finding no lines would prove
        // nothing. The level is shared by the whole program, so it is put back after the touch.
        engine::Log::setLevel(engine::LogLevel::Debug);
        // Clearing the trace also sets the click count back to zero, which is why 1 is expected on
        // every turn although the chooser stays open.
        h.clearTrace();
        h.down(at.x, at.y);
        h.move(400, 300);  // would be drawn if the scene had the touch
        h.move(500, 300);
        h.up(500, 300);
        engine::Log::setLevel(engine::LogLevel::Info);
        EXPECT_EQ(clicks(), 1) << k << ": the choice's click alone";
        EXPECT_TRUE(diagnostics().empty()) << k << ": no stamps and no end-of-touch line";
        EXPECT_EQ(tuya->brush(), 1) << k;
        EXPECT_EQ(tuya->canvas()->readPixels().pixels, referenceCanvas(k).pixels) << k;
    }
}

TEST_F(Doodle, ATouchOnTheChooserOutsideItsThumbnailsStillReachesThePalette) {
    open();
    touch(tuya->backgroundButton());
    engine::Node* frame = childrenAtZ(5).at(0);
    // Above thumbnail 2, inside the frame and the blue entry.
    engine::Sprite* blue = tuya->paletteEntry(6);
    // Two points above the thumbnail's top edge, at the blue entry's own x. The assertions below
    // confirm the overlap this case rests on, so a changed layout stops the test there.
    const engine::Vec2 at{blue->getPositionX(), tuya->thumbnail(2)->getBoundingBox().maxY() + 2};
    ASSERT_TRUE(frame->getBoundingBox().containsPoint(at));
    ASSERT_TRUE(blue->getBoundingBox().containsPoint(at));
    for (int k = 1; k <= 4; ++k) ASSERT_FALSE(tuya->thumbnail(k)->getBoundingBox().containsPoint(at));
    h.tap(at.x, at.y);
    EXPECT_EQ(tuya->brush(), 6);
    EXPECT_EQ(tuya->backgroundNumber(), 1);
    EXPECT_TRUE(tuya->isChooserOpen());
}

TEST_F(Doodle, DrawingGoesOnWhileTheChooserIsOpen) {
    open();
    touch(tuya->backgroundButton());
    stroke({200, 300}, {600, 300});
    EXPECT_TRUE(nearColour(atDesign(tuya->canvas()->readPixels(), 400, 300), {0, 0, 0, 255}, 12));
}

// Besides the number, the canvas is compared, so a background that is read properly but drawn
// wrongly fails too.
TEST(DoodleScoreFile, IsReadAsANumberFromOneToFourElseOne) {
    const struct {
        const char* what;
        bool present;
        std::string content;
        int background;
    } cases[] = {
        {"missing: created holding 1", false, "", 1},
        {"a valid choice", true, "3", 3},
        {"the last one", true, "4", 4},
        {"leading white space, as %d reads it", true, " 2", 2},
        {"garbage", true, "garbage", 1},
        {"empty", true, "", 1},
        {"zero", true, "0", 1},
        {"five", true, "5", 1},
        {"negative", true, "-2", 1},
        {"a huge number", true, "99999999999999999999", 1},
        {"a number that a 32-bit int would wrap round to 3", true, "4294967299", 1},
        {"binary", true, std::string("\xff\xd8\x00\x01", 4), 1},
    };
    for (const auto& c : cases) {
        testsupport::Harness h;
        // Written before the scene is created, so that the scene finds it when it looks for the
        // remembered background.
        if (c.present) writeDataFile(h.dataDir(), "score.txt", c.content);
        h.start(Ctuya::createScene());
        Ctuya* tuya = h.layerAs<Ctuya>();
        ASSERT_NE(tuya, nullptr) << c.what;
        EXPECT_EQ(tuya->backgroundNumber(), c.background) << c.what;
        EXPECT_EQ(tuya->canvas()->readPixels().pixels, referenceCanvas(c.background).pixels) << c.what;
        // A damaged file is left alone until the next choice writes over it.
        EXPECT_EQ(readDataFile(h.dataDir(), "score.txt"), c.present ? c.content : "1") << c.what;
        EXPECT_EQ(readDataFile(h.dataDir(), "count.txt"), "1") << c.what << ": the store's counter is ensured too";
    }
}

TEST_F(Doodle, ADamagedScoreFileIsRepairedByTheNextChoice) {
    // The text starts with a readable number, 7, but one out of range, so background 1 is shown.
    writeDataFile(h.dataDir(), "score.txt", "7 backgrounds");
    open();
    EXPECT_EQ(tuya->backgroundNumber(), 1);
    chooseBackground(2);
    // The whole text is replaced: writing over the first character alone would leave "2
    // backgrounds".
    EXPECT_EQ(readDataFile(h.dataDir(), "score.txt"), "2");
    reopen();
    EXPECT_EQ(tuya->backgroundNumber(), 2);
}

}  // namespace
}  // namespace doodletest
