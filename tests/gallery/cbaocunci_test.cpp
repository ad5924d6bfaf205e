// The viewer driven through the director: what it shows for the number it is handed, delete
// (the file goes, the counter stays, back to a fresh gallery), return and the back key.

#include <gtest/gtest.h>

#include "gallery/cbaocun.h"
#include "gallery/cbaocunci.h"
#include "tests/gallery/gallery_scene.h"
#include "tests/store/picture_files.h"
#include "tests/support/harness.h"

namespace {

using gallerytest::childrenAtZ;
using storetest::colourOf;
using storetest::exists;
using gallerytest::homeX;
using storetest::readFile;
using gallerytest::seedStore;
using gallerytest::thumbnailFrames;

// Opens the gallery over the pictures and taps frame k (from 1) to open the viewer. Not for
// exactly three pictures: that row moves at the touch end, before the tap is tested.
void openViewerFromGallery(testsupport::Harness& h, const std::vector<int>& pictures, int counter, int k) {
    seedStore(h, pictures, counter);
    h.start(Cbaocun::createScene());
    h.tap(homeX(k), 288);
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "Cbaocunci");
    h.clearTrace();
}

Cbaocunci* viewerLayer(const testsupport::Harness& h) { return dynamic_cast<Cbaocunci*>(h.scene()->getChildByTag(1)); }

TEST(Viewer, PlainSetUpShowsNothingUntilItIsHandedANumber) {
    testsupport::Harness h;
    engine::Scene* scene = Cbaocunci::createScene();
    auto* layer = dynamic_cast<Cbaocunci*>(scene->getChildByTag(1));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST(Viewer, ShowsThePictureItWasHandedWithTheViewerCrop) {
    testsupport::Harness h;
    openViewerFromGallery(h, {1, 2, 3, 4}, 5, 2);
    Cbaocunci* viewer = viewerLayer(h);
    ASSERT_NE(viewer, nullptr);
    const engine::Node* picture = viewer->getChildByTag(2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 1);
    EXPECT_EQ(picture->getPosition(), engine::Vec2(480, 288));
    EXPECT_EQ(picture->getBoundingBox(), engine::Rect(50, 68, 860, 440));
    for (engine::Vec2 at : {engine::Vec2(480, 288), engine::Vec2(52, 70), engine::Vec2(907, 505)})
        EXPECT_TRUE(storetest::near(gallerytest::screenAt(h, at.x, at.y), colourOf(2), 8)) << at.x << "," << at.y;
    const auto buttons = childrenAtZ(viewer, 1);
    ASSERT_EQ(buttons.size(), 3u) << "picture, delete and return";
    EXPECT_EQ(buttons[1]->getPosition(), engine::Vec2(970, 288));
    EXPECT_EQ(buttons[2]->getPosition(), engine::Vec2(960, 525));
    ASSERT_EQ(childrenAtZ(viewer, 0).size(), 1u);
    EXPECT_EQ(childrenAtZ(viewer, 0)[0]->getPosition(), engine::Vec2(512, 288));
}

// Delete acts as the touch begins: the file goes at once, the counter stays, and the gallery
// that follows lists afresh; deleting the only picture leaves the empty-gallery hint.
TEST(Viewer, DeleteRemovesThePictureKeepsTheCounterAndReturnsToAFreshGallery) {
    struct Case {
        const char* name;
        std::vector<int> pictures;
        int frameToOpen;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"the second of four", {1, 2, 3, 4}, 2, {1, 3, 4}},
        {"the only picture", {5}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        const int counter = c.pictures.back() + 1;
        openViewerFromGallery(h, c.pictures, counter, c.frameToOpen);
        const int deleted = c.pictures[c.frameToOpen - 1];
        const std::string name = std::to_string(deleted) + ".jpg";

        h.down(970, 288);
        EXPECT_FALSE(exists(h.dataDir(), name)) << "delete acts when the touch begins";
        const auto removes = h.events("file");
        ASSERT_EQ(removes.size(), 1u);
        EXPECT_EQ(removes[0].get("op"), "remove");
        EXPECT_EQ(removes[0].get("name"), name);
        EXPECT_EQ(h.count("effect", "file", "click.wav"), 1);
        h.up(970, 288);
        h.frames(1);

        ASSERT_EQ(h.sceneName(), "Cbaocun");
        EXPECT_EQ(readFile(h.dataDir(), "count.txt"), std::to_string(counter));
        std::vector<int> tags;
        for (engine::Sprite* frame : thumbnailFrames(h.layer())) tags.push_back(frame->getTag());
        EXPECT_EQ(tags, c.left);
        EXPECT_EQ(childrenAtZ(h.layer(), 100).size(), c.left.empty() ? 1u : 0u) << "the empty-gallery hint";
        for (int n : c.left) EXPECT_TRUE(exists(h.dataDir(), std::to_string(n) + ".jpg"));
    }
}

TEST(Viewer, ReturnAndBackKeyLeaveThePictureAlone) {
    struct Case {
        const char* name;
        bool useBackKey;
        int clicks;
    };
    for (const Case& c : {Case{"return button", false, 1}, Case{"back key", true, 0}}) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        openViewerFromGallery(h, {1, 2}, 3, 1);
        if (c.useBackKey) h.back();
        else h.tap(960, 525);
        h.frames(1);
        EXPECT_EQ(h.sceneName(), "Cbaocun");
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks);
        EXPECT_TRUE(h.events("file").empty());
        EXPECT_TRUE(exists(h.dataDir(), "1.jpg"));
        EXPECT_EQ(thumbnailFrames(h.layer()).size(), 2u);
    }
}

TEST(Viewer, TouchesAwayFromTheButtonsAndOtherKeysDoNothing) {
    testsupport::Harness h;
    openViewerFromGallery(h, {1}, 2, 1);
    h.tap(480, 288);
    h.tap(970, 200);
    h.key(0);
    h.frames(2);
    EXPECT_EQ(h.sceneName(), "Cbaocunci");
    EXPECT_TRUE(exists(h.dataDir(), "1.jpg"));
    EXPECT_EQ(h.count("effect", "file", "click.wav"), 0);
}

// The picture went between the gallery's listing and the viewer's set-up: the viewer shows its
// background and buttons, and delete removes nothing else on its way back to the gallery.
TEST(Viewer, APictureGoneBeforeSetUpIsLeftOutAndDeleteHarmsNothing) {
    testsupport::Harness h;
    seedStore(h, {1}, 8);
    engine::Scene* scene = Cbaocunci::createScene();
    auto* viewer = dynamic_cast<Cbaocunci*>(scene->getChildByTag(1));
    ASSERT_NE(viewer, nullptr);
    viewer->init(7);
    h.start(scene);
    EXPECT_EQ(viewer->getChildByTag(7), nullptr);
    EXPECT_EQ(childrenAtZ(viewer, 0).size(), 1u);
    EXPECT_EQ(childrenAtZ(viewer, 1).size(), 2u) << "delete and return";
    h.clearTrace();
    h.tap(970, 288);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Cbaocun");
    EXPECT_TRUE(h.events("file").empty()) << "nothing was removed";
    EXPECT_TRUE(exists(h.dataDir(), "1.jpg"));
    EXPECT_EQ(readFile(h.dataDir(), "count.txt"), "8");
}

}  // namespace
