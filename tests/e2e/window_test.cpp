// The game in a real window on a virtual X display (1280x800, no window manager): a click of any
// mouse button is a touch at the right design point whatever the window's size, Escape is the back
// key, closing the window or Ctrl+Q ends the process with status 0, the window shows the game's icon, a
// window always fits the screen and never gets too small, full screen (from the start or by
// F11) covers the whole display, and however fast the window's size changes the game's picture
// fills it at its new size a moment after the last change. A kiosk stays full screen and on the
// title whatever a child does, and only Ctrl+Alt+Q ends it.
// Skipped when Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "devkit/child_process.h"
#include "devkit/run_result.h"
#include "devkit/window_closer.h"
#include "devkit/window_icon.h"
#include "devkit/xvfb_server.h"
#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/title_picture.h"
#include "tests/e2e/trace_log.h"

// Last: Xlib's macros (None, Status, Success...) would otherwise reach into the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using devkit::ChildProcess;
using devkit::TempDir;
using e2e::TraceLog;
using nlohmann::json;

// How long a step may take on a loaded machine before the test gives up (not a speed check).
constexpr double kPatience = 60;

// The screen as the X server shows it, read straight from it: where a window is, and what it
// shows there. Asking the server (rather than xdotool) keeps a look quick enough to repeat many
// times in a fraction of a second.
class XScreen {
public:
    explicit XScreen(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
    ~XScreen() {
        if (x_) XCloseDisplay(x_);
    }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool open() const { return x_ != nullptr; }

    // The window's place on the screen and its size, as "X,Y WxH" (empty when it cannot be asked).
    std::string geometry(unsigned long window) {
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(x_, window, &attributes) ||
            !XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child))
            return {};
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(attributes.width) + "x" +
               std::to_string(attributes.height);
    }

    // What the screen shows in the rectangle (a window's geometry, "X,Y WxH"), as RGBA pixels.
    engine::Image grab(const std::string& geometry) {
        int x = 0, y = 0, w = 0, h = 0;
        engine::Image out;
        if (std::sscanf(geometry.c_str(), "%d,%d %dx%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0) return out;
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image) return out;
        auto channel = [](unsigned long pixel, unsigned long mask) {
            if (mask == 0) return 0;
            while ((mask & 1) == 0) {
                mask >>= 1;
                pixel >>= 1;
            }
            return int((pixel & mask) * 255 / mask);
        };
        out.width = w;
        out.height = h;
        out.opaque = true;
        out.pixels.resize(std::size_t(w) * h * 4);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const unsigned long pixel = XGetPixel(image, col, row);
                std::uint8_t* p = out.at(col, row);
                p[0] = std::uint8_t(channel(pixel, image->red_mask));
                p[1] = std::uint8_t(channel(pixel, image->green_mask));
                p[2] = std::uint8_t(channel(pixel, image->blue_mask));
                p[3] = 255;
            }
        XDestroyImage(image);
        return out;
    }

    // Another program's resize of the window, as a desktop's tools would make it.
    void resize(unsigned long window, int width, int height) {
        XResizeWindow(x_, window, unsigned(width), unsigned(height));
        XFlush(x_);
    }

private:
    Display* x_;
};

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!devkit::programInPath("Xvfb") || !devkit::programInPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window tests";
        std::string error;
        ASSERT_TRUE(xvfb_.start(error)) << error;
    }

    // Starts the game in a window of w x h pixels with a trace, and waits until the title is up.
    // Each start begins afresh: no trace or saved settings from an earlier one.
    void startGame(int w, int h, std::vector<std::string> extra = {},
                   std::vector<std::pair<std::string, std::string>> env = {}) {
        game_.stop();
        std::filesystem::remove(dir_.file("trace.jsonl"));
        std::filesystem::remove_all(dir_.file("data"));
        ChildProcess::Setup setup;
        setup.args = {e2e::gameBinary(), "--window", std::to_string(w) + "x" + std::to_string(h), "--trace",
                      dir_.file("trace.jsonl"), "--data-dir", dir_.file("data")};
        setup.args.insert(setup.args.end(), extra.begin(), extra.end());
        // No locale: the game speaks Chinese, whatever the machine's locale.
        setup.env = {{"DISPLAY", xvfb_.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"LC_ALL", "C"}};
        setup.env.insert(setup.env.end(), env.begin(), env.end());
        setup.stderrPath = dir_.file("stderr.txt");
        std::string error;
        ASSERT_TRUE(game_.start(setup, error)) << error;
        ASSERT_TRUE(waitFor({{"ev", "scene"}, {"name", "HelloWorld"}})) << trace_.text();
        // This game's own window: one that an earlier game on the display left behind for a moment
        // would take the clicks meant for this one.
        window_ = xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid", std::to_string(game_.pid()),
                           "--classname", "^crayonbox$"});
        ASSERT_FALSE(window_.empty()) << "no window of the game";
        window_ = window_.substr(0, window_.find('\n'));
        // The window's title is the game's name in the language of its words.
        const bool english = std::find(extra.begin(), extra.end(), "en") != extra.end();
        EXPECT_EQ(xdotool({"getwindowname", window_}), english ? "Crayonbox\n" : "蜡笔盒\n");
    }

    // Runs xdotool on the virtual display; its standard output.
    std::string xdotool(std::vector<std::string> args) {
        ChildProcess::Setup setup;
        setup.args = {"xdotool"};
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.env = {{"DISPLAY", xvfb_.display()}};
        const devkit::RunResult run = devkit::runToEnd(setup, kPatience);
        EXPECT_EQ(run.status, 0) << "xdotool " << args[0] << ": " << run.err;
        return run.out;
    }

    // Presses keys as the keyboard does (through the X server, to the window under the pointer),
    // so that the game may end on the press: keys sent to the window itself fail once it has gone.
    void pressKeys(const std::string& keys) {
        xdotool({"mousemove", "--window", window_, "20", "20", "key", keys});
    }

    // Clicks at a design point, mapped onto a window of w x h pixels, with a mouse button.
    void clickAt(float x, float y, int w, int h, int button = 1) {
        const long px = std::lround(x * w / 1024.0), py = std::lround((576 - y) * h / 576.0);
        xdotool({"mousemove", "--window", window_, std::to_string(px), std::to_string(py), "click",
                 std::to_string(button)});
    }

    // The window's place and size on the screen, as "X,Y WxH".
    std::string geometry() {
        const std::string text = xdotool({"getwindowgeometry", window_});
        auto field = [&](const std::string& label) {
            const auto at = text.find(label);
            if (at == std::string::npos) return std::string("?");
            const auto from = at + label.size();
            return text.substr(from, text.find_first_of(" \n", from) - from);
        };
        return field("Position: ") + " " + field("Geometry: ");
    }

    // Waits until the window is at `expected` ("X,Y WxH"); the last geometry seen.
    std::string waitForGeometry(const std::string& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
        std::string seen = geometry();
        while (seen != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = geometry();
        }
        return seen;
    }

    // Waits until the trace holds an event matching `pattern` after index `from`.
    bool waitFor(const json& pattern, int from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
        while (std::chrono::steady_clock::now() < deadline) {
            trace_.load(dir_.file("trace.jsonl"));
            if (trace_.indexOf(pattern, from) >= 0) return true;
            if (!game_.running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    devkit::XvfbServer xvfb_;
    TempDir dir_;
    ChildProcess game_;
    TraceLog trace_;
    std::string window_;
};

TEST_F(WindowRun, AClickIsATouchAndClosingTheWindowEndsWithStatusZero) {
    startGame(640, 360, {"--mute", "--verbose"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(xdotool({"getwindowgeometry", window_}).find("640x360"), std::string::npos);

    // The speaker at design (70, 510): the music pauses and the choice is stored.
    clickAt(70, 510, 640, 360);
    ASSERT_TRUE(waitFor({{"ev", "music"}, {"op", "pause"}})) << trace_.text();
    EXPECT_TRUE(waitFor({{"ev", "pref"}, {"key", "isp"}, {"value", 2}})) << trace_.text();
    const int paused = trace_.indexOf({{"ev", "music"}, {"op", "pause"}});
    // In a window the trace counts frames drawn and real seconds since launch.
    EXPECT_GT(trace_.events()[paused]["frame"].get<int>(), 0);
    EXPECT_GT(trace_.events()[paused]["t"].get<double>(), 0.0);

    // Resized to another shape, the design space stretches onto the new size; the right button
    // is the finger as well.
    xdotool({"windowsize", "--sync", window_, "960", "300"});
    ASSERT_TRUE(waitFor({{"ev", "log"}, {"text", "screen 960x300"}})) << trace_.text();
    clickAt(70, 510, 960, 300, 3);
    ASSERT_TRUE(waitFor({{"ev", "music"}, {"op", "resume"}}, paused)) << trace_.text();
    // The play button lies where only the right mapping finds it: at the old size, or unmapped,
    // the same pixel is a point beside it.
    clickAt(500, 258, 960, 300);
    ASSERT_TRUE(waitFor({{"ev", "scene"}, {"name", "Cselect"}})) << trace_.text();

    ASSERT_TRUE(devkit::WindowCloser::requestClose(xvfb_.display(), std::stoul(window_)));
    const auto status = game_.wait(kPatience);
    ASSERT_TRUE(status.has_value()) << "the game did not end when its window was closed";
    EXPECT_EQ(*status, 0);
}

TEST_F(WindowRun, TheWindowShowsTheCrayonBoxAsItsIcon) {
    startGame(640, 360, {"--mute"});
    ASSERT_FALSE(HasFatalFailure());
    const auto icon = devkit::WindowIcon::read(xvfb_.display(), std::stoul(window_));
    ASSERT_TRUE(icon.has_value()) << "the window has no icon";
    ASSERT_EQ(icon->width, 128);
    ASSERT_EQ(icon->height, 128);
    // Transparent around the box; the box's orange side, opaque, right of its white wave.
    EXPECT_EQ(icon->at(0, 0) >> 24, 0u);
    const std::uint32_t side = icon->at(94, 96);
    EXPECT_EQ(side >> 24, 0xffu);
    const int r = (side >> 16) & 0xff, g = (side >> 8) & 0xff, b = side & 0xff;
    EXPECT_NEAR(r, 0xff, 8);
    EXPECT_NEAR(g, 0x8a, 8);
    EXPECT_NEAR(b, 0x3d, 8);
}

// In English too (the window then says so in its title).
TEST_F(WindowRun, EscapeTwiceEndsTheGame) {
    startGame(1024, 576, {"--lang", "en"});
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"mousemove", "--window", window_, "400", "300"});
    xdotool({"key", "--window", window_, "Escape"});
    xdotool({"key", "--window", window_, "Escape"});
    ASSERT_TRUE(waitFor({{"ev", "end"}})) << trace_.text();
    const auto status = game_.wait(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

TEST_F(WindowRun, AWindowFitsTheScreenKeepingItsShapeAndNeverGetsTooSmall) {
    struct Case {
        int width, height;
        std::string expected;  // on the 1280x800 screen
    };
    const Case cases[] = {
        {1920, 1080, "0,40 1280x720"},   // wider than the screen: 16:9 kept
        {600, 1000, "400,0 480x800"},    // taller than the screen: the portrait shape kept
        {100, 50, "460,310 360x180"},    // grown to the smallest usable size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        startGame(c.width, c.height, {"--mute", "--verbose"});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(waitForGeometry(c.expected), c.expected);
        // The game draws for the window it got: the speaker is where that size puts it.
        const int w = std::stoi(c.expected.substr(c.expected.find(' ') + 1));
        const int h = std::stoi(c.expected.substr(c.expected.find('x') + 1));
        clickAt(70, 510, w, h);
        EXPECT_TRUE(waitFor({{"ev", "music"}, {"op", "pause"}})) << trace_.text();
    }

    // Squeezed smaller than the minimum, the window grows back to it, and so does the game's screen.
    startGame(800, 450, {"--mute", "--verbose"});
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"windowsize", window_, "60", "40"});
    EXPECT_EQ(waitForGeometry("240,175 320x180"), "240,175 320x180");
    EXPECT_TRUE(waitFor({{"ev", "log"}, {"text", "screen 320x180"}})) << trace_.text();
    trace_.load(dir_.file("trace.jsonl"));
    EXPECT_EQ(trace_.countLogLines("screen 60x40"), 0) << trace_.text();
}

TEST_F(WindowRun, FullScreenCoversTheDisplayAndF11SwitchesBetweenItAndTheWindow) {
    startGame(800, 450, {"--mute", "--verbose", "--fullscreen"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(waitForGeometry("0,0 1280x800"), "0,0 1280x800");
    // A click on the screen itself, where the speaker is on the whole display.
    auto clickOnScreen = [&](float x, float y) {
        xdotool({"mousemove", "--sync", std::to_string(std::lround(x * 1280 / 1024.0)),
                 std::to_string(std::lround((576 - y) * 800 / 576.0)), "click", "1"});
    };
    clickOnScreen(70, 510);
    ASSERT_TRUE(waitFor({{"ev", "music"}, {"op", "pause"}})) << trace_.text();

    // F11: back to the window asked for, centred; then full screen again.
    xdotool({"key", "--window", window_, "F11"});
    EXPECT_EQ(waitForGeometry("240,175 800x450"), "240,175 800x450");
    ASSERT_TRUE(waitFor({{"ev", "log"}, {"text", "screen 800x450"}})) << trace_.text();
    clickAt(70, 510, 800, 450);
    const int paused = trace_.indexOf({{"ev", "music"}, {"op", "pause"}});
    ASSERT_TRUE(waitFor({{"ev", "music"}, {"op", "resume"}}, paused)) << trace_.text();
    xdotool({"key", "--window", window_, "F11"});
    EXPECT_EQ(waitForGeometry("0,0 1280x800"), "0,0 1280x800");
    const int resumed = trace_.indexOf({{"ev", "music"}, {"op", "resume"}});
    ASSERT_TRUE(waitFor({{"ev", "log"}, {"text", "screen 1280x800"}}, resumed)) << trace_.text();
    clickOnScreen(70, 510);
    EXPECT_TRUE(waitFor({{"ev", "music"}, {"op", "pause"}}, resumed)) << trace_.text();
}

// A child hammering F11, or a desktop tool resizing the window again and again: whatever the
// window went through, a moment after the last change the title fills it at its size, with no
// old picture in a corner and no black where the window is. Without a window manager each switch
// costs SDL 100 ms of waiting for one, and presses come every 20 ms: a game that switched for
// every press showed the old picture for seconds after the last.
TEST_F(WindowRun, EveryResizeAndSwitchIsDrawnWholeAtTheNewSizeHoweverFastTheyCome) {
    struct Case {
        const char* name;
        std::string expected;  // the window at the end, on the 1280x800 screen
        int presses;           // of F11, 20 ms apart; or none, and resizes instead
        std::vector<std::pair<int, int>> sizes;  // by another program, 20 ms apart
    };
    std::vector<std::pair<int, int>> resizes;
    const std::pair<int, int> cycle[] = {{800, 450}, {1200, 700}, {640, 360}, {1024, 576}, {500, 500}};
    for (int i = 0; i < 60; ++i) resizes.push_back(cycle[i % 5]);
    resizes.push_back({900, 500});
    const Case cases[] = {
        {"F11 100 times: back in the window", "128,112 1024x576", 100, {}},
        {"F11 101 times: full screen", "0,0 1280x800", 101, {}},
        {"resized 61 times by another program", "128,112 900x500", 0, resizes},
    };
    // Two frames that switch (each waiting out SDL's 100 ms) and room for a loaded machine; a
    // game that falls behind the keys takes seconds.
    constexpr double kCatchUp = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame(1024, 576, {"--mute"});
        ASSERT_FALSE(HasFatalFailure());
        XScreen screen(xvfb_.display());
        ASSERT_TRUE(screen.open());
        const unsigned long window = std::stoul(window_);
        ASSERT_EQ(screen.geometry(window), "128,112 1024x576");
        if (c.presses > 0) {
            xdotool({"key", "--window", window_, "--repeat", std::to_string(c.presses), "--delay", "20", "F11"});
        } else {
            for (std::size_t i = 0; i < c.sizes.size(); ++i) {
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                screen.resize(window, c.sizes[i].first, c.sizes[i].second);
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kCatchUp);

        std::string problem;
        while (true) {
            const bool late = std::chrono::steady_clock::now() > deadline;
            const std::string seen = screen.geometry(window);
            problem = seen == c.expected ? e2e::checkShowsTitle(screen.grab(seen)) : "the window is at " + seen;
            if (problem.empty() || late) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(problem, "") << "the window " << kCatchUp << " s after the last change";
    }
}

// Ctrl+Q ends the game as closing its window does, and so does Ctrl+Alt+Q, in a kiosk the only way.
TEST_F(WindowRun, TheQuitKeysEndTheGameWithStatusZero) {
    struct Case {
        std::vector<std::string> extra;
        const char* keys;
    };
    const Case cases[] = {
        {{"--mute"}, "ctrl+q"},
        {{"--mute"}, "ctrl+alt+q"},
        {{"--mute", "--kiosk"}, "ctrl+alt+q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.extra.size() > 1 ? " in a kiosk" : ""));
        startGame(800, 450, c.extra);
        ASSERT_FALSE(HasFatalFailure());
        pressKeys(c.keys);
        const auto status = game_.wait(kPatience);
        ASSERT_TRUE(status.has_value()) << "the game did not end at " << c.keys;
        EXPECT_EQ(*status, 0);
        trace_.load(dir_.file("trace.jsonl"));
        EXPECT_EQ(trace_.count({{"ev", "end"}}), 0) << "the keys end the process, not the game's own end";
    }
}

// A kiosk, for a machine children use alone: whatever a child does, the game stays, full screen,
// and comes back to the title; Escape is still the back key. Each case waits for the trace to say
// the game has handled what was done, then for the title on the whole screen; then Ctrl+Alt+Q,
// and nothing else, ends it with status 0.
TEST_F(WindowRun, AKioskStaysOnTheTitleWhateverAChildDoesUntilCtrlAltQ) {
    // A click on the screen itself, which the kiosk covers.
    auto clickOnScreen = [&](float x, float y) {
        xdotool({"mousemove", "--sync", std::to_string(std::lround(x * 1280 / 1024.0)),
                 std::to_string(std::lround((576 - y) * 800 / 576.0)), "click", "1"});
    };
    auto key = [&](const char* keys) { xdotool({"key", "--window", window_, keys}); };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> handled;  // the trace shows the act has run its course
        int ends = 0;                   // the game's own ends it makes (each followed by a fresh start)
    };
    const Case cases[] = {
        {"the title's double back starts the game again",
         [&] {
             key("Escape");
             key("Escape");
         },
         [&] {
             if (!waitFor({{"ev", "end"}})) return false;
             return waitFor({{"ev", "scene"}, {"name", "HelloWorld"}}, trace_.indexOf({{"ev", "end"}}));
         },
         1},
        {"Escape leads back from a scene to the title",
         [&] {
             clickOnScreen(500, 258);
             if (waitFor({{"ev", "scene"}, {"name", "Cselect"}})) key("Escape");
         },
         [&] {
             const int chooser = trace_.indexOf({{"ev", "scene"}, {"name", "Cselect"}});
             return chooser >= 0 && waitFor({{"ev", "scene"}, {"name", "HelloWorld"}}, chooser);
         }},
        {"closing the window",
         [&] { ASSERT_TRUE(devkit::WindowCloser::requestClose(xvfb_.display(), std::stoul(window_))); },
         [&] { return waitFor({{"ev", "log"}, {"text", "the window's close is held off in a kiosk"}}); }},
        {"F11 then Ctrl+Q",
         [&] {
             key("F11");
             key("ctrl+q");
         },
         [&] { return waitFor({{"ev", "log"}, {"text", "Ctrl+Q is held off in a kiosk"}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame(800, 450, {"--kiosk", "--mute", "--verbose"});
        ASSERT_FALSE(HasFatalFailure());
        XScreen screen(xvfb_.display());
        ASSERT_TRUE(screen.open());
        const unsigned long window = std::stoul(window_);
        ASSERT_EQ(waitForGeometry("0,0 1280x800"), "0,0 1280x800") << "a kiosk opens full screen";

        c.act();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(c.handled()) << trace_.text();
        ASSERT_TRUE(game_.running()) << "the game ended";
        EXPECT_EQ(trace_.count({{"ev", "end"}}), c.ends) << trace_.text();

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
        std::string problem;
        while (true) {
            const std::string seen = screen.geometry(window);
            problem = seen == "0,0 1280x800" ? e2e::checkShowsTitle(screen.grab(seen)) : "the window is at " + seen;
            if (problem.empty() || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(problem, "");
        EXPECT_TRUE(game_.running());

        pressKeys("ctrl+alt+q");
        const auto status = game_.wait(kPatience);
        ASSERT_TRUE(status.has_value()) << "Ctrl+Alt+Q did not end the kiosk";
        EXPECT_EQ(*status, 0);
    }
}

// A save in a window also goes to the parent's pictures folder, the one the desktop's user folders
// file names, unless a settings file says "pictures-dir = none".
TEST_F(WindowRun, ASaveIsCopiedToTheUsersPicturesFolderUnlessTheSettingsSayNone) {
    for (const bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "pictures-dir = none" : "the user's pictures folder");
        const std::string home = dir_.file(switchedOff ? "home-off" : "home");
        std::filesystem::create_directories(home + "/.config/crayonbox");
        dir_.write(std::string(switchedOff ? "home-off" : "home") + "/.config/user-dirs.dirs",
                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        if (switchedOff)
            dir_.write("home-off/.config/crayonbox/crayonbox.conf", "pictures-dir = none\n");
        startGame(640, 360, {"--mute"}, {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}});
        ASSERT_FALSE(HasFatalFailure());
        clickAt(500, 258, 640, 360);
        ASSERT_TRUE(waitFor({{"ev", "scene"}, {"name", "Cselect"}})) << trace_.text();
        clickAt(212, 288, 640, 360);
        ASSERT_TRUE(waitFor({{"ev", "scene"}, {"name", "Ctuya"}})) << trace_.text();
        // The doodle comes in after the chooser's flash; the save button then answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        clickAt(955, 50, 640, 360);
        ASSERT_TRUE(waitFor({{"ev", "file"}, {"op", "write"}, {"name", "1.jpg"}, {"ok", true}})) << trace_.text();
        ASSERT_TRUE(devkit::WindowCloser::requestClose(xvfb_.display(), std::stoul(window_)));
        ASSERT_TRUE(game_.wait(kPatience).has_value());

        std::vector<std::string> copies;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/Bilder/Crayonbox", ec))
            copies.push_back(entry.path().string());
        if (switchedOff) {
            EXPECT_FALSE(std::filesystem::exists(home + "/Bilder")) << "a copy was made though switched off";
            continue;
        }
        ASSERT_EQ(copies.size(), 1u) << "no copy in " << home << "/Bilder/Crayonbox";
        engine::Image copy;
        ASSERT_TRUE(e2e::loadImage(copies[0], copy));
        EXPECT_EQ(copy.width, 1024);
        EXPECT_FALSE(std::filesystem::exists(home + "/Pictures"));
    }
}

}  // namespace
