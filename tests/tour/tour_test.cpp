// The tour: every scene change the game makes, played through the game binary from replay scripts
// and checked in its trace. One script per change: it walks from the title to the source scene
// (including the walk there from scripts/walks/), lets that scene settle, does the one thing the
// change is about, and runs a second more.
//
// Each script does its action 59 frames after the frame in which the source scene arrived, so
// the trace alone tells when the action happened: an immediate change lands one frame after the
// action; the mode selection's flash (fade in 0.3 s, fade out 0.3 s, then the change) requests the
// change in the 36th frame after the touch, and it takes effect in the 37th. The request itself
// shows where building the next scene leaves a mark: the doodle writes "score.txt" and the
// gallery "count.txt" into the fresh data directory as they are built.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/trace_log.h"

namespace {

using devkit::TempDir;
using e2e::TraceLog;
using nlohmann::json;

constexpr int kActionAfterArrival = 59;
constexpr int kNextFrame = 1;  // an immediate change
constexpr int kAfterFlash = 37;

// The one-frame name a row gives for the app's end instead of a scene.
constexpr const char* kAppEnds = "end";

struct TourRow {
    const char* script;       // tests/tour/scripts/<script>.txt
    const char* from;         // the scene the action is done in
    const char* to;           // the scene that follows, or kAppEnds
    int clicks;               // "click.wav" effects between the two arrivals, all at the action
    int framesToChange;       // from the action to the frame the next scene arrives in
    const char* alsoSeen = nullptr;   // a trace event (JSON fields) that must come between the arrivals
    int alsoSeenAfter = -1;           // ... this many frames after the action (-1: any time)
    const char* neverSeen = nullptr;  // one that must not
};

constexpr int kFlashRequest = 36;

// The game's scene-change map, row by row, and the back key from every scene.
const TourRow kTour[] = {
    {"title_play", "HelloWorld", "Cselect", 1, kNextFrame},
    {"title_help", "HelloWorld", "Help", 0, kNextFrame},
    // The second release comes a second (60 frames) after the first; the app ends in the next frame.
    {"title_back_twice", "HelloWorld", kAppEnds, 0, 61, R"({"ev":"analytics","op":"end"})"},
    {"select_doodle", "Cselect", "Ctuya", 1, kAfterFlash, R"({"ev":"file","op":"write","name":"score.txt"})",
     kFlashRequest},
    {"select_colouring", "Cselect", "Ctianse", 1, kAfterFlash},
    {"select_gallery", "Cselect", "Cbaocun", 1, kAfterFlash, R"({"ev":"file","op":"write","name":"count.txt"})",
     kFlashRequest},
    // Held for 5 frames; the change follows the touch's end, the click its beginning.
    {"select_return", "Cselect", "HelloWorld", 1, 6},
    {"select_back", "Cselect", "HelloWorld", 0, kNextFrame},
    // The doodle's flash is dropped with the scene: 10 frames later the back key wins, and the
    // second of running afterwards never shows the doodle.
    {"select_back_during_flash", "Cselect", "HelloWorld", 1, 11},
    {"doodle_return", "Ctuya", "Cselect", 1, kNextFrame},
    {"doodle_back", "Ctuya", "Cselect", 0, kNextFrame},
    {"colouring_animals", "Ctianse", "Cdongwu", 1, kNextFrame},
    {"colouring_plants", "Ctianse", "Czhiwu", 1, kNextFrame},
    {"colouring_ocean", "Ctianse", "Chaiyang", 1, kNextFrame},
    {"colouring_return", "Ctianse", "Cselect", 1, kNextFrame},
    {"colouring_back", "Ctianse", "Cselect", 0, kNextFrame},
    {"animals_return", "Cdongwu", "Ctianse", 1, kNextFrame},
    {"animals_back", "Cdongwu", "Ctianse", 0, kNextFrame},
    {"plants_return", "Czhiwu", "Ctianse", 1, kNextFrame},
    {"plants_back", "Czhiwu", "Ctianse", 0, kNextFrame},
    {"ocean_return", "Chaiyang", "Ctianse", 1, kNextFrame},
    {"ocean_back", "Chaiyang", "Ctianse", 0, kNextFrame},
    {"gallery_thumbnail", "Cbaocun", "Cbaocunci", 1, kNextFrame},
    {"gallery_return", "Cbaocun", "Cselect", 1, kNextFrame},
    {"gallery_back", "Cbaocun", "Cselect", 0, kNextFrame},
    {"viewer_delete", "Cbaocunci", "Cbaocun", 1, kNextFrame, R"({"ev":"file","op":"remove","name":"1.jpg","ok":true})"},
    {"viewer_return", "Cbaocunci", "Cbaocun", 1, kNextFrame, nullptr, -1, R"({"ev":"file","op":"remove"})"},
    {"viewer_back", "Cbaocunci", "Cbaocun", 0, kNextFrame, nullptr, -1, R"({"ev":"file","op":"remove"})"},
    {"help_close", "Help", "HelloWorld", 0, kNextFrame},
    {"help_back", "Help", "HelloWorld", 0, kNextFrame},
};

// Failure messages name the row by its script.
void PrintTo(const TourRow& row, std::ostream* out) { *out << row.script; }

std::string scriptPath(const std::string& name) { return std::string(CRAYONBOX_TOUR_SCRIPTS) + "/" + name + ".txt"; }

// Plays a script headless into a fresh data directory; the trace, checked for well-formed lines.
TraceLog play(const TempDir& dir, const std::string& script) {
    const devkit::RunResult run = e2e::runGame({"--headless", "--script", scriptPath(script), "--trace",
                                                dir.file("trace.jsonl"), "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 0) << run.err;
    TraceLog trace;
    EXPECT_TRUE(trace.load(dir.file("trace.jsonl"))) << "no trace from " << script;
    EXPECT_TRUE(trace.malformed().empty()) << trace.text();
    return trace;
}

int frameOf(const TraceLog& trace, int index) { return trace.events()[index]["frame"].get<int>(); }

class SceneChange : public ::testing::TestWithParam<TourRow> {};

TEST_P(SceneChange, LeadsToItsSceneWithTheClickSoundAsTheMapSays) {
    const TourRow& row = GetParam();
    TempDir dir;
    const TraceLog trace = play(dir, row.script);
    ASSERT_FALSE(HasFailure());
    const auto& events = trace.events();

    // The last two arrivals (or the last arrival and the end) are the source and the target.
    std::vector<int> scenes;
    for (int i = 0; i < static_cast<int>(events.size()); ++i)
        if (events[i]["ev"] == "scene") scenes.push_back(i);
    const bool ends = std::string(row.to) == kAppEnds;
    int target = -1, source = -1;
    if (ends) {
        target = trace.indexOf({{"ev", "end"}});
        ASSERT_GE(target, 0) << "the app did not end\n" << trace.text();
        ASSERT_EQ(target, static_cast<int>(events.size()) - 1) << "events after the end\n" << trace.text();
        ASSERT_FALSE(scenes.empty());
        source = scenes.back();
    } else {
        ASSERT_GE(scenes.size(), 2u) << trace.text();
        target = scenes.back();
        source = scenes[scenes.size() - 2];
        EXPECT_EQ(events[target]["name"], row.to) << trace.text();
        EXPECT_EQ(trace.indexOf({{"ev", "end"}}), -1) << "the app ended\n" << trace.text();
    }
    ASSERT_EQ(events[source]["name"], row.from) << trace.text();

    // Timing: the action 59 frames after the arrival, the change as far after the action as the row says.
    const int action = frameOf(trace, source) + kActionAfterArrival;
    EXPECT_EQ(frameOf(trace, target), action + row.framesToChange) << trace.text();

    // The click sound: as many as the map says, each at the action (when the touch began).
    int clicks = 0;
    for (int i = source + 1; i < target; ++i) {
        if (events[i]["ev"] != "effect" || events[i]["file"] != "click.wav") continue;
        ++clicks;
        EXPECT_EQ(frameOf(trace, i), action) << "a click away from the action\n" << trace.text();
        EXPECT_EQ(events[i]["loop"], false);
    }
    EXPECT_EQ(clicks, row.clicks) << trace.text();

    if (row.alsoSeen) {
        const int seen = trace.indexOf(json::parse(row.alsoSeen), source + 1);
        EXPECT_TRUE(seen > source && seen < target) << row.alsoSeen << " not between the arrivals\n" << trace.text();
        if (seen > source && row.alsoSeenAfter >= 0) {
            EXPECT_EQ(frameOf(trace, seen), action + row.alsoSeenAfter) << row.alsoSeen << "\n" << trace.text();
        }
    }
    if (row.neverSeen) {
        EXPECT_EQ(trace.count(json::parse(row.neverSeen)), 0) << row.neverSeen << "\n" << trace.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Tour, SceneChange, ::testing::ValuesIn(kTour),
                         [](const ::testing::TestParamInfo<TourRow>& info) { return std::string(info.param.script); });

// Background and foreground: the frame loop stops (frames run while away count nothing), then
// the analytics client hears of it, then the music pauses, whatever "isp" holds; coming back the
// loop starts again, then the client hears of it, and only "isp" 1 resumes the music.
struct LifecycleRow {
    const char* script;
    int isp;           // the preference while in the background
    bool resumes;      // the music resumes on coming back
};

void PrintTo(const LifecycleRow& row, std::ostream* out) { *out << row.script; }

const LifecycleRow kLifecycle[] = {
    {"lifecycle_music_on", 1, true},
    {"lifecycle_music_off", 2, false},
};

class Lifecycle : public ::testing::TestWithParam<LifecycleRow> {};

TEST_P(Lifecycle, PausesTheMusicAwayAndResumesItOnlyWhenSwitchedOn) {
    const LifecycleRow& row = GetParam();
    TempDir dir;
    const TraceLog trace = play(dir, row.script);
    ASSERT_FALSE(HasFailure());
    const auto& events = trace.events();

    // The preference the speaker left, the last one stored before going away.
    const int away = trace.indexOf({{"ev", "analytics"}, {"op", "background"}});
    ASSERT_GE(away, 0) << trace.text();
    int isp = -1;
    for (int i = 0; i < away; ++i)
        if (events[i]["ev"] == "pref" && events[i]["key"] == "isp") isp = events[i]["value"].get<int>();
    EXPECT_EQ(isp, row.isp) << trace.text();

    // Away: the frame loop stops, the analytics client hears of it, then the music pauses, in
    // the same frame and with nothing between them.
    const int stop = trace.indexOf({{"ev", "loop"}, {"op", "stop"}});
    EXPECT_EQ(stop, away - 1) << trace.text();
    ASSERT_LT(away + 1, static_cast<int>(events.size()));
    EXPECT_EQ(events[away + 1]["ev"], "music") << trace.text();
    EXPECT_EQ(events[away + 1]["op"], "pause") << trace.text();
    EXPECT_EQ(frameOf(trace, away + 1), frameOf(trace, away));
    EXPECT_EQ(frameOf(trace, stop), frameOf(trace, away));
    // Back: the loop starts first, then the analytics notice; nothing happened in between.
    const int start = trace.indexOf({{"ev", "loop"}, {"op", "start"}});
    EXPECT_EQ(start, away + 2) << "something happened while in the background\n" << trace.text();
    const int back = trace.indexOf({{"ev", "analytics"}, {"op", "foreground"}});
    ASSERT_GT(back, away + 1) << trace.text();
    EXPECT_EQ(back, start + 1) << trace.text();
    // The half second away ran no frame: the clock did not move.
    EXPECT_EQ(frameOf(trace, back), frameOf(trace, away)) << trace.text();
    EXPECT_EQ(events[back]["t"], events[away]["t"]) << trace.text();

    // Then the resume for "isp" 1, nothing for "isp" 2.
    const int resume = trace.indexOf({{"ev", "music"}, {"op", "resume"}});
    if (row.resumes) {
        EXPECT_EQ(resume, back + 1) << trace.text();
        if (resume == back + 1) {
            EXPECT_EQ(frameOf(trace, resume), frameOf(trace, back));
        }
    } else {
        EXPECT_EQ(resume, -1) << trace.text();
    }
    EXPECT_EQ(trace.count({{"ev", "analytics"}, {"op", "background"}}), 1);
    EXPECT_EQ(trace.count({{"ev", "analytics"}, {"op", "foreground"}}), 1);
    EXPECT_EQ(trace.count({{"ev", "loop"}, {"op", "stop"}}), 1);
    EXPECT_EQ(trace.count({{"ev", "loop"}, {"op", "start"}}), 1);
    // The frame loop runs again: half a second after coming back the play button is touched, and
    // the mode selection arrives 31 frames after the return.
    const int select = trace.indexOf({{"ev", "scene"}, {"name", "Cselect"}}, back);
    ASSERT_GE(select, 0) << trace.text();
    EXPECT_EQ(frameOf(trace, select), frameOf(trace, back) + 31) << trace.text();
}

INSTANTIATE_TEST_SUITE_P(Tour, Lifecycle, ::testing::ValuesIn(kLifecycle),
                         [](const ::testing::TestParamInfo<LifecycleRow>& info) { return std::string(info.param.script); });

// Every scene and a save from the doodle and from a colouring page, on screens of every shape:
// the stretch, the canvas, the captures and the tilted copies at physical sizes from a single
// pixel to 4K, portrait and very wide. The copy used to kill the game on screens from about
// 1280x800 up, on the first frame that drew it.
struct ScreenRow {
    int width, height;
};

void PrintTo(const ScreenRow& row, std::ostream* out) { *out << row.width << "x" << row.height; }

const ScreenRow kScreens[] = {
    {640, 360},   {800, 600},   {1024, 576},  {1280, 720},  {1280, 800}, {1366, 768}, {1600, 900},
    {1920, 1080}, {2560, 1440}, {3840, 2160}, {600, 1000},  {1080, 1920}, {1, 1},     {4096, 300},
    {1024, 1024}, {800, 2000},
};

class EveryScreen : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(EveryScreen, VisitsEverySceneAndSavesFromTheDoodleAndAColouringPage) {
    const ScreenRow& row = GetParam();
    TempDir dir;
    const devkit::RunResult run = e2e::runGame({"--headless", "--script", scriptPath("every_scene_saves"), "--size",
                                                std::to_string(row.width) + "x" + std::to_string(row.height),
                                                "--trace", dir.file("trace.jsonl"), "--data-dir", dir.file("data")});
    EXPECT_EQ(run.status, 0) << run.err;
    TraceLog trace;
    ASSERT_TRUE(trace.load(dir.file("trace.jsonl")));
    for (const char* scene : {"HelloWorld", "Help", "Cselect", "Ctuya", "Ctianse", "Cdongwu", "Czhiwu", "Chaiyang",
                              "Cbaocun", "Cbaocunci"})
        EXPECT_GE(trace.indexOf({{"ev", "scene"}, {"name", scene}}), 0) << scene << " not visited\n" << trace.text();
    // Both pictures written and whole: the design size, whatever the screen.
    for (const char* name : {"1.jpg", "2.jpg"}) {
        EXPECT_EQ(trace.count({{"ev", "file"}, {"op", "write"}, {"name", name}, {"ok", true}}), 1) << name;
        engine::Image picture;
        ASSERT_TRUE(e2e::loadImage(dir.file(std::string("data/") + name), picture)) << name;
        EXPECT_EQ(picture.width, 1024) << name;
        EXPECT_EQ(picture.height, 576) << name;
    }
    EXPECT_EQ(trace.count({{"ev", "effect"}, {"file", "zhaoxiang.mp3"}}), 2);
}

INSTANTIATE_TEST_SUITE_P(Tour, EveryScreen, ::testing::ValuesIn(kScreens), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

}  // namespace
