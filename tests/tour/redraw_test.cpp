// A frame drawn only where it changed leaves no trace: the tour is played twice through the game
// binary, once drawing every frame whole and once drawing only what changed, and every frame's
// screen is compared by its hash, at screens of several shapes and sizes. The changed run must
// really have drawn most frames in part, or the comparison would prove nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devkit/temp_dir.h"
#include "tests/e2e/game_binary.h"

namespace {

using devkit::TempDir;

struct FrameLine {
    std::string frame, hash, how;
};

std::vector<FrameLine> readHashes(const std::string& path) {
    std::vector<FrameLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        FrameLine line;
        words >> line.frame >> line.hash >> line.how;
        lines.push_back(line);
    }
    return lines;
}

struct RedrawRow {
    const char* script;  // tests/tour/scripts/<script>.txt
    const char* size;
};

void PrintTo(const RedrawRow& row, std::ostream* out) { *out << row.script << " at " << row.size; }

// Sizes: the design size (copies 1:1), a laptop's, a full HD screen and a phone held upright.
const RedrawRow kRows[] = {
    {"every_motion", "1024x576"},        {"every_motion", "1366x768"},   {"every_motion", "1920x1080"},
    {"every_motion", "600x1000"},        {"every_scene_saves", "1366x768"}, {"viewer_delete", "1920x1080"},
    {"lifecycle_music_off", "600x1000"},
};

class PartialRedraw : public ::testing::TestWithParam<RedrawRow> {};

TEST_P(PartialRedraw, ShowsEveryFrameAsDrawingItWholeDoes) {
    const RedrawRow& row = GetParam();
    const std::string script = std::string(CRAYONBOX_TOUR_SCRIPTS) + "/" + row.script + ".txt";
    TempDir dir;
    std::vector<FrameLine> runs[2];
    const char* modes[2] = {"whole", "changed"};
    for (int m = 0; m < 2; ++m) {
        const std::string hashes = dir.file(std::string(modes[m]) + ".txt");
        const devkit::RunResult run = e2e::runGame({"--headless", "--script", script, "--size", row.size, "--data-dir",
                                                    dir.file(std::string("data-") + modes[m]), "--redraw", modes[m],
                                                    "--frame-hashes", hashes});
        ASSERT_EQ(run.status, 0) << run.err;
        runs[m] = readHashes(hashes);
    }
    const std::vector<FrameLine>& whole = runs[0];
    const std::vector<FrameLine>& changed = runs[1];
    ASSERT_EQ(whole.size(), changed.size());
    ASSERT_GT(whole.size(), 100u);
    int inPart = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(changed[i].frame, whole[i].frame);
        // A frame of a stopped frame loop (the app in the background) is not drawn at all.
        EXPECT_NE(whole[i].how, "part") << "frame " << whole[i].frame;
        ASSERT_EQ(changed[i].hash, whole[i].hash)
            << "frame " << changed[i].frame << " (drawn " << changed[i].how << ") differs from the whole frame";
        inPart += changed[i].how == "part";
    }
    EXPECT_GT(inPart, int(changed.size()) / 3) << "too few frames were drawn in part to show anything";
}

INSTANTIATE_TEST_SUITE_P(Tour, PartialRedraw, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RedrawRow>& info) {
                             std::string name = std::string(info.param.script) + "_" + info.param.size;
                             for (char& c : name)
                                 if (c == 'x') c = '_';
                             return name;
                         });

}  // namespace
