// The colouring pictures as built: every outline with its regions in place leaves no gap, spills
// nothing outside the picture, and lets a child colour every part by touching it.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "pictures_check.h"
#include "pictures_table.h"

using picturecheck::CheckReport;
using picturecheck::PictureCheck;
using picturecheck::PictureEntry;
using picturecheck::PictureImages;
using picturecheck::PictureTable;
using picturecheck::RgbaImage;

namespace {

// A fingertip on a small screen covers about this many design points.
constexpr int kFingertipPixels = 150;
// A part at least this wide (the widest disc that fits between its lines) can be aimed at.
constexpr int kAcrossPixels = 20;
// At least this share of a part, touched, must colour that part and not a neighbour (the rest
// is the soft edge along its lines).
constexpr double kTouchShare = 0.9;

std::string describe(const PictureImages& images, const CheckReport& report) {
    std::ostringstream text;
    text << images.name << ": " << report.gaps << " gap pixels";
    if (report.gaps) text << " (first at " << report.firstGapX << "," << report.firstGapY << ")";
    text << ", " << report.spills << " spilled pixels";
    if (report.spills) {
        text << " (first at " << report.firstSpillX << "," << report.firstSpillY << " from "
             << report.firstSpillRegion << ")";
    }
    return text.str();
}

PictureImages loadOrFail(const PictureEntry& entry) {
    PictureImages images;
    std::string error;
    EXPECT_TRUE(PictureCheck::load(entry, CRAYONBOX_ASSET_DIR, images, error)) << error;
    return images;
}

}  // namespace

TEST(PictureTable, ListsFivePicturesOnEachOfThreePagesWithDistinctImages) {
    const std::vector<PictureEntry>& pictures = PictureTable::game();
    ASSERT_EQ(pictures.size(), 15u);
    std::set<std::string> pages;
    std::set<std::string> images;
    size_t regions = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        pages.insert(pictures[i].page);
        EXPECT_EQ(pictures[i].spot, static_cast<int>(i % 5) + 1) << pictures[i].name;
        EXPECT_TRUE(images.insert(pictures[i].outline).second) << pictures[i].outline;
        for (const auto& r : pictures[i].regions) {
            EXPECT_TRUE(images.insert(r.image).second) << r.image << " is listed twice";
        }
        regions += pictures[i].regions.size();
    }
    EXPECT_EQ(pages.size(), 3u);
    EXPECT_EQ(regions, 91u);
}

TEST(PictureTable, ReportsTheLineItCannotRead) {
    const std::string path = testing::TempDir() + "pictures_bad_table.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("page Cdongwu\npicture cow niukuang.png 130 400\nregion niulian.png 143\n", f);
    std::fclose(f);
    std::string error;
    EXPECT_TRUE(PictureTable::read(path, error).empty());
    EXPECT_NE(error.find(":3:"), std::string::npos) << error;
    std::remove(path.c_str());
}

TEST(PictureHitTest, PicksWhatIsDrawnThenTheNearestCentreAndTheLaterRegionOnATie) {
    PictureImages images;
    images.outline.width = images.outline.height = 100;
    // Two 20 x 20 regions, clear but for a solid left half.
    RgbaImage box;
    box.width = box.height = 20;
    box.rgba.assign(20 * 20 * 4, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) box.pixel(x, y)[3] = 255;
    images.regions = {{"a.png", 40, 50, box}, {"b.png", 50, 50, box}};
    struct Case {
        double x, y;
        int expected, byRectangles;
    } cases[] = {
        {41, 50, 1, 0},      // nearer a's centre, on b's solid half: b is drawn there
        {31, 50, 0, 0},      // a's solid half, outside b
        {49, 50, 1, 1},      // nearer b
        {45, 50, 1, 1},      // b's solid half; equally near: the later region
        {55, 50, 1, 1},      // clear in both, only b's rectangle: the rectangle decides
        {30, 60, 0, 0},      // on a's corner, outside b: edges count
        {29.5, 50, -1, -1},  // left of every rectangle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureCheck::regionAt(images, c.x, c.y), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(PictureCheck::regionByRectangles(images, c.x, c.y), c.byRectangles) << c.x << "," << c.y;
    }
    // Where neither shows, the nearest centre decides and a tie goes to the later region.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) images.regions[0].pixels.pixel(x, y)[3] = images.regions[1].pixels.pixel(x, y)[3] = 0;
    EXPECT_EQ(PictureCheck::regionAt(images, 44, 50), 0);
    EXPECT_EQ(PictureCheck::regionAt(images, 45, 50), 1);
}

class PictureTest : public testing::TestWithParam<PictureEntry> {};

TEST_P(PictureTest, OutlineFitsTheBoardAndItsHomeOnTheScreen) {
    const PictureEntry& entry = GetParam();
    RgbaImage outline;
    std::string error;
    ASSERT_TRUE(PictureCheck::loadPng(std::string(CRAYONBOX_ASSET_DIR) + "/" + entry.outline, outline, error))
        << error;
    EXPECT_LE(outline.width, 420);
    EXPECT_LE(outline.height, 420);
    // At home it stands at half size and must stay on the screen.
    EXPECT_GE(entry.homeX - outline.width / 4, 0);
    EXPECT_LE(entry.homeX + outline.width / 4, 1024);
    EXPECT_LE(entry.homeY + outline.height / 4, 576);
    EXPECT_GE(entry.homeY - outline.height / 4, 100) << "reaches down into the palette";
}

// Enlarged, a picture stands at scale 1 on the picture board, both centred on the same point: every
// line of it must lie on the board's white drawing area, clear of the frame round it.
TEST_P(PictureTest, EnlargedItStaysInsideTheBoardsFrame) {
    const PictureEntry& entry = GetParam();
    RgbaImage outline, board;
    std::string error;
    ASSERT_TRUE(PictureCheck::loadPng(std::string(CRAYONBOX_ASSET_DIR) + "/" + entry.outline, outline, error))
        << error;
    ASSERT_TRUE(PictureCheck::loadPng(std::string(CRAYONBOX_ASSET_DIR) + "/dongwujuang.png", board, error)) << error;
    const int left = (board.width - outline.width) / 2;
    const int top = (board.height - outline.height) / 2;
    int offBoard = 0, onFrame = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < outline.height; ++y) {
        for (int x = 0; x < outline.width; ++x) {
            if (outline.alpha(x, y) < PictureCheck::kOpaque) continue;
            const int bx = x + left, by = y + top;
            bool fault = false;
            if (bx < 0 || by < 0 || bx >= board.width || by >= board.height) {
                ++offBoard;
                fault = true;
            } else {
                const std::uint8_t* px = board.pixel(bx, by);
                if (px[3] < 255 || px[0] < 240 || px[1] < 240 || px[2] < 240) {
                    ++onFrame;
                    fault = true;
                }
            }
            if (fault && firstX < 0) {
                firstX = x;
                firstY = outline.height - 1 - y;
            }
        }
    }
    EXPECT_EQ(offBoard, 0) << "line pixels beyond the board, first at " << firstX << "," << firstY;
    EXPECT_EQ(onFrame, 0) << "line pixels over the board's frame, first at " << firstX << "," << firstY;
}

// At home every picture stands at half size; a touch in two home boxes would open only the
// earlier picture, so a child touching the other one there would open the wrong picture.
TEST(PictureTable, HomeBoxesOnAPageLeaveRoomBetweenThem) {
    struct Box {
        std::string name;
        double x0, y0, x1, y1;
    };
    const std::vector<PictureEntry>& table = PictureTable::game();
    std::vector<Box> boxes;
    for (const PictureEntry& entry : table) {
        RgbaImage outline;
        std::string error;
        ASSERT_TRUE(PictureCheck::loadPng(std::string(CRAYONBOX_ASSET_DIR) + "/" + entry.outline, outline, error))
            << error;
        boxes.push_back({entry.page + " " + entry.name, entry.homeX - outline.width / 4.0,
                         entry.homeY - outline.height / 4.0, entry.homeX + outline.width / 4.0,
                         entry.homeY + outline.height / 4.0});
    }
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            if (table[a].page != table[b].page) continue;
            // Edges count as inside, so boxes that only touch still share a line of points.
            const double apartX = std::max(boxes[a].x0, boxes[b].x0) - std::min(boxes[a].x1, boxes[b].x1);
            const double apartY = std::max(boxes[a].y0, boxes[b].y0) - std::min(boxes[a].y1, boxes[b].y1);
            EXPECT_TRUE(apartX >= 1 || apartY >= 1)
                << boxes[a].name << " and " << boxes[b].name << " home boxes: " << -apartX << " x " << -apartY
                << " points in common";
        }
}

TEST_P(PictureTest, RegionImagesAreWhiteShapesWithRoomAroundThem) {
    const PictureImages images = loadOrFail(GetParam());
    for (const auto& r : images.regions) {
        SCOPED_TRACE(r.image);
        const RgbaImage& p = r.pixels;
        // Even sizes put a region centred on a whole-pixel position onto whole pixels.
        EXPECT_EQ(p.width % 2, 0);
        EXPECT_EQ(p.height % 2, 0);
        int opaque = 0, tinted = 0, onEdge = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t* px = p.pixel(x, y);
                if (px[3] > 0 && (x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1)) ++onEdge;
                if (px[3] < PictureCheck::kOpaque) continue;
                ++opaque;
                if (px[0] < 245 || px[1] < 245 || px[2] < 245) ++tinted;
            }
        }
        EXPECT_GT(opaque, 0) << "empty";
        EXPECT_EQ(tinted, 0) << "a tint shows its colour only on white";
        EXPECT_EQ(onEdge, 0) << "the shape is cut off by its image's edge";
    }
}

TEST_P(PictureTest, OutlineOverItsRegionsLeavesNoGapAndSpillsNothing) {
    const PictureImages images = loadOrFail(GetParam());
    const CheckReport report = PictureCheck::check(images);
    EXPECT_EQ(report.gaps, 0) << describe(images, report);
    EXPECT_EQ(report.spills, 0) << describe(images, report);
}

TEST_P(PictureTest, EveryPartIsColouredByATouchOnIt) {
    const PictureImages images = loadOrFail(GetParam());
    const CheckReport report = PictureCheck::check(images);
    for (size_t i = 0; i < images.regions.size(); ++i) {
        SCOPED_TRACE(images.regions[i].image);
        EXPECT_GE(report.showing[i], kFingertipPixels) << "too small to touch";
        EXPECT_GE(report.across[i], kAcrossPixels) << "too narrow for a finger";
        EXPECT_GE(report.touchShare[i], kTouchShare) << "a touch on it mostly colours a neighbour";
        EXPECT_EQ(report.deepMisses[i], 0) << "a touch deep inside it colours another part, first at "
                                           << report.firstDeepMissX << "," << report.firstDeepMissY;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureTest, testing::ValuesIn(PictureTable::game()),
                         [](const testing::TestParamInfo<PictureEntry>& info) { return info.param.name; });

// The check itself: the real cow, broken on purpose in memory, must be reported.
TEST(PictureCheckFixture, ReportsABrokenPicture) {
    ASSERT_FALSE(PictureTable::game().empty());
    const PictureImages cow = loadOrFail(PictureTable::game().front());
    ASSERT_FALSE(cow.regions.empty());
    const CheckReport clean = PictureCheck::check(cow);
    ASSERT_EQ(clean.gaps, 0);
    ASSERT_EQ(clean.spills, 0);

    auto regionIndex = [&](const std::string& image) {
        for (size_t i = 0; i < cow.regions.size(); ++i) {
            if (cow.regions[i].image == image) return i;
        }
        ADD_FAILURE() << image;
        return size_t{0};
    };
    struct Case {
        const char* what;
        std::function<void(PictureImages&)> breakIt;
        bool gaps;
        bool spills;
    } cases[] = {
        {"face moved 20 px right",
         [&](PictureImages& p) { p.regions[regionIndex("niulian.png")].x += 20; }, true, true},
        {"ear moved 20 px down",
         [&](PictureImages& p) { p.regions[regionIndex("niuzuoer.png")].y -= 20; }, true, true},
        {"legs left out",
         [&](PictureImages& p) {
             for (size_t i = 3; i < p.regions[regionIndex("niutui.png")].pixels.rgba.size(); i += 4) {
                 p.regions[regionIndex("niutui.png")].pixels.rgba[i] = 0;
             }
         },
         true, false},
        {"outer line cut through",
         [&](PictureImages& p) {
             const int mid = p.outline.width / 2;
             for (int y = 0; y < p.outline.height; ++y) {
                 for (int x = mid - 6; x < mid + 6; ++x) p.outline.pixel(x, y)[3] = 0;
             }
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureImages broken = cow;
        c.breakIt(broken);
        const CheckReport report = PictureCheck::check(broken);
        EXPECT_EQ(report.gaps > 0, c.gaps) << describe(broken, report);
        EXPECT_EQ(report.spills > 0, c.spills) << describe(broken, report);
    }
}
