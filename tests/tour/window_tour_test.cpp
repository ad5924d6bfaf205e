// The whole game in a real window on a virtual X display, played with the real mouse and keyboard
// (xdotool): from the title into the doodle, a stroke and a save, another stroke and a save, into
// the gallery and the viewer of the second picture, which is deleted, and out by a double Escape
// on the title. The
// window is 900 by 700 pixels, a shape far from the design space's 16:9, so every click goes
// through the stretch with its own factor on each axis. Afterwards the data directory holds what
// the session saved, and the picture kept shows the strokes where the mouse drew them.
// Skipped only when Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <thread>

#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "devkit/xvfb_server.h"
#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/trace_log.h"

namespace {

using devkit::ChildProcess;
using devkit::TempDir;
using e2e::TraceLog;
using nlohmann::json;

constexpr float kDesignW = 1024, kDesignH = 576;
// The longest any one step may take on a loaded machine before the test gives up (not a speed check).
constexpr double kPatience = 30;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WindowTour : public ::testing::Test {
protected:
    void SetUp() override {
        if (!devkit::programInPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        if (!devkit::programInPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        std::string error;
        ASSERT_TRUE(display_.start(error, screenW_, screenH_)) << error;
    }

    // Starts the game in its window with a trace and waits for the title; finds the window.
    void startGame() {
        ChildProcess::Setup setup;
        // --verbose puts the doodle's stamp positions into the trace: where the mouse really drew.
        setup.args = {e2e::gameBinary(), "--window", std::to_string(windowW_) + "x" + std::to_string(windowH_),
                      "--data-dir", dataDir(), "--trace", dir_.file("trace.jsonl"), "--verbose"};
        // No locale: the game speaks Chinese, whatever the machine's locale.
        setup.env = {{"DISPLAY", display_.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"LC_ALL", "C"}};
        setup.stderrPath = dir_.file("stderr.txt");
        std::string error;
        ASSERT_TRUE(game_.start(setup, error)) << error;
        ASSERT_TRUE(waitForScene("HelloWorld"));
        // This game's own window: one that an earlier game on the display left behind for a moment
        // would take the clicks meant for this one.
        window_ = xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid", std::to_string(game_.pid()),
                           "--classname", "^crayonbox$"});
        window_ = window_.substr(0, window_.find('\n'));
        ASSERT_FALSE(window_.empty()) << "no window of the game";
        // The keyboard goes where the focus is, as it does for a player.
        xdotool({"windowfocus", "--sync", window_});
    }

    std::string dataDir() const { return dir_.file("data"); }

    std::string xdotool(const std::vector<std::string>& args) {
        ChildProcess::Setup setup;
        setup.args = {"xdotool"};
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.env = {{"DISPLAY", display_.display()}};
        const devkit::RunResult run = devkit::runToEnd(setup, kPatience);
        EXPECT_EQ(run.status, 0) << "xdotool " << args[0] << ": " << run.err;
        return run.out;
    }

    // A design point as a pixel of the window: each axis has its own factor (the stretch), and
    // the design space's y grows upwards while the window's grows downwards.
    std::pair<std::string, std::string> pixelOf(float x, float y) const {
        const long px = std::lround(x * float(windowW_) / kDesignW);
        const long py = std::lround((kDesignH - y) * float(windowH_) / kDesignH);
        return {std::to_string(px), std::to_string(py)};
    }
    // What the game makes of that pixel, for comparing with what it reports.
    std::pair<float, float> designOfPixel(float x, float y) const {
        const float w = float(windowW_), h = float(windowH_);
        const float px = std::lround(x * w / kDesignW), py = std::lround((kDesignH - y) * h / kDesignH);
        return {px * kDesignW / w, kDesignH - py * kDesignH / h};
    }

    void moveTo(float x, float y) {
        const auto [px, py] = pixelOf(x, y);
        xdotool({"mousemove", "--window", window_, px, py});
    }
    void click(float x, float y) {
        moveTo(x, y);
        xdotool({"click", "1"});
    }
    // A stroke with the button held, in `steps` mouse movements along a straight line.
    void stroke(float x1, float y1, float x2, float y2, int steps) {
        moveTo(x1, y1);
        xdotool({"mousedown", "1"});
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / steps;
            moveTo(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        }
        xdotool({"mouseup", "1"});
    }
    void escape() { xdotool({"key", "Escape"}); }

    // Waits until the trace holds an event with these fields at or after index `from` (polling
    // the file); its index, and what the next waits start from.
    int waitFor(const json& pattern, int from) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
        for (;;) {
            trace_.load(dir_.file("trace.jsonl"));
            const int at = trace_.indexOf(pattern, from);
            if (at >= 0) {
                next_ = at + 1;
                return at;
            }
            if (!game_.running() || std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no " << pattern.dump() << " in the trace\n"
                              << trace_.text() << "\nstderr: " << readAll(dir_.file("stderr.txt"));
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The same, after the event the last wait found.
    int waitFor(const json& pattern) { return waitFor(pattern, next_); }
    // Waits for the next arrival of a scene after the event the last wait found.
    bool waitForScene(const std::string& name) {
        const int from = next_;
        const int at = waitFor({{"ev", "scene"}, {"name", name}}, from);
        if (at < 0) return false;
        // Nothing else may arrive in between: every click led exactly where it should.
        for (int i = from; i < at; ++i)
            if (trace_.events()[i]["ev"] == "scene") {
                ADD_FAILURE() << "went to " << trace_.events()[i]["name"] << " before " << name;
                return false;
            }
        return true;
    }

    // Waits for picture `name` to be written, and that it was; its index in the trace, or -1.
    int waitForSave(const std::string& name) {
        const int at = waitFor({{"ev", "file"}, {"op", "write"}, {"name", name}});
        if (at >= 0) {
            EXPECT_EQ(trace_.events()[at]["ok"], true) << name;
        }
        return at;
    }
    // On the title: Escape twice ends the game, which closes with status 0.
    void endOnTheTitle() {
        escape();
        escape();
        ASSERT_GE(waitFor({{"ev", "end"}}), 0);
        const auto status = game_.wait(kPatience);
        ASSERT_TRUE(status.has_value()) << "the game did not close after it ended";
        EXPECT_EQ(*status, 0) << readAll(dir_.file("stderr.txt"));
    }

    // Escape through `scenes`, each the one the back key leads to, down to the title; then the
    // two presses there that end the game.
    void escapeToTheTitleAndEnd(std::initializer_list<const char*> scenes) {
        for (const char* scene : scenes) {
            escape();
            ASSERT_TRUE(waitForScene(scene));
        }
        endOnTheTitle();
    }

    // The window, 900 by 700 unless a test asks for another, on an X screen that holds it.
    int windowW_ = 900, windowH_ = 700;
    int screenW_ = 1280, screenH_ = 800;
    devkit::XvfbServer display_;
    TempDir dir_;
    ChildProcess game_;
    TraceLog trace_;
    std::string window_;
    int next_ = 0;
};

// The stamp positions the doodle logged ("%f %f") from index `from` on.
std::vector<std::pair<float, float>> stampsOf(const TraceLog& trace, int from, int to) {
    std::vector<std::pair<float, float>> stamps;
    for (int i = from; i < to; ++i) {
        const json& e = trace.events()[i];
        if (e["ev"] != "log") continue;
        float x = 0, y = 0;
        char rest = 0;
        const std::string text = e["text"].get<std::string>();
        if (std::sscanf(text.c_str(), "%f %f%c", &x, &y, &rest) == 2) stamps.emplace_back(x, y);
    }
    return stamps;
}

TEST_F(WindowTour, TitleToDoodleGalleryAndViewerAndOutByDoubleEscape) {
    startGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(xdotool({"getwindowgeometry", window_}).find("900x700"), std::string::npos);

    click(500, 258);  // play
    ASSERT_TRUE(waitForScene("Cselect"));
    click(212, 288);  // doodle, after the flash
    ASSERT_TRUE(waitForScene("Ctuya"));

    // Two strokes across the paper, each saved.
    const int firstStroke = next_;
    stroke(200, 420, 620, 420, 12);
    click(955, 50);  // save
    const int firstSave = waitForSave("1.jpg");
    ASSERT_GE(firstSave, 0);
    stroke(300, 200, 300, 500, 12);
    click(955, 50);
    ASSERT_GE(waitForSave("2.jpg"), 0);
    EXPECT_GE(trace_.count({{"ev", "effect"}, {"file", "zhaoxiang.mp3"}}), 2);

    // The stamps lie on the lines the mouse drew, in design points: the first at the stroke's
    // first pixel, the last at its last, whatever the window's shape.
    const auto first = stampsOf(trace_, firstStroke, firstSave);
    ASSERT_FALSE(first.empty()) << "the first stroke drew nothing\n" << trace_.text();
    const auto [startX, startY] = designOfPixel(200, 420);
    const auto [endX, endY] = designOfPixel(620, 420);
    EXPECT_NEAR(first.front().first, startX, 0.01);
    EXPECT_NEAR(first.front().second, startY, 0.01);
    EXPECT_NEAR(first.back().first, endX, 0.01);
    EXPECT_NEAR(first.back().second, endY, 0.01);
    for (const auto& [x, y] : first) {
        EXPECT_GE(x, startX - 0.01);
        EXPECT_LE(x, endX + 0.01);
        EXPECT_NEAR(y, startY, 0.01);
    }

    click(960, 525);  // return
    ASSERT_TRUE(waitForScene("Cselect"));
    click(812, 288);  // gallery, after the flash
    ASSERT_TRUE(waitForScene("Cbaocun"));
    click(400, 288);  // the second thumbnail: picture 2
    ASSERT_TRUE(waitForScene("Cbaocunci"));
    click(970, 288);  // delete
    const int removed = waitFor({{"ev", "file"}, {"op", "remove"}});
    ASSERT_GE(removed, 0);
    EXPECT_EQ(trace_.events()[removed]["name"], "2.jpg");
    EXPECT_EQ(trace_.events()[removed]["ok"], true);
    ASSERT_TRUE(waitForScene("Cbaocun"));

    // Out with the keyboard: gallery, mode selection, then twice on the title.
    escapeToTheTitleAndEnd({"Cselect", "HelloWorld"});
    ASSERT_FALSE(HasFatalFailure());
    // Every click hit what it aimed at: no sound but the ones asked for.
    EXPECT_EQ(trace_.count({{"ev", "effect"}, {"file", "click.wav"}}), 6) << trace_.text();

    // What the session left: picture 1, the counter past picture 2, the background and the music
    // choice; picture 2 is gone for good.
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(dir_.file("data/2.jpg")));
    ASSERT_TRUE(fs::exists(dir_.file("data/1.jpg")));
    EXPECT_EQ(readAll(dir_.file("data/count.txt")), "3");
    EXPECT_EQ(readAll(dir_.file("data/score.txt")), "1");
    EXPECT_TRUE(fs::exists(dir_.file("data/preferences.txt")));
    for (const auto& entry : fs::directory_iterator(dataDir()))
        EXPECT_TRUE(entry.path().extension() != ".jpg" || entry.path().filename() == "1.jpg") << entry.path();

    // The picture kept is the whole screen at design size as it was at the first save: the first
    // black stroke where it was drawn, and pale paper where the second stroke came later.
    engine::Image picture;
    ASSERT_TRUE(e2e::loadImage(dir_.file("data/1.jpg"), picture));
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 576);
    auto brightness = [&](float x, float y) {
        const std::uint8_t* p = picture.at(static_cast<int>(x), static_cast<int>(kDesignH - y));
        return (p[0] + p[1] + p[2]) / 3;
    };
    for (float x : {260.f, 400.f, 560.f}) EXPECT_LT(brightness(x, startY), 80) << "first stroke at x " << x;
    for (float y : {260.f, 350.f}) EXPECT_GT(brightness(designOfPixel(300, y).first, y), 200)
        << "paper where the second stroke came after the save, at y " << y;
    EXPECT_GT(brightness(450, 300), 200) << "the paper away from the strokes";
}

// A full HD window on a screen that holds it, with the software renderer: a save from the doodle
// and one from a colouring page, each copy left to fly for a while, then out by Escape. The tilted
// copy used to kill the game here on the first frame that drew it.
class FullHdWindowTour : public WindowTour {
protected:
    FullHdWindowTour() {
        windowW_ = 1920, windowH_ = 1080;
        screenW_ = 2560, screenH_ = 1440;
    }
    // Real time for the copy to be drawn over many frames; the game must still be there after.
    void letTheCopyFly() {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_TRUE(game_.running()) << readAll(dir_.file("stderr.txt"));
    }
};

TEST_F(FullHdWindowTour, SavesFromTheDoodleAndAColouringPageAndEndsWell) {
    startGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(xdotool({"getwindowgeometry", window_}).find("1920x1080"), std::string::npos);
    click(500, 258);  // play
    ASSERT_TRUE(waitForScene("Cselect"));
    click(212, 288);  // doodle
    ASSERT_TRUE(waitForScene("Ctuya"));
    stroke(200, 420, 620, 420, 8);
    click(955, 50);  // save
    ASSERT_GE(waitForSave("1.jpg"), 0);
    letTheCopyFly();

    click(960, 525);  // return
    ASSERT_TRUE(waitForScene("Cselect"));
    click(512, 288);  // colouring
    ASSERT_TRUE(waitForScene("Ctianse"));
    click(212, 288);  // animals
    ASSERT_TRUE(waitForScene("Cdongwu"));
    click(850, 50);  // save
    ASSERT_GE(waitForSave("2.jpg"), 0);
    letTheCopyFly();

    escapeToTheTitleAndEnd({"Ctianse", "Cselect", "HelloWorld"});
    ASSERT_FALSE(HasFatalFailure());
    for (const char* name : {"data/1.jpg", "data/2.jpg"}) {
        engine::Image picture;
        ASSERT_TRUE(e2e::loadImage(dir_.file(name), picture)) << name;
        EXPECT_EQ(picture.width, 1024) << name;
        EXPECT_EQ(picture.height, 576) << name;
    }
}

}  // namespace
