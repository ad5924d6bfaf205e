// The review sheets' tool (devkit/): where it touches a picture, the game fills the part it
// means to, on every picture; and the tool itself, run as scripts/review runs it but on one
// colouring page only, writes both sheets at their sizes, or refuses a page that is not there.

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colouring/cdongwu.h"
#include "colouring/chaiyang.h"
#include "colouring/colouring_page.h"
#include "colouring/czhiwu.h"
#include "colouring/picture_tables.h"
#include "devkit/review/colouring_review.h"
#include "devkit/review/part_touches.h"
#include "devkit/run_result.h"
#include "devkit/temp_dir.h"
#include "devkit/review/words_review.h"
#include "tests/e2e/game_binary.h"
#include "tests/support/harness.h"

namespace {

using colouring::ColouringPage;
constexpr engine::Color3B kRed{255, 0, 0};

struct PageCase {
    const char* name;
    engine::Scene* (*open)();
    const colouring::PictureSpec* pictures;
};
const PageCase kPageCases[] = {
    {"Cdongwu", Cdongwu::createScene, colouring::kCdongwuPictures},
    {"Czhiwu", Czhiwu::createScene, colouring::kCzhiwuPictures},
    {"Chaiyang", Chaiyang::createScene, colouring::kChaiyangPictures},
};

// Each picture on the board with red chosen: a touch at the point the tool picks for a part fills
// that part and no other, and no part is left that no touch can fill.
TEST(PartTouches, FillEachPartOfEveryPictureAndNothingElse) {
    for (const PageCase& c : kPageCases) {
        for (int spot = 0; spot < colouring::kSpots; ++spot) {
            const colouring::PictureSpec& picture = c.pictures[spot];
            SCOPED_TRACE(std::string(c.name) + " " + picture.outline);
            devkit::PartTouches::Result touches;
            std::string error;
            ASSERT_TRUE(devkit::PartTouches::find(testsupport::Harness::assetDir(), picture, touches, error)) << error;
            ASSERT_EQ(touches.points.size(), picture.regions.size());

            testsupport::Harness h;
            h.start(c.open());
            auto* page = h.layerAs<ColouringPage>();
            ASSERT_NE(page, nullptr);
            h.tap(picture.home.x, picture.home.y);
            h.wait(0.5);
            ASSERT_EQ(page->enlargedSpot(), spot);
            const engine::Size outline = page->outline(spot)->getContentSize();
            EXPECT_EQ(touches.outline, outline);
            const engine::Vec2 red = page->paletteEntry(2)->getPosition();
            for (std::size_t k = 0; k < touches.points.size(); ++k) {
                EXPECT_FALSE(touches.hidden[k]) << picture.regions[k].image << " shows nowhere";
                h.tap(red.x, red.y);
                const engine::Vec2 at = page->outline(spot)->convertToWorldSpace(touches.points[k]);
                h.tap(at.x, at.y);
                const auto& regions = page->regions(spot);
                for (std::size_t r = 0; r < regions.size(); ++r)
                    EXPECT_EQ(regions[r]->getColor() == kRed, r == k)
                        << picture.regions[k].image << " touched at (" << touches.points[k].x << ", "
                        << touches.points[k].y << "); " << picture.regions[r].image;
                h.tap(kit::kPageClear.x, kit::kPageClear.y);
            }
        }
    }
}

devkit::RunResult runTool(const std::vector<std::string>& args) {
    devkit::ChildProcess::Setup setup;
    setup.args = {CRAYONBOX_REVIEW_SHEETS, "--game", e2e::gameBinary(), "--assets", e2e::builtAssets()};
    setup.args.insert(setup.args.end(), args.begin(), args.end());
    return devkit::runToEnd(setup, 240);
}

TEST(ReviewSheets, OnePageAndTheScreensWithWordsAreDrawnAtTheirSizes) {
    devkit::TempDir out;
    const devkit::RunResult run = runTool({"--out", out.path(), "--page", "Czhiwu"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Every picture of the page says what it shows: every colour it was filled with is there.
    for (const char* name : {"cabbage", "radish", "pumpkin", "pine tree", "fruit tree"}) {
        const std::regex line(std::string(name) + R"(, (\d+) parts \(Czhiwu\): (\d+) of (\d+) colours show\n)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.out, m, line)) << name << " in: " << run.out;
        EXPECT_EQ(m[2], m[3]) << m[0];
    }

    // One page: a column of five pairs of boards (the board's 440 by 420 points at 1920x1080),
    // empty and filled. The words: eight screens in rows, in two languages side by side.
    struct Sheet {
        const char* file;
        int cellWidth, cellHeight, columns, rows;
    };
    // Captions, gaps and margins take at most this much beside or below a cell.
    constexpr int kRoom = 100;
    const double board = 1920.0 / 1024 * devkit::ColouringReview::kCellScale;
    const Sheet sheets[] = {
        {"colouring_pictures.png", int(440 * board), int(420 * board), 2, 5},
        {"screens_with_words.png", int(1024 * devkit::WordsReview::kCellScale),
         int(576 * devkit::WordsReview::kCellScale), 2, 8},
    };
    for (const Sheet& sheet : sheets) {
        engine::Image image;
        ASSERT_TRUE(e2e::loadImage(out.file(sheet.file), image)) << sheet.file;
        EXPECT_GE(image.width, sheet.columns * sheet.cellWidth) << sheet.file;
        EXPECT_LE(image.width, sheet.columns * (sheet.cellWidth + kRoom)) << sheet.file;
        EXPECT_GE(image.height, sheet.rows * sheet.cellHeight) << sheet.file;
        EXPECT_LE(image.height, sheet.rows * (sheet.cellHeight + kRoom)) << sheet.file;
    }
}

TEST(ReviewSheets, APageThatIsNotThereIsRefusedAndNothingIsWritten) {
    devkit::TempDir out;
    const devkit::RunResult run = runTool({"--out", out.path(), "--page", "Cnowhere", "--sheet", "colouring"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no colouring page is called Cnowhere"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out.file("colouring_pictures.png")));
}

}  // namespace
