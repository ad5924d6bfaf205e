// Each colouring page played through the game binary from the title: enlarge a picture, choose
// two colours, fill three parts, save, send the picture home, return. The trace must show the
// scenes, the clicks and the shutter; a screenshot must show the colours.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devkit/temp_dir.h"
#include "tests/assets/pictures_table.h"
#include "tests/e2e/game_binary.h"
#include "tests/e2e/trace_log.h"

namespace {

struct Point {
    float x, y;
};

// One picture of the art's own table: its outline and its region centres (outline pixels, y up).
struct Picture {
    std::string outline;
    std::vector<Point> regions;
};

Picture pictureFromTable(const std::string& page, int spot) {
    Picture picture;
    for (const picturecheck::PictureEntry& entry : picturecheck::PictureTable::game()) {
        if (entry.page != page || entry.spot != spot + 1) continue;
        picture.outline = entry.outline;
        for (const picturecheck::RegionEntry& region : entry.regions)
            picture.regions.push_back({float(region.x), float(region.y)});
    }
    return picture;
}

// Counts pixels within `radius` of a colour inside a box of the screenshot (design = screen size here).
int pixelsNear(const engine::Image& image, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const std::uint8_t* p = image.at(x, y);
            if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 30) ++n;
        }
    return n;
}

struct PageCase {
    const char* page;
    Point card;
    Point home;
    int spot;
    bool paletteClicks;
};

class ColouringReplay : public ::testing::TestWithParam<PageCase> {};

TEST_P(ColouringReplay, ColourSaveSendHomeAndReturn) {
    const PageCase& c = GetParam();
    Picture picture = pictureFromTable(c.page, c.spot);
    ASSERT_GE(picture.regions.size(), 3u) << c.page;
    engine::Image outline;
    ASSERT_TRUE(e2e::loadImage(e2e::builtAssets() + "/" + picture.outline, outline)) << picture.outline;

    // An enlarged picture stands at scale 1 centred on (512, 340).
    auto onScreen = [&](const Point& p) {
        return Point{512 - outline.width / 2.0f + p.x, 340 - outline.height / 2.0f + p.y};
    };
    devkit::TempDir dir;
    std::ostringstream script;
    script << "frames 2\ntap 500 258\nwait 0.7\ntap 512 288\nwait 0.7\n"
           << "tap " << c.card.x << " " << c.card.y << "\nframes 2\n"
           << "tap " << c.home.x << " " << c.home.y << "\nwait 0.6\n"
           << "screenshot " << dir.file("before.png") << "\n"
           << "tap 185 48\n";  // red
    for (int i = 0; i < 2; ++i) {
        Point at = onScreen(picture.regions[i]);
        script << "tap " << at.x << " " << at.y << "\n";
    }
    Point last = onScreen(picture.regions[2]);
    script << "tap 545 50\n"  // blue
           << "tap " << last.x << " " << last.y << "\nframes 2\n"
           << "screenshot " << dir.file("coloured.png") << "\n"
           << "tap 850 50\nwait 0.2\n"
           << "tap 1000 300\nwait 0.6\n"  // above the palette row, outside the picture: home
           << "tap 960 525\nframes 2\n";
    std::string scriptPath = dir.write("page.replay", script.str());

    devkit::RunResult run = e2e::runGame({"--headless", "--script", scriptPath, "--data-dir", dir.file("data"),
                                          "--trace", dir.file("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    e2e::TraceLog trace;
    ASSERT_TRUE(trace.load(dir.file("trace.jsonl")));

    std::vector<std::string> scenes;
    for (const auto& event : trace.events())
        if (event["ev"] == "scene") scenes.push_back(event["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"HelloWorld", "Cselect", "Ctianse", c.page, "Ctianse"}));
    EXPECT_EQ(trace.count({{"ev", "effect"}, {"file", "zhaoxiang.mp3"}}), 1);
    EXPECT_EQ(trace.count({{"ev", "file"}, {"op", "write"}, {"name", "1.jpg"}, {"ok", true}}), 1);
    // play, colouring, card, the picture, three fills, return (+ two palette clicks on the plant
    // page); a fill that also lies in another picture's home box clicks once more for that one.
    const int clicks = 1 + 1 + 1 + 1 + 3 + 1 + (c.paletteClicks ? 2 : 0);
    EXPECT_GE(trace.count({{"ev", "effect"}, {"file", "click.wav"}}), clicks);
    EXPECT_LE(trace.count({{"ev", "effect"}, {"file", "click.wav"}}), clicks + 3 * 4);

    engine::Image before, coloured;
    ASSERT_TRUE(e2e::loadImage(dir.file("before.png"), before));
    ASSERT_TRUE(e2e::loadImage(dir.file("coloured.png"), coloured));
    // The board area, in screen rows from the top.
    const int x0 = 512 - outline.width / 2, x1 = 512 + outline.width / 2;
    const int y0 = 576 - (340 + outline.height / 2), y1 = 576 - (340 - outline.height / 2);
    EXPECT_GT(pixelsNear(coloured, x0, y0, x1, y1, 255, 0, 0), pixelsNear(before, x0, y0, x1, y1, 255, 0, 0) + 100);
    EXPECT_GT(pixelsNear(coloured, x0, y0, x1, y1, 0, 0, 255), pixelsNear(before, x0, y0, x1, y1, 0, 0, 255) + 100);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPage, ColouringReplay,
    ::testing::Values(PageCase{"Cdongwu", {212, 288}, {130, 400}, 0, false},
                      PageCase{"Czhiwu", {812, 288}, {670, 400}, 2, true},
                      PageCase{"Chaiyang", {512, 288}, {700, 220}, 3, false}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.page); });

}  // namespace
