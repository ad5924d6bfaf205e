// The gallery driven through the director with touches and frames: the hint, the home row, the
// drag within bounds and the snap back, the 30-point rule and the tap that opens the viewer.

#include <gtest/gtest.h>

#include "engine/texture_cache.h"
#include "gallery/cbaocun.h"
#include "gallery/cbaocunci.h"
#include "store/saved_works_store.h"
#include "tests/gallery/gallery_scene.h"
#include "tests/store/picture_files.h"
#include "tests/support/harness.h"

namespace {

using gallerytest::childrenAtZ;
using storetest::colourOf;
using gallerytest::frameSize;
using gallerytest::homeX;
using gallerytest::rightAlignedX;
using gallerytest::seedStore;
using gallerytest::thumbnailFrames;

std::vector<int> firstNumbers(int count) {
    std::vector<int> numbers;
    for (int n = 1; n <= count; ++n) numbers.push_back(n);
    return numbers;
}

// A running gallery over the given pictures.
void startGallery(testsupport::Harness& h, const std::vector<int>& pictures, int counter) {
    seedStore(h, pictures, counter);
    h.start(Cbaocun::createScene());
    ASSERT_EQ(h.sceneName(), "Cbaocun");
}

std::vector<float> frameXs(const testsupport::Harness& h) {
    std::vector<float> xs;
    for (engine::Sprite* frame : thumbnailFrames(h.layer())) {
        EXPECT_FLOAT_EQ(frame->getPositionY(), 288) << "the row never moves vertically";
        xs.push_back(frame->getPositionX());
    }
    return xs;
}

std::vector<float> homeRow(int count, float shift = 0) {
    std::vector<float> xs;
    for (int k = 1; k <= count; ++k) xs.push_back(homeX(k) + shift);
    return xs;
}

std::vector<float> rightAlignedRow(int count) {
    std::vector<float> xs;
    for (int i = 0; i < count; ++i) xs.push_back(rightAlignedX(count - 1 - i));
    return xs;
}

void expectRow(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.01) << "frame " << i;
}

// True when a frame whose left edge starts at the home row's third frame ends left of x 974.
bool threeFramesEndShort() { return 3 * frameSize().width + 150 < 974; }

TEST(Gallery, AnEmptyStoreShowsTheHintAndOnlyTheReturnButtonActs) {
    struct Case {
        const char* name;
        std::vector<unsigned char> onlyFile;  // put in as "1.jpg" when not empty
    };
    const Case cases[] = {{"no files, no counter", {}}, {"a picture that does not decode", {0xff, 0xd8, 0xff, 0x00}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        if (!c.onlyFile.empty()) storetest::writeFile(h.dataDir(), "1.jpg", c.onlyFile);
        h.start(Cbaocun::createScene());
        EXPECT_EQ(storetest::readFile(h.dataDir(), "count.txt"), c.onlyFile.empty() ? "1" : "2");
        EXPECT_TRUE(thumbnailFrames(h.layer()).empty());
        const auto hints = childrenAtZ(h.layer(), 100);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0]->getPosition(), engine::Vec2(512, 288));
        EXPECT_GT(hints[0]->getContentSize().width, 0) << "the hint image is missing";
        for (engine::Vec2 at : {engine::Vec2(512, 288), engine::Vec2(100, 288), engine::Vec2(20, 20)}) {
            h.down(at.x, at.y);
            h.move(at.x - 200, at.y);
            h.up(at.x - 200, at.y);
            h.frames(2);
        }
        EXPECT_EQ(h.sceneName(), "Cbaocun");
        EXPECT_EQ(h.count("effect", "file", "click.wav"), 0);
    }
}

// One to ten frames in the home row: x from the frame image's real width, y 288, z 10, tag the
// picture number, and the picture inside scaled 0.2 by 0.34 at the frame's centre and visible.
TEST(Gallery, HomeRowForOneToTenPictures) {
    for (int count : {1, 2, 3, 5, 10}) {
        SCOPED_TRACE(std::to_string(count) + " pictures");
        testsupport::Harness h;
        startGallery(h, firstNumbers(count), count + 1);
        const engine::Size frame = frameSize();
        ASSERT_GT(frame.width, 0) << "the frame image is missing";
        const auto frames = thumbnailFrames(h.layer());
        ASSERT_EQ(frames.size(), std::size_t(count));
        EXPECT_TRUE(childrenAtZ(h.layer(), 100).empty()) << "the hint shows only for an empty gallery";
        for (int k = 1; k <= count; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            engine::Sprite* f = frames[k - 1];
            EXPECT_EQ(f->getTag(), k);
            EXPECT_EQ(f->getContentSize(), frame);
            EXPECT_NEAR(f->getPositionX(), 50.0f * k + (2 * k - 1) * frame.width / 2, 0.01);
            EXPECT_FLOAT_EQ(f->getPositionY(), 288);
            ASSERT_EQ(f->getChildren().size(), 1u);
            const engine::Node* picture = f->getChildren()[0];
            EXPECT_FLOAT_EQ(picture->getScaleX(), 0.2f);
            EXPECT_FLOAT_EQ(picture->getScaleY(), 0.34f);
            EXPECT_EQ(picture->getPosition(), engine::Vec2(frame.width / 2, frame.height / 2));
            EXPECT_EQ(picture->getContentSize(), engine::Size(840, 480));
            if (f->getPositionX() < 1024) {
                EXPECT_TRUE(storetest::near(gallerytest::screenAt(h, f->getPositionX(), 288), colourOf(k), 12))
                    << "the picture is not drawn over its frame";
            }
        }
    }
}

TEST(Gallery, MissingNumbersCloseUpTheRow) {
    testsupport::Harness h;
    storetest::writeFile(h.dataDir(), "2.jpg", std::string("not a picture"));
    startGallery(h, {1, 3}, 4);
    const auto frames = thumbnailFrames(h.layer());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->getTag(), 1);
    EXPECT_EQ(frames[1]->getTag(), 3);
    expectRow(frameXs(h), homeRow(2));
}

// Pictures that would take many seconds and gigabytes to decode (a progressive JPEG with
// thousands of scans) are absent like damaged ones: the row closes up over them.
TEST(Gallery, ManyScanPicturesAreAbsent) {
    testsupport::Harness h;
    const std::vector<unsigned char> hostile = storetest::manyScanJpeg(1024, 576, 2082);
    for (int n = 2; n <= 10; ++n) storetest::writeFile(h.dataDir(), std::to_string(n) + ".jpg", hostile);
    startGallery(h, {1, 11}, 12);
    const auto frames = thumbnailFrames(h.layer());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->getTag(), 1);
    EXPECT_EQ(frames[1]->getTag(), 11);
}

// A long row (five frames) follows the finger while both ends are within their bounds; once one
// end has passed, the rest of the touch moves nothing, and the touch end puts it back.
TEST(Gallery, DragFollowsTheFingerWithinBoundsAndSnapsBack) {
    enum class After { StaysShifted, Home, RightAligned };
    struct Case {
        const char* name;
        std::vector<float> moves;  // x of each move; the touch begins at x 600 and ends at the last
        float shiftWhileHeld;
        After after;
    };
    const Case cases[] = {
        {"a short drag left stays where it is", {560, 520}, -80, After::StaysShifted},
        {"dragged right past home: stops, then home", {610, 700, 800}, 10, After::Home},
        {"left, then right past home: stops, then home", {500, 700, 750}, 100, After::Home},
        {"dragged left past x 974: stops, then right-aligned", {300, 200, 100}, -300, After::RightAligned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        startGallery(h, firstNumbers(5), 6);
        ASSERT_GT(homeX(5) + frameSize().width / 2, 974) << "five frames must reach past x 974";
        h.down(600, 300);
        for (float x : c.moves) {
            h.move(x, 300);
            h.frames(1);
        }
        expectRow(frameXs(h), homeRow(5, c.shiftWhileHeld));
        h.up(c.moves.back(), 300);
        h.frames(1);
        switch (c.after) {
            case After::StaysShifted: expectRow(frameXs(h), homeRow(5, c.shiftWhileHeld)); break;
            case After::Home: expectRow(frameXs(h), homeRow(5)); break;
            case After::RightAligned: expectRow(frameXs(h), rightAlignedRow(5)); break;
        }
        EXPECT_EQ(h.sceneName(), "Cbaocun") << "a drag opens nothing";
    }
}

TEST(Gallery, ARowEndingLeftOf974NeverMoves) {
    for (int count : {1, 2}) {
        SCOPED_TRACE(std::to_string(count) + " pictures");
        testsupport::Harness h;
        startGallery(h, firstNumbers(count), count + 1);
        h.down(600, 300);
        for (float x : {650.0f, 400.0f, 100.0f}) {
            h.move(x, 300);
            h.frames(1);
            expectRow(frameXs(h), homeRow(count));
        }
        h.up(100, 300);
        h.frames(1);
        SCOPED_TRACE("two or fewer frames are never aligned right");
        expectRow(frameXs(h), homeRow(count));
    }
}

TEST(Gallery, ThreeFramesEndingShortAreAlignedRightAtEveryTouchEnd) {
    testsupport::Harness h;
    startGallery(h, {1, 2, 3}, 4);
    if (!threeFramesEndShort()) GTEST_SKIP() << "three frames of this width reach x 974";
    expectRow(frameXs(h), homeRow(3));
    for (int touch = 0; touch < 3; ++touch) {
        h.tap(512, 520);
        h.frames(1);
        expectRow(frameXs(h), rightAlignedRow(3));
    }
    EXPECT_EQ(h.sceneName(), "Cbaocun");
}

// The sideways distance from the start, truncated to whole points, must stay at or below 29
// for a touch to open anything; vertical travel never counts.
TEST(Gallery, ATouchStrayingThirtyPointsSidewaysOpensNothing) {
    struct Case {
        const char* name;
        std::vector<engine::Vec2> path;  // begins at the first point, ends at the last
        bool opens;
    };
    const Case cases[] = {
        {"29 points right", {{150, 288}, {179, 288}}, true},
        {"30 points right", {{150, 288}, {180, 288}}, false},
        {"29.9 points left truncates to 29", {{150, 288}, {120.1f, 288}}, true},
        {"30 points left", {{150, 288}, {120, 288}}, false},
        {"out 40 and back to the start", {{150, 288}, {190, 288}, {150, 288}}, false},
        {"vertical travel of 180", {{150, 200}, {150, 380}}, true},
        {"no travel at all", {{150, 288}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        startGallery(h, {1}, 2);
        h.clearTrace();
        h.down(c.path.front().x, c.path.front().y);
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            h.move(c.path[i].x, c.path[i].y);
            h.frames(1);
        }
        h.up(c.path.back().x, c.path.back().y);
        h.frames(1);
        EXPECT_EQ(h.sceneName(), c.opens ? "Cbaocunci" : "Cbaocun");
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.opens ? 1 : 0);
    }
}

// The viewer is handed the touched frame's tag: the picture's number, whatever its place.
TEST(Gallery, ATapOpensTheViewerOnThatFramesPicture) {
    const std::vector<int> pictures = {2, 5, 8, 9, 12};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        testsupport::Harness h;
        startGallery(h, pictures, 13);
        float x = homeX(int(i) + 1);
        if (x > 1000) {  // off screen at home: drag the row to its right end first
            h.down(900, 300);
            h.move(500, 300);
            h.up(500, 300);
            h.frames(1);
            x = thumbnailFrames(h.layer())[i]->getPositionX();
            ASSERT_LT(x, 1000);
        }
        h.tap(x, 300);
        h.frames(1);
        ASSERT_EQ(h.sceneName(), "Cbaocunci");
        auto* viewer = dynamic_cast<Cbaocunci*>(h.scene()->getChildByTag(1));
        ASSERT_NE(viewer, nullptr) << "the viewer's layer carries tag 1";
        const engine::Node* picture = viewer->getChildByTag(pictures[i]);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), engine::Vec2(480, 288));
        EXPECT_TRUE(storetest::near(gallerytest::screenAt(h, 480, 288), colourOf(pictures[i]), 8));
        EXPECT_EQ(h.count("effect", "file", "click.wav"), 1);
    }
}

// A row far longer than the screen: only the frames on or near the screen hold a decoded
// picture, the others give theirs back as they go far away; dragged to its far end it stops at
// the right alignment, and a tap on the last frame opens the last picture. A picture that only
// its decoding shows to be damaged (a JPEG cut short) leaves the row when it comes near, and the
// row closes up over it.
TEST(Gallery, AManyPictureRowDraggedToItsFarEndOpensTheLast) {
    constexpr int kPictures = 60, kCutShort = 37;
    testsupport::Harness h;
    seedStore(h, firstNumbers(kPictures), kPictures + 1);
    std::vector<unsigned char> cut = storetest::jpegBytes(storetest::solidPicture(colourOf(kCutShort)));
    cut.resize(cut.size() / 2);
    storetest::writeFile(h.dataDir(), std::to_string(kCutShort) + ".jpg", cut);
    h.start(Cbaocun::createScene());
    ASSERT_EQ(h.sceneName(), "Cbaocun");

    // The frames with a picture, each checked: at its frame's centre, scaled, and on the screen
    // in its own colour when its frame is on the screen.
    auto framesWithPictures = [&] {
        int withPicture = 0;
        for (engine::Sprite* frame : thumbnailFrames(h.layer())) {
            if (frame->getChildren().empty()) {
                EXPECT_TRUE(frame->getPositionX() < -1000 || frame->getPositionX() > 2000)
                    << "frame " << frame->getTag() << " near the screen at x " << frame->getPositionX();
                continue;
            }
            ++withPicture;
            EXPECT_FLOAT_EQ(frame->getChildren()[0]->getScaleX(), 0.2f);
            const float x = frame->getPositionX();
            if (x > 100 && x < 900) {
                EXPECT_TRUE(storetest::near(gallerytest::screenAt(h, x, 288), colourOf(frame->getTag()), 12))
                    << "frame " << frame->getTag();
            }
        }
        return withPicture;
    };
    EXPECT_LE(framesWithPictures(), 15);

    int drags = 0;
    while (thumbnailFrames(h.layer()).back()->getPositionX() > rightAlignedX(0) + 0.01f && drags < 100) {
        h.down(1000, 300);
        for (int step = 1; step <= 12; ++step) {
            h.move(1000 - 80.0f * step, 300 + step);
            h.frames(1);
        }
        h.up(40, 312);
        h.frames(1);
        ++drags;
        EXPECT_LE(framesWithPictures(), 30) << "after drag " << drags;
        EXPECT_LE(engine::TextureCache::instance().size(), 40u) << "pictures far away stay decoded";
    }
    const auto frames = thumbnailFrames(h.layer());
    ASSERT_EQ(frames.size(), std::size_t(kPictures - 1)) << "the picture cut short is still in the row";
    for (engine::Sprite* frame : frames) EXPECT_NE(frame->getTag(), kCutShort);
    expectRow(frameXs(h), rightAlignedRow(kPictures - 1));

    h.tap(rightAlignedX(0), 300);
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "Cbaocunci");
    auto* viewer = dynamic_cast<Cbaocunci*>(h.scene()->getChildByTag(1));
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(viewer->getChildByTag(kPictures), nullptr) << "the last frame opens the last picture";
    EXPECT_TRUE(storetest::near(gallerytest::screenAt(h, 480, 288), colourOf(kPictures), 8));
}

// A short row (three frames ending left of x 974) jumps to the right at the first touch end;
// the tap still opens the frame that was under the finger when it lifted, not its new neighbour.
TEST(Gallery, ATapOpensTheFrameShownUnderTheFingerEvenWhenTheRowSnaps) {
    testsupport::Harness h;
    startGallery(h, {4, 6, 7}, 8);
    if (!threeFramesEndShort()) GTEST_SKIP() << "three frames of this width reach x 974";
    const float start = homeX(3) - 10;  // on the third frame
    const float end = start + 20;
    const float w = frameSize().width;
    ASSERT_LE(std::abs(end - rightAlignedX(1)), w / 2) << "the end point lies on the second frame once aligned";
    h.down(start, 288);
    h.move(end, 288);
    h.up(end, 288);
    h.frames(1);
    ASSERT_EQ(h.sceneName(), "Cbaocunci");
    EXPECT_NE(h.scene()->getChildByTag(1)->getChildByTag(7), nullptr);
}

TEST(Gallery, ReturnButtonAndBackKeyLeadToTheModeSelection) {
    struct Case {
        const char* name;
        bool useBackKey;
        int clicks;
    };
    for (const Case& c : {Case{"return button, acting as the touch begins", false, 1}, Case{"back key", true, 0}}) {
        SCOPED_TRACE(c.name);
        testsupport::Harness h;
        startGallery(h, {1, 2, 3, 4, 5}, 6);
        h.clearTrace();
        if (c.useBackKey) h.back();
        else h.down(960, 525);
        h.frames(1);
        EXPECT_EQ(h.sceneName(), "Cselect");
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks);
    }
}

TEST(Gallery, OtherKeysDoNothing) {
    testsupport::Harness h;
    startGallery(h, {1}, 2);
    h.key(0);
    h.key(7);
    h.frames(2);
    EXPECT_EQ(h.sceneName(), "Cbaocun");
}

}  // namespace
