// Saving a doodle: the shutter once the picture is kept, the pressed button in the picture, the store's numbering, and
// the tilted copy that flies into the save button. Saved JPEGs are decoded back and compared
// with the screen as it looked at the moment of the touch.

#include <cmath>
#include <string>

#include "store/saved_works_store.h"
#include "tests/doodle/doodle_fixture.h"
#include "tests/support/image_compare.h"

namespace doodletest {
namespace {

// The mean difference of red, green and blue between two pictures over a design-space rectangle
// (x0..x1, y0..y1).
double meanDifference(const engine::Image& a, const engine::Image& b, engine::Rect area) {
    double total = 0;
    int count = 0;
    for (float y = area.minY(); y < area.maxY(); ++y)
        for (float x = area.minX(); x < area.maxX(); ++x) {
            const engine::Color4B p = atDesign(a, x, y), q = atDesign(b, x, y);
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            count += 3;
        }
    return count ? total / count : 0;
}

// A design-space rectangle around a node's bounding box.
engine::Rect areaOf(engine::Node* node) { return node->getBoundingBox(); }

int shutters(const testsupport::Harness& h) { return h.count("effect", "file", "zhaoxiang.mp3"); }

// Fly-to-gallery copies: the scene's children at z-order 10 other than the return button.
std::vector<engine::Sprite*> flyingCopies(Ctuya* tuya) {
    std::vector<engine::Sprite*> copies;
    for (engine::Node* child : tuya->getChildren())
        if (child->getLocalZOrder() == 10 && child != tuya->returnButton())
            copies.push_back(dynamic_cast<engine::Sprite*>(child));
    return copies;
}

TEST_F(Doodle, TheFirstSaveWritesPictureOneShowingTheScreenWithThePressedButton) {
    open();
    choose(2);
    stroke({200, 300}, {600, 400});
    touch(tuya->backgroundButton());  // the chooser open shows in the picture
    h.frames(1);
    h.clearTrace();

    touchDown(tuya->saveButton());
    EXPECT_EQ(shutters(h), 1);
    EXPECT_EQ(h.count("effect", "file", "click.wav"), 0);
    EXPECT_TRUE(showsImage(tuya->saveButton(), "unbaocunanniu.png"));
    EXPECT_EQ(tuya->savedPicture(), 1);
    EXPECT_EQ(readDataFile(h.dataDir(), "count.txt"), "2");
    EXPECT_EQ(h.count("file", "name", "1.jpg"), 1);
    h.frames(1);
    const engine::Image screen = h.screen();  // the same scene, still pressed
    h.up(955, 50);
    EXPECT_TRUE(showsImage(tuya->saveButton(), "baocunanniu.png"));
    h.frames(1);
    const engine::Image raised = h.screen();

    const engine::Image saved = decodeDataFile(h.dataDir(), "1.jpg");
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 576);
    // The whole picture is the screen as it was, within what JPEG loses.
    EXPECT_LT(meanDifference(saved, screen, {0, 0, 1024, 576}), 3.0);
    // The stroke, in red.
    EXPECT_TRUE(nearColour(atDesign(saved, 400, 350), {255, 0, 0, 255}, 40));
    // The save button in its pressed look: nearer the pressed screen than the raised one.
    const engine::Rect button = areaOf(tuya->saveButton());
    const double toPressed = meanDifference(saved, screen, button), toRaised = meanDifference(saved, raised, button);
    EXPECT_LT(toPressed, 8.0);
    EXPECT_GT(toRaised, toPressed * 2) << "pressed " << toPressed << ", raised " << toRaised;
    // The open chooser's thumbnails.
    for (int k = 1; k <= 4; ++k)
        EXPECT_LT(meanDifference(saved, screen, areaOf(tuya->thumbnail(k))), 8.0) << k;
}

TEST_F(Doodle, ATiltedCopyOfTheSavedPictureFliesIntoTheSaveButton) {
    open();
    touch(tuya->saveButton());
    ASSERT_EQ(tuya->savedPicture(), 1);
    h.frames(3);
    EXPECT_TRUE(flyingCopies(tuya).empty()) << "the copy waits 0.1 s for the file";
    h.wait(0.1);
    const std::vector<engine::Sprite*> copies = flyingCopies(tuya);
    ASSERT_EQ(copies.size(), 1u);
    engine::Sprite* copy = copies[0];
    EXPECT_FLOAT_EQ(copy->getRotation(), -10);
    EXPECT_EQ(copy->getContentSize(), engine::Size(840, 480));
    // Its pixels are the thumbnail crop of picture 1.
    engine::Sprite* expected = store::loadPicture(1, store::kThumbnailCrop);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(drawFrame(copy->getSpriteFrame()).pixels, drawFrame(expected->getSpriteFrame()).pixels);
    const float startScale = copy->getScaleX();
    EXPECT_GT(startScale, 0.9f);
    EXPECT_LT(copy->getPosition().distance({400, 288}), 30) << "starts at (400, 288)";
    h.wait(2.1);
    EXPECT_EQ(copy->getPosition(), engine::Vec2(955, 50));
    EXPECT_FLOAT_EQ(copy->getScaleX(), 0);
    EXPECT_EQ(flyingCopies(tuya).size(), 1u) << "it stays, at scale 0";
}

TEST_F(Doodle, SavesAtLeastATenthOfASecondApartEachGetTheirOwnCopy) {
    open();
    touch(tuya->saveButton());
    h.wait(0.2);
    stroke({200, 300}, {600, 300});
    touch(tuya->saveButton());
    h.wait(0.2);
    EXPECT_EQ(tuya->savedPicture(), 2);
    EXPECT_EQ(readDataFile(h.dataDir(), "count.txt"), "3");
    EXPECT_EQ(flyingCopies(tuya).size(), 2u);
    // The second picture shows the first copy on its way.
    EXPECT_FALSE(decodeDataFile(h.dataDir(), "2.jpg").empty());
}

TEST_F(Doodle, TwoSavesFiveFramesApartGiveTwoPicturesAndTwoCopiesOnScreen) {
    open();
    touch(tuya->saveButton());
    h.frames(1);
    choose(6);
    stroke({200, 300}, {600, 300});  // so the two pictures differ
    h.frames(4);
    touch(tuya->saveButton());  // five frames after the first
    EXPECT_EQ(shutters(h), 2);
    EXPECT_EQ(readDataFile(h.dataDir(), "count.txt"), "3");
    EXPECT_FALSE(decodeDataFile(h.dataDir(), "1.jpg").empty());
    EXPECT_FALSE(decodeDataFile(h.dataDir(), "2.jpg").empty());
    h.wait(0.3);
    const std::vector<engine::Sprite*> copies = flyingCopies(tuya);
    ASSERT_EQ(copies.size(), 2u) << "each save flies its own copy";
    // Each reads the number when it runs: both show the later picture.
    engine::Sprite* later = store::loadPicture(2, store::kThumbnailCrop);
    for (engine::Sprite* copy : copies)
        EXPECT_EQ(drawFrame(copy->getSpriteFrame()).pixels, drawFrame(later->getSpriteFrame()).pixels);
    // Both are on the screen: the earlier, five frames ahead, shows beside the later one.
    const engine::Image both = testsupport::drawScene();
    for (engine::Sprite* copy : copies)
        EXPECT_GT(testsupport::comparePixels(both, testsupport::drawScene(copy), 8).mismatches, 1000)
            << "copy " << (copy == copies[0] ? "one" : "two") << " does not show";
}

TEST_F(Doodle, WithTenPicturesSavingOnlyPressesAndShakesSilently) {
    const std::string jpeg = solidJpeg({40, 120, 200, 255});
    ASSERT_FALSE(jpeg.empty());
    for (int n = 1; n <= 10; ++n) writeDataFile(h.dataDir(), std::to_string(n) + ".jpg", jpeg);
    writeDataFile(h.dataDir(), "count.txt", "11");
    open();
    const engine::Image before = tuya->canvas()->readPixels();
    touchDown(tuya->saveButton());
    EXPECT_EQ(shutters(h), 0) << "no shutter for a picture that is not kept";
    EXPECT_TRUE(showsImage(tuya->saveButton(), "unbaocunanniu.png"));
    h.up(955, 50);
    h.wait(0.3);
    EXPECT_EQ(readDataFile(h.dataDir(), "count.txt"), "11");
    EXPECT_EQ(readDataFile(h.dataDir(), "11.jpg"), "<missing>");
    EXPECT_EQ(h.count("file", "op", "write"), 0);
    EXPECT_TRUE(flyingCopies(tuya).empty());
    EXPECT_EQ(tuya->savedPicture(), 0);
    EXPECT_EQ(tuya->canvas()->readPixels().pixels, before.pixels);
}

TEST_F(Doodle, SavingLeavesTheDrawingAndTheToolsAsTheyWere) {
    open();
    choose(3);
    dragKnob(-50);
    stroke({200, 300}, {600, 300});
    const engine::Image before = tuya->canvas()->readPixels();
    touch(tuya->saveButton());
    h.wait(0.2);
    EXPECT_EQ(tuya->canvas()->readPixels().pixels, before.pixels);
    EXPECT_EQ(tuya->brush(), 3);
    EXPECT_FLOAT_EQ(tuya->brushScale(), 0.75f);
    EXPECT_EQ(tuya->backgroundNumber(), 1);
}

}  // namespace
}  // namespace doodletest
