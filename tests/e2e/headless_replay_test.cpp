// The game binary played headless from replay scripts: the title's launch, music and double back
// press seen in the trace, screenshots at the physical size, the clock, background and foreground,
// and the data directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/title_picture.h"
#include "tests/e2e/trace_log.h"

namespace {

using devkit::TempDir;
using e2e::TraceLog;
using nlohmann::json;

// A file that cannot be opened gives an empty string, so a check on its content fails instead of
// throwing.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a script headless with a trace and a data directory in `dir`; extra arguments go after.
devkit::RunResult replay(const TempDir& dir, const std::string& script, const std::vector<std::string>& extra = {}) {
    // Two runs with the same directory share the saved preferences, which lets a test look at a
    // second start. They share the trace path too, so the first trace must be read before the
    // second run.
    std::vector<std::string> args = {"--headless", "--script", dir.write("script.txt", script), "--trace",
                                     dir.file("trace.jsonl"), "--data-dir", dir.file("data")};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::runGame(args);
}

// An ASSERT cannot be used in a function that returns a value. When nothing loads, the caller gets
// an empty log, and its own check of the index from indexOf stops the test.
TraceLog traceOf(const TempDir& dir) {
    TraceLog trace;
    EXPECT_TRUE(trace.load(dir.file("trace.jsonl"))) << "no trace written";
    EXPECT_TRUE(trace.malformed().empty()) << trace.text();
    return trace;
}

struct ScreenSize {
    int width, height;
};

class TitleReplay : public ::testing::TestWithParam<ScreenSize> {};

// Runs once for each size in the suite below. The positions in the trace give the order of events,
// and the picture is compared with the built assets at that size.
TEST_P(TitleReplay, BackPressedTwiceEndsTheGameAfterShowingTheTitle) {
    const ScreenSize size = GetParam();
    const std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);
    TempDir dir;
    // The script's screenshot lands in the working directory.
    const std::string script = std::string(CRAYONBOX_E2E_SCRIPTS) + "/title_back_twice.txt";
    const auto run = e2e::runGame({"--headless", "--script", script, "--size", sizeText, "--trace",
                                   dir.file("trace.jsonl"), "--data-dir", dir.file("data")},
                                  {}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLog trace = traceOf(dir);

    // Launch: the music is asked for and the first-run preference stored before the first frame.
    const int play = trace.indexOf({{"ev", "music"}, {"op", "play"}, {"file", "tuyabgmusic.wav"}, {"loop", true}});
    const int pref = trace.indexOf({{"ev", "pref"}, {"key", "isp"}, {"value", 1}});
    const int scene = trace.indexOf({{"ev", "scene"}, {"name", "HelloWorld"}});
    const int end = trace.indexOf({{"ev", "end"}});
    // The indices are used on events() and lines() below, so a -1 has to stop the test here.
    ASSERT_GE(play, 0) << trace.text();
    ASSERT_GE(pref, 0) << trace.text();
    ASSERT_GE(scene, 0) << trace.text();
    ASSERT_GE(end, 0) << trace.text();
    EXPECT_LT(play, pref);
    EXPECT_LT(pref, scene);
    EXPECT_LT(scene, end);
    EXPECT_EQ(trace.events()[play]["frame"], 0);
    EXPECT_EQ(trace.events()[pref]["frame"], 0);
    EXPECT_EQ(trace.events()[scene]["frame"], 1);
    // Looks at the raw line because the number's written form, 1/60 with six significant digits,
    // is lost once it is parsed.
    EXPECT_NE(trace.lines()[scene].find("\"t\":0.0166667,"), std::string::npos) << trace.lines()[scene];
    EXPECT_EQ(trace.count({{"ev", "music"}, {"op", "play"}}), 1);

    // First frame, 30 frames, 60 frames of the wait, and the frame the director ends in.
    EXPECT_EQ(trace.events()[end]["frame"], 92) << trace.text();
    // The tolerance leaves room for the rounded time: 92/60 written as 1.53333 is about 0.0000033
    // off, while a whole frame more or less would be off by 0.0167.
    EXPECT_NEAR(trace.events()[end]["t"].get<double>(), 92.0 / 60, 1e-5);
    EXPECT_EQ(trace.count({{"ev", "end"}}), 1);
    const int analyticsEnd = trace.indexOf({{"ev", "analytics"}, {"op", "end"}});
    EXPECT_GE(analyticsEnd, 0) << trace.text();
    EXPECT_LT(analyticsEnd, end);
    // The end must also be the last frame traced: an event of frame 93 would mean that the loop
    // went on.
    for (const auto& e : trace.events()) EXPECT_LE(e["frame"].get<int>(), 92) << e.dump();

    // The choice is kept in the data directory.
    EXPECT_NE(readAll(dir.file("data/preferences.txt")).find("isp 1"), std::string::npos);

    const std::string shot = dir.file("title.png");
    engine::Image screen;
    ASSERT_TRUE(e2e::loadImage(shot, screen)) << "the screenshot is not a PNG the game can read";
    EXPECT_EQ(screen.width, size.width);
    EXPECT_EQ(screen.height, size.height);
    // An empty answer means that the picture matches; otherwise it says what is wrong. With no
    // language given, the Chinese background is expected.
    const std::string wrong = e2e::checkShowsTitle(screen);
    if (!wrong.empty()) {
        // Kept for a look: the test's own directory outlives the temporary one.
        const std::string kept = "title-" + sizeText + "-actual.png";
        // The size in the name keeps the runs of the suite from replacing each other's picture.
        // Without overwrite_existing, a picture left by an earlier failure would make copy_file
        // throw.
        std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << wrong << " (the screenshot is kept as " << std::filesystem::absolute(kept).string() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TitleReplay,
                         ::testing::Values(ScreenSize{1024, 576}, ScreenSize{800, 600}, ScreenSize{1536, 864}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite; "800x600" meets both.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(HeadlessReplay, TheScriptEndRunsOneMoreFrame) {
    TempDir dir;
    // The second press asks the director to end; only the frame after the script carries it out.
    const auto run = replay(dir, "key back\nkey back\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLog trace = traceOf(dir);
    const int end = trace.indexOf({{"ev", "end"}});
    ASSERT_GE(end, 0) << trace.text();
    EXPECT_EQ(trace.events()[end]["frame"], 2);
}

TEST(HeadlessReplay, AScriptThatDoesNotEndTheGameExitsZero) {
    TempDir dir;
    const auto run = replay(dir, "wait 0.5\ntap 400 400\nframes 3\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLog trace = traceOf(dir);
    // The exit status is 0 whether or not the game ended itself, so only the missing end event
    // tells the two cases apart.
    EXPECT_EQ(trace.indexOf({{"ev", "end"}}), -1) << trace.text();
    EXPECT_GE(trace.indexOf({{"ev", "scene"}, {"name", "HelloWorld"}}), 0);
}

TEST(HeadlessReplay, TheSpeakerTapSwitchesTheMusicOffAndTheChoiceHoldsAtTheNextStart) {
    TempDir dir;
    // The tap is in design units with y up; (70, 510) is the middle of the speaker button.
    auto run = replay(dir, "frames 1\ntap 70 510\nframes 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    TraceLog trace = traceOf(dir);
    const int pause = trace.indexOf({{"ev", "music"}, {"op", "pause"}});
    ASSERT_GE(pause, 0) << trace.text();
    // What happens between two frames carries the number of the next one: after "frames 1" that is
    // 2.
    EXPECT_EQ(trace.events()[pause]["frame"], 2) << "input acts between frames";
    // Searching from the pause onwards skips the 1 stored at launch and also checks the order:
    // first the pause, then the stored choice.
    EXPECT_GE(trace.indexOf({{"ev", "pref"}, {"key", "isp"}, {"value", 2}}, pause), 0) << trace.text();

    // The next start reads "isp" 2 from the same directory: music asked for, then paused at once.
    run = replay(dir, "frames 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    trace = traceOf(dir);
    const int play = trace.indexOf({{"ev", "music"}, {"op", "play"}});
    ASSERT_GE(play, 0) << trace.text();
    // Frame 0 in the pattern ties the pause to the launch, so music that stops only after a frame
    // was shown does not pass.
    EXPECT_GE(trace.indexOf({{"ev", "music"}, {"op", "pause"}, {"frame", 0}}, play), 0) << trace.text();
    // The first run did trace stored preferences, so this also relies on the second run starting
    // the trace file afresh.
    EXPECT_EQ(trace.indexOf({{"ev", "pref"}}), -1) << "nothing new to store: " << trace.text();
}

TEST(HeadlessReplay, BackgroundAndForegroundGoToTheApp) {
    TempDir dir;
    const auto run = replay(dir,
                            "frames 2\n"
                            "background\n"
                            "frames 30   # the frame loop is stopped: no time passes\n"
                            "foreground\n"
                            "frames 1\n"
                            "key back\n"
                            "key back\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLog trace = traceOf(dir);
    // Each search starts where the one before it matched, so the four events must come in this
    // order. If one is missing, its -1 makes the next search start at the beginning, and the
    // ASSERTs below report the gap.
    const int background = trace.indexOf({{"ev", "analytics"}, {"op", "background"}});
    ASSERT_GE(background, 0) << trace.text();
    const int pause = trace.indexOf({{"ev", "music"}, {"op", "pause"}}, background);
    const int foreground = trace.indexOf({{"ev", "analytics"}, {"op", "foreground"}}, pause);
    const int resume = trace.indexOf({{"ev", "music"}, {"op", "resume"}}, foreground);
    ASSERT_GE(pause, 0) << trace.text();
    ASSERT_GE(foreground, 0) << trace.text();
    ASSERT_GE(resume, 0) << trace.text();
    EXPECT_EQ(trace.events()[background]["frame"], 3);
    // The same number as at the background event: the 30 frames asked for in between did not move
    // the count.
    EXPECT_EQ(trace.events()[foreground]["frame"], 3);
    const int end = trace.indexOf({{"ev", "end"}});
    ASSERT_GE(end, 0) << trace.text();
    // The counted frames are 2 + 1, and the end comes two later, just as it comes in frame 2 for a
    // script of two presses alone. Had the 30 frames counted, it would be 35.
    EXPECT_EQ(trace.events()[end]["frame"], 5);
}

TEST(HeadlessReplay, TraceToStandardOutput) {
    TempDir dir;
    const auto run = e2e::runGame({"--headless", "--script", dir.write("s.txt", "key back\nkey back\n"), "--trace", "-",
                                   "--data-dir", dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    TraceLog trace;
    // The trace comes from the captured output here, so parse takes the place of load. Any other
    // complete line the game printed there would land in malformed().
    trace.parse(run.out);
    EXPECT_TRUE(trace.malformed().empty()) << "standard output holds only the trace:\n" << run.out;
    EXPECT_GE(trace.indexOf({{"ev", "scene"}, {"name", "HelloWorld"}}), 0) << run.out;
    EXPECT_GE(trace.indexOf({{"ev", "end"}}), 0) << run.out;
}

TEST(HeadlessReplay, AScreenshotPathIsRelativeToTheWorkingDirectory) {
    TempDir dir;
    // Made before the run, so that the test does not depend on the game creating missing
    // directories.
    std::filesystem::create_directory(dir.file("shots"));
    const auto run = e2e::runGame({"--headless", "--script", dir.write("s.txt", "screenshot shots/first.png\n"),
                                   "--size", "320x200", "--data-dir", dir.file("data")},
                                  {}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    engine::Image screen;
    ASSERT_TRUE(e2e::loadImage(dir.file("shots/first.png"), screen));
    // 320x200 is not of the 16:9 design shape, so a screenshot taken at the design's size or
    // proportions would fail here.
    EXPECT_EQ(screen.width, 320);
    EXPECT_EQ(screen.height, 200);
}

TEST(HeadlessReplay, TheDefaultDataDirectoryIsTheUsersOwn) {
    TempDir dir;
    // Without --data-dir the game picks the place from the environment. Both variables point into
    // the temporary directory, which keeps the run away from the real user's settings, and finding
    // the file under xdg shows that XDG_DATA_HOME is preferred to HOME.
    const auto run = e2e::runGame({"--headless", "--script", dir.write("s.txt", "frames 1\n")},
                                  {{"XDG_DATA_HOME", dir.file("xdg")}, {"HOME", dir.file("home")}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readAll(dir.file("xdg/crayonbox/preferences.txt")).find("isp 1"), std::string::npos);
}

TEST(HeadlessReplay, VerboseAddsDebugLines) {
    TempDir dir;
    auto run = replay(dir, "frames 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Counted before the second run, which writes to the same trace path. The short text matches
    // the line whatever path it names, so the 0 expected below is the stricter check, while the
    // verbose run must name the exact directory.
    const int quiet = traceOf(dir).countLogLines("data directory");
    run = replay(dir, "frames 1\n", {"--verbose"});
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLog verbose = traceOf(dir);
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(verbose.countLogLines("data directory " + dir.file("data")), 1) << verbose.text();
}

}  // namespace
