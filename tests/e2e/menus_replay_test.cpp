// The menus played through the binary: title -> mode selection -> title and title -> help -> title,
// with every scene and every click sound in the trace, and the second help page on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/trace_log.h"

namespace {

// Scene names and clicks in the order they happened: "click" or the scene's name.
std::vector<std::string> scenesAndClicks(const e2e::TraceLog& trace) {
    std::vector<std::string> out;
    for (const auto& event : trace.events()) {
        if (event["ev"] == "scene") out.push_back(event["name"]);
        if (event["ev"] == "effect" && event["file"] == "click.wav") out.push_back("click");
    }
    return out;
}

e2e::TraceLog play(const devkit::TempDir& dir, const std::string& script) {
    const auto run = e2e::runGame({"--headless", "--script", std::string(CRAYONBOX_E2E_SCRIPTS) + "/" + script,
                                   "--trace", dir.file("trace.jsonl"), "--data-dir", dir.file("data")},
                                  {}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    e2e::TraceLog trace;
    EXPECT_TRUE(trace.load(dir.file("trace.jsonl")));
    return trace;
}

TEST(MenusReplay, TitleToModeSelectionAndBackByReturnAndByTheBackKey) {
    devkit::TempDir dir;
    const e2e::TraceLog trace = play(dir, "menus_select_round_trip.txt");
    EXPECT_EQ(scenesAndClicks(trace), (std::vector<std::string>{"HelloWorld", "click", "Cselect", "click", "HelloWorld",
                                                                "click", "Cselect", "HelloWorld"}));
}

// Mean absolute difference of two same-sized boxes of an image (rows from the top).
double boxDifference(const engine::Image& a, int ax, int ay, const engine::Image& b, int bx, int by, int size) {
    long long sum = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(a.at(ax + x, ay + y)[c] - b.at(bx + x, by + y)[c]);
    return double(sum) / (size * size * 3);
}

TEST(MenusReplay, TitleToHelpAndBackWithTheSecondPageAndItsDotLit) {
    devkit::TempDir dir;
    const e2e::TraceLog trace = play(dir, "menus_help_round_trip.txt");
    EXPECT_EQ(scenesAndClicks(trace),
              (std::vector<std::string>{"HelloWorld", "Help", "HelloWorld", "Help", "HelloWorld"}));

    engine::Image shot, page2, page1;
    ASSERT_TRUE(e2e::loadImage(dir.file("help_page2.png"), shot));
    ASSERT_TRUE(e2e::loadImage(e2e::builtAssets() + "/zh/help_2.png", page2));
    ASSERT_TRUE(e2e::loadImage(e2e::builtAssets() + "/zh/help_1.png", page1));
    // The middle of the screen is page 2, not page 1.
    EXPECT_LT(boxDifference(shot, 412, 188, page2, 412, 188, 200), 3.0);
    EXPECT_GT(boxDifference(shot, 412, 188, page1, 412, 188, 200), boxDifference(shot, 412, 188, page2, 412, 188, 200));
    // The dots at x 362, 562, 762 and y 34 (row 542 from the top): the middle one differs from the
    // other two, which look alike.
    const int row = 576 - 34 - 8;
    const double left = boxDifference(shot, 362 - 8, row, shot, 762 - 8, row, 16);
    const double middle = boxDifference(shot, 562 - 8, row, shot, 762 - 8, row, 16);
    EXPECT_LT(left, 2.0) << "the unlit dots look alike";
    EXPECT_GT(middle, 10.0) << "the second dot is lit";
}

}  // namespace
