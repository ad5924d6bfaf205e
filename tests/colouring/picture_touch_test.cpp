// Every part of all fifteen pictures, enlarged on the board through the director, as a child
// touches them: points spread over what shows of a part (a few points inside its edges, off the
// outline's ink, not hidden by a later part) fill that part and no other. On the ink, where no
// part shows, the rectangles and the nearest centre decide, ties to the later part.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colouring/chaiyang.h"
#include "colouring/cdongwu.h"
#include "colouring/colouring_page.h"
#include "colouring/czhiwu.h"
#include "tests/assets/pictures_check.h"
#include "tests/assets/pictures_table.h"
#include "tests/support/harness.h"

namespace {

using colouring::ColouringPage;
using picturecheck::Composite;
using picturecheck::PictureCheck;
using picturecheck::PictureEntry;
using picturecheck::PictureImages;
using picturecheck::PicturePoint;

// How far inside what shows of a part its touch points lie, in pixels.
constexpr double kInset = 4;
// Points of the ink touched per picture, spread along its lines.
constexpr std::size_t kInkTouches = 24;
constexpr engine::Color3B kRed{255, 0, 0};

engine::Scene* openPage(const std::string& page) {
    if (page == "Cdongwu") return Cdongwu::createScene();
    if (page == "Czhiwu") return Czhiwu::createScene();
    if (page == "Chaiyang") return Chaiyang::createScene();
    ADD_FAILURE() << "no page " << page;
    return nullptr;
}

class PictureTouch : public testing::TestWithParam<PictureEntry> {
protected:
    testsupport::Harness h;
    ColouringPage* page = nullptr;
    int spot = 0;

    // The page open, the picture on the board, red chosen.
    void SetUp() override {
        const PictureEntry& entry = GetParam();
        h.start(openPage(entry.page));
        page = h.layerAs<ColouringPage>();
        ASSERT_NE(page, nullptr);
        spot = entry.spot - 1;
        const engine::Vec2 home = page->outline(spot)->getPosition();
        h.tap(home.x, home.y);
        h.wait(0.5);
        ASSERT_EQ(page->enlargedSpot(), spot);
        ASSERT_FALSE(page->isMoving());
        const engine::Vec2 red = page->paletteEntry(2)->getPosition();
        h.tap(red.x, red.y);
    }

    // Touches a point of the picture (outline pixels, y up); returns the parts it filled.
    std::vector<int> touch(const PicturePoint& p) {
        const engine::Vec2 at = page->outline(spot)->convertToWorldSpace({float(p.x), float(p.y)});
        h.tap(at.x, at.y);
        std::vector<int> filled;
        const auto& regions = page->regions(spot);
        for (std::size_t r = 0; r < regions.size(); ++r)
            if (regions[r]->getColor() == kRed) filled.push_back(int(r));
        h.tap(955, 50);  // clear, for the next touch
        return filled;
    }

    PictureImages images() {
        PictureImages loaded;
        std::string error;
        EXPECT_TRUE(PictureCheck::load(GetParam(), testsupport::Harness::assetDir(), loaded, error)) << error;
        return loaded;
    }
};

std::string where(const PicturePoint& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

TEST_P(PictureTouch, EveryPartFillsWhereverItShowsAndOnlyItself) {
    const PictureImages loaded = images();
    ASSERT_EQ(loaded.regions.size(), page->regions(spot).size());
    const Composite composite(loaded);
    for (std::size_t r = 0; r < loaded.regions.size(); ++r) {
        const std::vector<PicturePoint> points = composite.touchPoints(int(r), kInset);
        EXPECT_GE(points.size(), 3u) << loaded.regions[r].image << " shows too little to touch";
        for (const PicturePoint& p : points)
            EXPECT_EQ(touch(p), std::vector<int>{int(r)}) << loaded.regions[r].image << " touched at " << where(p);
    }
}

TEST_P(PictureTouch, OnTheInkTheNearestCentreDecides) {
    const PictureImages loaded = images();
    const std::vector<PicturePoint> ink = Composite(loaded).inkPoints();
    ASSERT_GE(ink.size(), kInkTouches);
    for (std::size_t i = 0; i < kInkTouches; ++i) {
        const PicturePoint& p = ink[i * ink.size() / kInkTouches];
        const int expected = PictureCheck::regionByRectangles(loaded, p.x, p.y);
        EXPECT_EQ(touch(p), expected < 0 ? std::vector<int>{} : std::vector<int>{expected}) << "ink at " << where(p);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureTouch, testing::ValuesIn(picturecheck::PictureTable::game()),
                         [](const testing::TestParamInfo<PictureEntry>& info) { return info.param.name; });

}  // namespace
