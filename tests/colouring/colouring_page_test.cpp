// A colouring page driven as a child would: touch a picture, wait for it to arrive on the board,
// pick a colour, touch its parts; save, clear, go back.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "colouring/cdongwu.h"
#include "colouring/chaiyang.h"
#include "colouring/colouring_page.h"
#include "colouring/czhiwu.h"
#include "engine/file_utils.h"
#include "engine/render_texture.h"
#include "kit/palette.h"
#include "kit/scene_kit.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

namespace {

using colouring::ColouringPage;
using testsupport::showsImage;

// Pure-ish red pixels in a 60 x 60 box around a design point of a screen-sized image.
int redPixelsAround(const engine::Image& image, engine::Vec2 at) {
    // Counts within a box that runs 30 pixels to each side of the point, so the result lies
    // between 0 and 3600.
    int n = 0;
    // Design points have y going up while image rows count down from the top, so y is flipped: a
    // point at y 340 in a 576 high image is row 236. This holds only while one design unit is one
    // pixel.
    const int cx = int(at.x), cy = image.height - int(at.y);
    for (int y = cy - 30; y < cy + 30; ++y)
        for (int x = cx - 30; x < cx + 30; ++x) {
            // A box that reaches over the image's edge is cut off there, so a point near an edge
            // can give a smaller count instead of a read outside the pixels.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::uint8_t* p = image.at(x, y);
            if (p[0] > 220 && p[1] < 40 && p[2] < 40) ++n;
        }
    return n;
}

// Where a region's centre is on the screen.
engine::Vec2 onScreen(ColouringPage* page, int spot, int region) {
    // A part's position is in its outline's own space, so the result follows the outline's present
    // place and scale. Work it out after the picture has stopped moving: a point taken at home is
    // wrong once the picture is enlarged.
    engine::Sprite* part = page->regions(spot)[region].get();
    return page->outline(spot)->convertToWorldSpace(part->getPosition());
}

// Holds one harness for each test and the page that open() finds in it. The helpers use `page`, so
// open() has to come first; tests that loop over several scenes leave `page` null and start
// harnesses of their own.
struct Page : ::testing::Test {
    testsupport::Harness h;
    ColouringPage* page = nullptr;

    // Ends with an empty trace, so clicks() counts from the moment the page is ready. A failed
    // assertion here leaves open() only, and the test body goes on with a null page.
    void open(engine::Scene* scene) {
        h.start(scene);
        page = h.layerAs<ColouringPage>();
        ASSERT_NE(page, nullptr);
        h.clearTrace();
    }
    int clicks() const { return h.count("effect", "file", "click.wav"); }
    // Touches picture `spot` at home and lets the half-second move finish.
    void enlarge(int spot) {
        // The touch goes where the outline is now, so the picture must be resting at home with no
        // other one enlarged. The wait covers the whole move, as touches during it are ignored.
        engine::Vec2 home = page->outline(spot)->getPosition();
        h.tap(home.x, home.y);
        h.wait(0.5);
    }
    void choose(int brush) {
        // Brushes are numbered from 1 to 8, and 0 stands for no choice yet. The entries lie low
        // enough that touching one does not send an enlarged picture home.
        engine::Vec2 at = page->paletteEntry(brush)->getPosition();
        h.tap(at.x, at.y);
    }
};

TEST_F(Page, OpensWithFivePicturesAtHalfSizeAndNothingChosen) {
    open(Cdongwu::createScene());
    EXPECT_EQ(h.scene()->getChildByTag(1), page);
    // Listed in spot order, so the index is the same one that outline(), regions() and
    // enlargedSpot() use.
    const engine::Vec2 homes[] = {{130, 400}, {400, 250}, {670, 400}, {700, 220}, {370, 430}};
    for (int spot = 0; spot < colouring::kSpots; ++spot) {
        EXPECT_EQ(page->outline(spot)->getPosition(), homes[spot]) << spot;
        EXPECT_FLOAT_EQ(page->outline(spot)->getScaleX(), 0.5f) << spot;
        EXPECT_EQ(page->outline(spot)->getLocalZOrder(), 2) << spot;
        for (const auto& region : page->regions(spot)) EXPECT_EQ(region->getColor(), engine::Color3B::WHITE);
    }
    EXPECT_EQ(page->board()->getPosition(), ColouringPage::kBoardRest);
    EXPECT_EQ(page->brush(), 0);
    EXPECT_EQ(page->enlargedSpot(), -1);
    // Opening a page is enough to create the counter file; no save has happened yet.
    EXPECT_TRUE(engine::FileUtils::instance().writableFileExists("count.txt"));
}

TEST_F(Page, TouchedPictureMovesOntoTheBoardAndIgnoresTouchesOnTheWay) {
    open(Cdongwu::createScene());
    h.tap(400, 250);  // the lion
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(page->isMoving());
    // The spot counts as enlarged from the touch on, not from its arrival. Only isMoving() tells
    // the two apart.
    EXPECT_EQ(page->enlargedSpot(), 1);
    EXPECT_EQ(page->outline(1)->getLocalZOrder(), 4);
    // The move is cut into 15, 14 and 1 frames, 30 in all or half a second. That puts touches in
    // its middle and checks both the last moving frame and the first one at rest.
    h.frames(15);
    h.tap(page->outline(1)->getPositionX(), page->outline(1)->getPositionY());  // mid-move: nothing, no sound
    // The home of another picture, which would be enlarged by this touch if nothing were moving.
    h.tap(130, 400);
    EXPECT_EQ(clicks(), 1);
    h.frames(14);
    EXPECT_TRUE(page->isMoving());
    h.frames(1);  // 0.5 s: on the board, at full size
    EXPECT_FALSE(page->isMoving());
    EXPECT_EQ(page->outline(1)->getPosition(), ColouringPage::kEnlargedPlace);
    EXPECT_FLOAT_EQ(page->outline(1)->getScaleX(), 1.0f);
    EXPECT_EQ(page->board()->getPosition(), ColouringPage::kEnlargedPlace);
    EXPECT_EQ(page->enlargedSpot(), 1);
}

// Two pictures whose home boxes overlap (the game's own pictures keep theirs apart): the paper,
// 440 x 220 at home, at spots 2 and 4, the others out of reach.
const colouring::PictureSpec kOverlappingHomePictures[colouring::kSpots] = {
    {"zhi.png", {-2000, 0}, {}},
    {"zhi.png", {400, 300}, {{"xiangpidian.png", 440, 220}}},
    {"zhi.png", {-2000, 0}, {}},
    {"zhi.png", {560, 340}, {{"xiangpidian.png", 440, 220}}},
    {"zhi.png", {-2000, 0}, {}},
};
// The content refers to the picture array above; the spots at x -2000 are there because a page has
// kSpots pictures, used or not.
const colouring::PageContent kOverlappingHomes = {"dongwubg.jpg", kOverlappingHomePictures, false};

class OverlappingHomesPage : public ColouringPage {
public:
    // kit::createScene is given the class but no content, so the constructor has to bring the
    // content along.
    OverlappingHomesPage() : ColouringPage(kOverlappingHomes) {}
};

// Spots are tested in rising order, and the first hit starts a move that shuts out the later ones.
TEST_F(Page, ATouchInTwoHomeBoxesEnlargesOnlyTheEarlierSpot) {
    open(kit::createScene<OverlappingHomesPage>("OverlappingHomesPage", 1));
    // At home the boxes span x 180 to 620 and 340 to 780, and y 190 to 410 and 230 to 450. The
    // point (480, 320) lies in both, halfway between the centres, so distance cannot decide.
    // Without these two checks the test could pass with no overlap at all.
    ASSERT_TRUE(page->outline(1)->getBoundingBox().containsPoint({480, 320}));
    ASSERT_TRUE(page->outline(3)->getBoundingBox().containsPoint({480, 320}));
    h.tap(480, 320);
    EXPECT_EQ(page->enlargedSpot(), 1);
    // A second click would mean that the later box had answered as well, even if its picture
    // stayed at home.
    EXPECT_EQ(clicks(), 1);
    h.wait(0.5);
    EXPECT_FLOAT_EQ(page->outline(3)->getScaleX(), 0.5f) << "the later picture stayed at home";
}

TEST_F(Page, ChosenColourFillsTheTouchedPartAndNothingBeforeAChoice) {
    open(Cdongwu::createScene());
    enlarge(0);  // the cow
    engine::Vec2 face = onScreen(page, 0, 3);  // "niulian.png"
    // Drops the click made by enlarging the cow, so the counts below begin with the touch on the
    // face.
    h.clearTrace();
    h.tap(face.x, face.y);  // nothing chosen yet: click, no colour
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(page->regions(0)[3]->getColor(), engine::Color3B::WHITE);

    choose(2);  // red, silent on the animal page
    // The count is still the one from the touch on the face, which shows that the palette added
    // none.
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(page->brush(), 2);
    EXPECT_TRUE(showsImage(page->paletteEntry(2), "hongao.png"));
    EXPECT_EQ(page->enlargedSpot(), 0) << "a palette touch (y <= 200) keeps the picture enlarged";
    h.tap(face.x, face.y);
    EXPECT_EQ(page->regions(0)[3]->getColor(), (engine::Color3B{255, 0, 0}));

    // White is also the tint that parts start with, so an erased part is the same as one never
    // coloured. Choosing the eraser must also give the red entry its unpressed image back.
    choose(8);  // the eraser whitens
    EXPECT_TRUE(showsImage(page->paletteEntry(8), "unxiangpi.png"));
    EXPECT_TRUE(showsImage(page->paletteEntry(2), "hongtu.png"));
    h.tap(face.x, face.y);
    EXPECT_EQ(page->regions(0)[3]->getColor(), engine::Color3B::WHITE);
}

TEST_F(Page, EveryBrushTintsAsItsColour) {
    open(Cdongwu::createScene());
    enlarge(0);
    engine::Vec2 face = onScreen(page, 0, 3);
    // Indexed by brush - 1, since brush 0 means no choice: brush 1 is black, brush 7 is {166, 82,
    // 231} and brush 8, the eraser, is white.
    const engine::Color3B expected[] = {{0, 0, 0}, {255, 0, 0}, {255, 127, 0}, {0, 255, 0},
                                        {255, 255, 0}, {0, 0, 255}, {166, 82, 231}, {255, 255, 255}};
    for (int brush = 1; brush <= 8; ++brush) {
        // The same part is filled again without erasing in between, so a fill has to replace the
        // former tint and not mix with it.
        choose(brush);
        h.tap(face.x, face.y);
        EXPECT_EQ(page->regions(0)[3]->getColor(), expected[brush - 1]) << "brush " << brush;
        // Goes through the other seven entries, so an earlier choice that still looks pressed is
        // caught on whichever entry it happens.
        for (int other = 1; other <= 8; ++other) {
            if (other == brush) continue;
            EXPECT_FALSE(showsImage(page->paletteEntry(other), kit::kPalette[other - 1].pressed)) << brush << " " << other;
        }
    }
}

// Parts whose centres lie a few pixels apart: a touch exactly on a part's centre fills the part
// drawn there, which is that part unless a later part covers its centre (the lion's nose lies
// over its face's centre, the starfish's middle over the centres of its body and its spots).
TEST(CloseCentres, ATouchOnAPartsCentreFillsThePartDrawnThere) {
    // `region` is the part whose centre is touched and `filled` the part that must turn blue. They
    // differ where a later or covering part hides that centre.
    struct Case { const char* what; engine::Scene* (*make)(); int spot; int region; int filled; };
    const Case cases[] = {
        {"lion's nose", &Cdongwu::createScene, 1, 0, 0},
        {"lion's face, under the nose", &Cdongwu::createScene, 1, 2, 0},
        {"lion's whiskers", &Cdongwu::createScene, 1, 3, 3},
        {"starfish body, under the middle", &Chaiyang::createScene, 2, 0, 2},
        {"starfish spots, under the middle", &Chaiyang::createScene, 2, 1, 2},
        {"starfish middle", &Chaiyang::createScene, 2, 2, 2},
    };
    for (const Case& c : cases) {
        // A new harness and scene for each case, so no tint from the case before can be taken for
        // a fill.
        testsupport::Harness h;
        h.start(c.make());
        auto* page = h.layerAs<ColouringPage>();
        engine::Vec2 home = page->outline(c.spot)->getPosition();
        h.tap(home.x, home.y);
        h.wait(0.5);
        h.tap(545, 50);  // blue
        // Taken after the wait, because the part's place on the screen changes with the outline's
        // move and scale.
        engine::Vec2 at = onScreen(page, c.spot, c.region);
        h.tap(at.x, at.y);
        const auto& regions = page->regions(c.spot);
        // Looks at all parts of the picture, so a touch that fills the right part and another one
        // besides also fails.
        for (std::size_t r = 0; r < regions.size(); ++r) {
            bool blue = regions[r]->getColor() == engine::Color3B{0, 0, 255};
            EXPECT_EQ(blue, int(r) == c.filled) << c.what << ": part " << r;
        }
    }
}

// Both touches miss the picture and differ mainly in height: y 150 is at or below the limit of 200
// and y 300 is above it. This is what lets a child reach for a colour without losing the picture.
TEST_F(Page, SendHomeOnlyAboveThePaletteRow) {
    open(Czhiwu::createScene());
    enlarge(4);  // the fruit tree, home (470, 430)
    h.tap(990, 150);  // outside, at y 150: stays
    EXPECT_EQ(page->enlargedSpot(), 4);
    EXPECT_FALSE(page->isMoving());
    h.tap(990, 300);  // outside, above y 200: goes home
    // Going home, the spot is given up at the touch while the move still runs, so -1 does not mean
    // that the pictures are at rest. Check isMoving() as well.
    EXPECT_EQ(page->enlargedSpot(), -1);
    EXPECT_TRUE(page->isMoving());
    EXPECT_EQ(page->outline(4)->getLocalZOrder(), 4) << "keeps its place on top until it is home";
    h.wait(0.5);
    EXPECT_FALSE(page->isMoving());
    EXPECT_EQ(page->outline(4)->getPosition(), (engine::Vec2{470, 430}));
    EXPECT_FLOAT_EQ(page->outline(4)->getScaleX(), 0.5f);
    EXPECT_EQ(page->outline(4)->getLocalZOrder(), 2);
    EXPECT_EQ(page->board()->getPosition(), ColouringPage::kBoardRest);
}

// Makes the full round trip for pictures of all three pages, because a home kept in a second place
// could differ from the one the picture opened at.
TEST(HomePlaces, EveryPictureComesBackToWhereItStarted) {
    struct Case { const char* what; engine::Scene* (*make)(); int spot; engine::Vec2 home; };
    const Case cases[] = {
        {"rabbit", &Cdongwu::createScene, 4, {370, 430}},
        {"fruit tree", &Czhiwu::createScene, 4, {470, 430}},
        {"turtle", &Chaiyang::createScene, 4, {470, 430}},
        {"shell", &Chaiyang::createScene, 3, {700, 220}},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        h.start(c.make());
        auto* page = h.layerAs<ColouringPage>();
        EXPECT_EQ(page->outline(c.spot)->getPosition(), c.home) << c.what;
        h.tap(c.home.x, c.home.y);
        h.wait(0.5);
        EXPECT_EQ(page->enlargedSpot(), c.spot) << c.what;
        // To the right of the enlarged picture and above y 200, so this touch sends it home.
        h.tap(1000, 300);
        h.wait(0.5);
        EXPECT_EQ(page->outline(c.spot)->getPosition(), c.home) << c.what;
        EXPECT_EQ(page->enlargedSpot(), -1) << c.what;
    }
}

// With one picture enlarged, a touch above the palette row outside it but in another picture's
// home box sends the enlarged one home and enlarges nothing; that other picture clicks only if
// its spot is tested before the enlarged one (after it, the move has already begun).
TEST(HomeBoxes, ATouchInAnotherHomeBoxClicksOnlyWhenThatSpotComesFirst) {
    struct Case { int enlarged; int other; int clicks; };
    // With spot 2 enlarged, spot 0 is tested first and clicks before the move home begins. With
    // spot 0 enlarged, the move has begun by the time spot 3 is tested, so it stays silent.
    for (Case c : {Case{2, 0, 1}, Case{0, 3, 0}}) {
        testsupport::Harness h;
        h.start(Cdongwu::createScene());
        auto* page = h.layerAs<ColouringPage>();
        engine::Vec2 home = page->outline(c.enlarged)->getPosition();
        h.tap(home.x, home.y);
        h.wait(0.5);
        // A point of the other picture's home box that the enlarged picture does not cover.
        engine::Rect otherBox = page->outline(c.other)->getBoundingBox();
        engine::Rect bigBox = page->outline(c.enlarged)->getBoundingBox();
        // A negative x means that no point is found yet. The outer loop tests it, because the
        // break below leaves only the inner loop.
        engine::Vec2 at{-1, -1};
        // Searches the other home box from its top edge down in steps of 4, left to right. The
        // point must be above y 200, or the touch would not send the enlarged picture home.
        for (float y = otherBox.maxY(); y >= otherBox.minY() && at.x < 0; y -= 4)
            for (float x = otherBox.minX(); x <= otherBox.maxX(); x += 4)
                if (y > 200 && !bigBox.containsPoint({x, y})) {
                    at = {x, y};
                    break;
                }
        ASSERT_GE(at.x, 0) << "no free point in spot " << c.other << "'s home box";
        // The click that enlarged the first picture must not be counted with the touch under test.
        h.clearTrace();
        h.tap(at.x, at.y);
        EXPECT_EQ(h.count("effect", "file", "click.wav"), c.clicks) << c.enlarged << " then " << c.other;
        EXPECT_EQ(page->enlargedSpot(), -1);
        // Waits out the move home, so that an enlarging that starts late would show in the checks
        // below.
        h.wait(0.5);
        EXPECT_EQ(page->enlargedSpot(), -1) << "the other picture is not enlarged";
        EXPECT_FLOAT_EQ(page->outline(c.other)->getScaleX(), 0.5f) << "the other picture stayed at home";
    }
}

TEST_F(Page, ClearWhitensEveryPartAndKeepsChoiceAndEnlargedPicture) {
    open(Cdongwu::createScene());
    enlarge(1);
    choose(4);
    for (int r = 0; r < 3; ++r) {
        engine::Vec2 at = onScreen(page, 1, r);
        h.tap(at.x, at.y);
    }
    h.clearTrace();
    // Press and lift are separate here because the pressed image shows only between them. The
    // click and the clearing belong to the press.
    h.down(955, 50);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(showsImage(page->clearButton(), "unqingkong.png"));
    h.up(955, 50);
    EXPECT_TRUE(showsImage(page->clearButton(), "qingkong.png"));
    // Covers the pictures at home too, not just the enlarged one that was coloured.
    for (int spot = 0; spot < colouring::kSpots; ++spot)
        for (const auto& region : page->regions(spot)) EXPECT_EQ(region->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(page->brush(), 4);
    EXPECT_EQ(page->enlargedSpot(), 1);
}

TEST_F(Page, PaletteClicksOnlyOnThePlantPage) {
    struct Case { const char* name; engine::Scene* (*make)(); int clicks; };
    const Case cases[] = {{"animals", &Cdongwu::createScene, 0},
                          {"plants", &Czhiwu::createScene, 1},
                          {"ocean", &Chaiyang::createScene, 0}};
    // The three pages each run in a harness of their own; the fixture's harness is never started
    // in this test.
    for (const Case& c : cases) {
        testsupport::Harness local;
        local.start(c.make());
        local.clearTrace();
        local.tap(545, 50);
        EXPECT_EQ(local.count("effect", "file", "click.wav"), c.clicks) << c.name;
        // The silent pages must still take the choice, so a missing click does not mean a missed
        // touch.
        EXPECT_EQ(local.layerAs<ColouringPage>()->brush(), 6) << c.name;
    }
}

TEST_F(Page, SaveStoresTheScreenAsShownAndFliesACopyIntoTheButton) {
    open(Cdongwu::createScene());
    enlarge(0);
    choose(2);
    engine::Vec2 face = onScreen(page, 0, 3);
    // A new frame is needed before reading the screen, so that it shows the enlarged picture and
    // the pressed entry.
    h.frames(1);
    // The picture may hold red of its own near the face, so the fill is judged by the gain over
    // this count.
    const int redBefore = redPixelsAround(h.screen(), face);
    h.tap(face.x, face.y);
    h.frames(1);
    const int redOnScreen = redPixelsAround(h.screen(), face);
    EXPECT_GT(redOnScreen, redBefore + 200) << "the tinted face shows red inside its outline";
    h.clearTrace();
    h.down(850, 50);
    EXPECT_EQ(h.count("effect", "file", "zhaoxiang.mp3"), 1);
    EXPECT_EQ(page->savedPicture(), 1);
    // The file holds the number of the next picture, not of the last one: after 1.jpg is stored it
    // reads 2.
    EXPECT_EQ(engine::FileUtils::instance().readWritableFile("count.txt").value_or(""), "2");
    // This first frame after the press is the one to compare with the file: the button looks
    // pressed and the flying copy has not been added. The lift must come later, as it changes the
    // button.
    h.frames(1);
    engine::Image screen = h.screen();  // pressed save button, no copy yet
    h.up(850, 50);
    EXPECT_TRUE(showsImage(page->saveButton(), "baocunanniu.png"));

    engine::Image saved;
    ASSERT_TRUE(engine::platform().images->load(h.dataDir() + "1.jpg", saved));
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 576);
    // Sums the colour channels and skips the fourth byte of each pixel. The mean may differ by
    // less than 4 levels because JPEG does not keep exact values.
    long long difference = 0;
    for (std::size_t i = 0; i < saved.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) difference += std::abs(int(saved.pixels[i + c]) - int(screen.pixels[i + c]));
    EXPECT_LT(double(difference) / (1024.0 * 576 * 3), 4.0) << "the saved picture is the screen as it looked";
    // The mean alone would miss a lost fill: 3600 pixels that are white instead of red add 2 x 255
    // x 3600 = 1836000, only about 1.04 when spread over 1769472 values. So the red is counted
    // separately.
    EXPECT_GT(redPixelsAround(saved, face), redOnScreen / 2) << "the saved picture holds the tinted face";

    std::size_t before = page->getChildren().size();
    // One frame has passed since the press and four more make five. The copy joins the page on the
    // sixth, which is 0.1 s.
    h.frames(4);  // 5 frames since the save
    EXPECT_EQ(page->getChildren().size(), before);
    h.frames(1);  // 0.1 s after the save
    ASSERT_EQ(page->getChildren().size(), before + 1);
    engine::Node* copy = nullptr;
    // The return button shares the z-order of 10, so it has to be ruled out to find the copy.
    for (engine::Node* child : page->getChildren())
        if (child->getLocalZOrder() == 10 && child != page->returnButton()) copy = child;
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getRotation(), -10);
    EXPECT_EQ(copy->getContentSize(), (engine::Size{840, 480}));
    // The pointer is used again after the flight, so the copy must still exist when it has shrunk
    // to nothing on the save button.
    h.wait(2.0);
    EXPECT_EQ(copy->getPosition(), (engine::Vec2{850, 50}));
    EXPECT_FLOAT_EQ(copy->getScaleX(), 0.0f);
}

TEST_F(Page, TwoSavesFiveFramesApartFlyTwoCopies) {
    open(Cdongwu::createScene());
    const std::size_t before = page->getChildren().size();
    h.tap(850, 50);
    // Five frames is one short of the delay, so the second save comes while the first copy is
    // still waiting to appear. Neither save may cancel or replace the other's copy.
    h.frames(5);
    h.tap(850, 50);
    EXPECT_EQ(engine::FileUtils::instance().readWritableFile("count.txt").value_or(""), "3");
    h.wait(0.3);
    std::vector<engine::Node*> copies;
    for (engine::Node* child : page->getChildren())
        if (child->getLocalZOrder() == 10 && child != page->returnButton()) copies.push_back(child);
    ASSERT_EQ(copies.size(), 2u) << "each save flies its own copy";
    EXPECT_EQ(page->getChildren().size(), before + 2);
    // Being a child of the page is not enough; each copy has to make a difference of more than
    // 1000 pixels in the drawn scene.
    const engine::Image both = testsupport::drawScene();
    for (engine::Node* copy : copies)
        EXPECT_GT(testsupport::comparePixels(both, testsupport::drawScene(copy), 8).mismatches, 1000)
            << "copy " << (copy == copies[0] ? "one" : "two") << " does not show";
}

TEST_F(Page, WithTenPicturesSaveOnlyLooksPressedAndMakesNoSound) {
    open(Cdongwu::createScene());
    for (int i = 0; i < 10; ++i) {
        h.tap(850, 50);
        h.frames(7);
    }
    EXPECT_EQ(engine::FileUtils::instance().readWritableFile("count.txt").value_or(""), "11");
    h.clearTrace();
    std::size_t before = page->getChildren().size();
    h.down(850, 50);
    EXPECT_EQ(h.count("effect", "file", "zhaoxiang.mp3"), 0) << "no shutter for a picture that is not kept";
    EXPECT_TRUE(showsImage(page->saveButton(), "unbaocunanniu.png"));
    h.up(850, 50);
    h.frames(10);
    EXPECT_FALSE(engine::FileUtils::instance().writableFileExists("11.jpg"));
    EXPECT_EQ(engine::FileUtils::instance().readWritableFile("count.txt").value_or(""), "11");
    // No copy flies; the full-gallery hint is the one child more, and it goes.
    EXPECT_EQ(page->getChildren().size(), before + 1);
    h.wait(2.0);
    EXPECT_EQ(page->getChildren().size(), before);
}

TEST_F(Page, ReturnClicksAndBackIsSilentBothLeadToTheCategories) {
    struct Case { const char* what; bool useKey; int clicks; };
    for (Case c : {Case{"return", false, 1}, Case{"back", true, 0}}) {
        testsupport::Harness local;
        local.start(Chaiyang::createScene());
        local.clearTrace();
        if (c.useKey) local.back();
        else local.tap(960, 525);
        // The change of scene takes effect on the next frame, so the name can be read only after
        // it.
        local.frames(1);
        EXPECT_EQ(local.sceneName(), "Ctianse") << c.what;
        EXPECT_EQ(local.count("effect", "file", "click.wav"), c.clicks) << c.what;
    }
}

TEST_F(Page, OtherKeysDoNothing) {
    open(Czhiwu::createScene());
    h.key(7);
    // Gives a change of scene the one frame it would need to show.
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Czhiwu");
}

// A page of one picture with overlapping parts: two 40 x 40 soft dots (solid out to about 16
// pixels from their centres, clear in their corners) whose centres are 10 pixels apart.
const colouring::PictureSpec kTwoDotPictures[colouring::kSpots] = {
    {"zhi.png", {512, 340}, {{"xiangpidian.png", 100, 100}, {"xiangpidian.png", 110, 100}}},
    {"zhi.png", {-2000, 0}, {}},
    {"zhi.png", {-2000, 0}, {}},
    {"zhi.png", {-2000, 0}, {}},
    {"zhi.png", {-2000, 0}, {}},
};
const colouring::PageContent kTwoDots = {"dongwubg.jpg", kTwoDotPictures, false};

class TwoDotPage : public ColouringPage {
public:
    // Brings the content along in the same way as OverlappingHomesPage.
    TwoDotPage() : ColouringPage(kTwoDots) {}
};

// Where a dot shows, the topmost dot drawn there is filled. Where neither shows (18 pixels below
// both centres, in their clear corners, as on an outline's ink or in a gap), the rectangles decide:
// the nearest centre wins and a tie goes to the later part.
TEST(RegionHitTest, WhatIsDrawnDecidesFirstThenTheNearestCentreWithTiesToTheLaterPart) {
    // x and y are in the outline's own pixels and `filled` is -1 for no part. At (103, 82) the
    // centres are about 18.2 and 19.3 away, so part 0 wins; at (105, 82) both are about 18.7 away
    // and the tie goes to part 1. The second rectangle spans x 90 to 130, with the edge counted
    // in.
    struct Case { float x, y; int filled; const char* why; };
    const Case cases[] = {
        {103, 100, 1, "both dots show: the later one lies on top, though the first centre is nearer"},
        {86, 100, 0, "only the first dot reaches"},
        {103, 82, 0, "neither shows: nearer the first centre"},
        {105, 82, 1, "neither shows, exactly between: the later part"},
        {108, 82, 1, "neither shows: nearer the second centre"},
        {82, 82, 0, "only the first rectangle reaches, in its clear corner"},
        {130, 82, 1, "on the second rectangle's right edge"},
        {131, 82, -1, "outside both"},
    };
    for (const Case& c : cases) {
        testsupport::Harness h;
        h.start(kit::createScene<TwoDotPage>("TwoDotPage", 1));
        auto* page = h.layerAs<ColouringPage>();
        ASSERT_NE(page, nullptr);
        // The picture's home is already the place of enlarged pictures, so here the move changes
        // only the scale.
        h.tap(512, 340);  // enlarge the only picture
        h.wait(0.5);
        h.tap(185, 48);   // red
        engine::Vec2 at = page->outline(0)->convertToWorldSpace({c.x, c.y});
        h.tap(at.x, at.y);
        // When `filled` is -1 it equals neither index, so both dots must have stayed free of red.
        for (int r = 0; r < 2; ++r) {
            bool red = page->regions(0)[r]->getColor() == engine::Color3B{255, 0, 0};
            EXPECT_EQ(red, r == c.filled) << c.why << ": part " << r;
        }
    }
}

}  // namespace
