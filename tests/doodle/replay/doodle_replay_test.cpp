// The doodle played through the binary from the title: a new background, strokes in two colours
// and two sizes, two saves, then the gallery with the two pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/trace_log.h"

namespace {

// Pixels near a colour in a box given in design points (y up) of a 1024 x 576 screenshot.
int pixelsNear(const engine::Image& image, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.at(x, 575 - y);
            if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 40) ++n;
        }
    return n;
}

// Mean difference between two images over a box in design points.
double difference(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
    long long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, 575 - y)[c] - b.at(x, 575 - y)[c]);
    return double(sum) / ((x1 - x0) * (y1 - y0) * 3);
}

TEST(DoodleReplay, StrokesInTwoColoursAndSizesSavedTwiceShowInTheGallery) {
    devkit::TempDir dir;
    const std::string script =
        "frames 2\n"
        "tap 500 258\nwait 1\n"            // play
        "tap 212 288\nwait 0.7\n"          // the doodle, after its flash
        "tap 850 50\n"                     // open the background chooser
        "tap 643 46\n"                     // the night sky (background 3)
        "tap 850 50\n"                     // close the chooser
        "drag 100 200 800 200 40\n"        // black, middle size
        "tap 185 48\n"                     // red
        "drag 958 338 958 258 8\n"         // the knob down: a thicker brush from the next touch
        "drag 100 450 800 450 40\n"        // red, thick
        "frames 2\n"
        "screenshot " + dir.file("strokes.png") + "\n"
        "tap 955 50\nframes 10\n"          // save
        "tap 955 50\nwait 2.2\n"           // save again; the copy has flown
        "tap 960 525\nwait 1\n"            // return to the mode selection
        "tap 812 288\nwait 0.7\n"          // the gallery
        "screenshot " + dir.file("gallery.png") + "\n";
    const auto run = e2e::runGame({"--headless", "--script", dir.write("doodle.replay", script), "--trace",
                                   dir.file("trace.jsonl"), "--data-dir", dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    e2e::TraceLog trace;
    ASSERT_TRUE(trace.load(dir.file("trace.jsonl")));

    std::vector<std::string> scenes;
    for (const auto& event : trace.events())
        if (event["ev"] == "scene") scenes.push_back(event["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"HelloWorld", "Cselect", "Ctuya", "Cselect", "Cbaocun"}));
    EXPECT_EQ(trace.count({{"ev", "effect"}, {"file", "zhaoxiang.mp3"}}), 2);
    EXPECT_EQ(trace.count({{"ev", "file"}, {"op", "write"}, {"name", "1.jpg"}, {"ok", true}}), 1);
    EXPECT_EQ(trace.count({{"ev", "file"}, {"op", "write"}, {"name", "2.jpg"}, {"ok", true}}), 1);
    // Created holding 1 when the doodle opens, rewritten by the choice.
    EXPECT_EQ(trace.count({{"ev", "file"}, {"op", "write"}, {"name", "score.txt"}, {"ok", true}}), 2);

    std::ifstream score(dir.file("data") + "/score.txt");
    std::string chosen;
    score >> chosen;
    EXPECT_EQ(chosen, "3");

    engine::Image strokes;
    ASSERT_TRUE(e2e::loadImage(dir.file("strokes.png"), strokes));
    // The black stroke along y 200 and the thicker red one along y 450.
    const int black = pixelsNear(strokes, 100, 180, 800, 220, 0, 0, 0);
    const int red = pixelsNear(strokes, 100, 420, 800, 480, 255, 0, 0);
    EXPECT_GT(black, 700 * 12);
    EXPECT_GT(red, 700 * 24);
    EXPECT_GT(red, black * 3 / 2) << "the red stroke is the thicker one";

    // Two framed thumbnails at the start of the row, nothing where a third would be.
    engine::Image gallery, background;
    ASSERT_TRUE(e2e::loadImage(dir.file("gallery.png"), gallery));
    ASSERT_TRUE(e2e::loadImage(e2e::builtAssets() + "/zh/baocunbg.jpg", background));
    EXPECT_GT(difference(gallery, background, 100, 238, 200, 338), 20.0);
    EXPECT_GT(difference(gallery, background, 350, 238, 450, 338), 20.0);
    EXPECT_LT(difference(gallery, background, 600, 238, 700, 338), 3.0);
}

}  // namespace
