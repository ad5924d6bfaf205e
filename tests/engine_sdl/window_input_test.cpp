// The window shell's input, on SDL's dummy video driver (no display needed): SDL events in,
// engine touches, keys and app events out. This test alone speaks SDL, to make the events.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/sdl/sdl_platform.h"
#include "tests/engine_sdl/shell_input_text.h"

namespace {

using engine::sdl::ShellInput;
using Kind = ShellInput::Kind;

// One window serves the whole suite, so its state carries over from test to test: a test that
// resizes it must put it back to 320 x 180, because the finger cases work out their positions from
// that size.
class WindowInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come before the window is made, since SDL reads the variable when its video part
        // starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::sdl::WindowOptions options;
        options.width = 320;
        options.height = 180;
        options.audio = false;
        options.allowInvisible = true;
        std::string error;
        // The suite takes ownership here, and TearDownTestSuite deletes the platform.
        platform_ = engine::sdl::SdlPlatform::createWindow(options, error).release();
        ASSERT_NE(platform_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete platform_;
        platform_ = nullptr;
        unsetenv("SDL_VIDEODRIVER");
    }
    void SetUp() override {
        // An ASSERT in SetUpTestSuite leaves only that function, so the pointer is checked again
        // before it is used.
        ASSERT_NE(platform_, nullptr);
        window_ = platform_->windowId();
        // SDL uses 0 for no window.
        ASSERT_NE(window_, 0u);
        // Throws away what making the window or an earlier test left queued, so that each test
        // sees only its own events.
        drain();
    }
    // What the platform makes of everything queued so far.
    static std::vector<ShellInput> drain() {
        // Polls until the platform has nothing more to give, and keeps the order of the inputs.
        std::vector<ShellInput> out;
        ShellInput in{};
        while (platform_->pollInput(in)) out.push_back(in);
        return out;
    }
    static engine::sdl::SdlPlatform* platform_;
    // Looked up afresh for each test; window events are addressed with it.
    Uint32 window_ = 0;
};

engine::sdl::SdlPlatform* WindowInputTest::platform_ = nullptr;

// Position is in window coordinates. A plain mouse has which = 0; SDL_TOUCH_MOUSEID there marks a
// mouse event SDL made up from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse, a finger's position is a fraction of the window, from 0 to 1 on both axes.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Also makes presses, when given SDL_KEYDOWN. The repeat field stays 0, as in a first press.
SDL_Event keyUp(SDL_Keycode key, Uint32 type = SDL_KEYUP) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event key(SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
    SDL_Event e = keyUp(sym, type);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// The window's ID is left at 0 here; the loops that push the events fill it in, as each knows
// which window it tests.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

std::string describe(const std::vector<ShellInput>& inputs) { return sdltest::describeInputs(inputs); }

struct InputCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::string expected;
};

TEST_F(WindowInputTest, SdlEventsBecomeTheSingleTouchKeysAndAppEvents) {
    const SDL_FingerID a = 11, b = 22;
    const InputCase cases[] = {
        {"mouse press, drag, release",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(15, 25), mouseButton(SDL_MOUSEBUTTONUP, 30, 40)},
         "TouchBegan(10,20) TouchMoved(15,25) TouchEnded(30,40) "},
        {"mouse moving with no button held", {mouseMotion(5, 5)}, ""},
        {"any button is the finger",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), mouseMotion(2, 3),
          mouseButton(SDL_MOUSEBUTTONUP, 4, 5, SDL_BUTTON_RIGHT), mouseButton(SDL_MOUSEBUTTONDOWN, 6, 6, SDL_BUTTON_MIDDLE),
          mouseButton(SDL_MOUSEBUTTONUP, 7, 7, SDL_BUTTON_MIDDLE)},
         "TouchBegan(1,1) TouchMoved(2,3) TouchEnded(4,5) TouchBegan(6,6) TouchEnded(7,7) "},
        {"the button that began the touch ends it",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), mouseButton(SDL_MOUSEBUTTONDOWN, 2, 2, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONUP, 3, 3, SDL_BUTTON_RIGHT), mouseMotion(4, 4), mouseButton(SDL_MOUSEBUTTONUP, 5, 5)},
         "TouchBegan(1,1) TouchMoved(4,4) TouchEnded(5,5) "},
        {"mouse made up from a finger",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         ""},
        {"finger in window fractions",
         {finger(SDL_FINGERDOWN, a, 0.5f, 0.5f), finger(SDL_FINGERMOTION, a, 0.25f, 0.5f),
          finger(SDL_FINGERUP, a, 1.0f, 0.0f)},
         "TouchBegan(160,90) TouchMoved(80,90) TouchEnded(320,0) "},
        {"a second finger is not a second touch",
         {finger(SDL_FINGERDOWN, a, 0.5f, 0.5f), finger(SDL_FINGERDOWN, b, 0.1f, 0.1f),
          finger(SDL_FINGERMOTION, b, 0.2f, 0.2f), finger(SDL_FINGERUP, b, 0.2f, 0.2f),
          finger(SDL_FINGERUP, a, 0.5f, 0.5f)},
         "TouchBegan(160,90) TouchEnded(160,90) "},
        {"a second finger that outlives the first is still no touch; the next finger is",
         {finger(SDL_FINGERDOWN, a, 0.5f, 0.5f), finger(SDL_FINGERDOWN, b, 0.1f, 0.1f),
          finger(SDL_FINGERUP, a, 0.5f, 0.5f), finger(SDL_FINGERMOTION, b, 0.2f, 0.2f),
          finger(SDL_FINGERUP, b, 0.2f, 0.2f), finger(SDL_FINGERDOWN, b, 0.25f, 0.25f),
          finger(SDL_FINGERUP, b, 0.25f, 0.25f)},
         "TouchBegan(160,90) TouchEnded(160,90) TouchBegan(80,45) TouchEnded(80,45) "},
        {"a finger while the mouse is held",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 3, 3), finger(SDL_FINGERDOWN, a, 0.5f, 0.5f),
          finger(SDL_FINGERMOTION, a, 0.6f, 0.5f), finger(SDL_FINGERUP, a, 0.6f, 0.5f),
          mouseButton(SDL_MOUSEBUTTONUP, 4, 4)},
         "TouchBegan(3,3) TouchEnded(4,4) "},
        {"mouse while a finger is down",
         {finger(SDL_FINGERDOWN, a, 0.5f, 0.5f), mouseButton(SDL_MOUSEBUTTONDOWN, 3, 3),
          mouseButton(SDL_MOUSEBUTTONUP, 3, 3), finger(SDL_FINGERUP, a, 0.5f, 0.5f)},
         "TouchBegan(160,90) TouchEnded(160,90) "},
        {"escape and the back key on release only",
         {keyUp(SDLK_ESCAPE, SDL_KEYDOWN), keyUp(SDLK_ESCAPE), keyUp(SDLK_AC_BACK), keyUp(SDLK_a)},
         "KeyReleased(6) KeyReleased(6) "},
        {"closing the window quits once", {windowEvent(SDL_WINDOWEVENT_CLOSE), plain(SDL_QUIT)}, "Quit "},
        {"Ctrl+Q on the press, with either Ctrl, and with Alt too",
         {key(SDLK_q, KMOD_LCTRL), key(SDLK_q, KMOD_LCTRL, SDL_KEYUP), key(SDLK_q, KMOD_RCTRL),
          key(SDLK_q, KMOD_LCTRL | KMOD_LALT), key(SDLK_q, KMOD_RCTRL | KMOD_RALT)},
         "QuitKeys QuitKeys QuitKeys(alt) QuitKeys(alt) "},
        {"Q alone, Alt+Q, Ctrl with another letter and a held Ctrl+Q ask nothing",
         {key(SDLK_q, KMOD_NONE), key(SDLK_q, KMOD_LALT), key(SDLK_w, KMOD_LCTRL), key(SDLK_q, KMOD_LCTRL, SDL_KEYDOWN, 1),
          key(SDLK_q, KMOD_SHIFT)},
         ""},
        {"minimise and restore",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         "Background Foreground "},
        {"minimised while touching cancels the touch",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          mouseButton(SDL_MOUSEBUTTONUP, 10, 10), windowEvent(SDL_WINDOWEVENT_RESTORED)},
         "TouchBegan(10,10) TouchCancelled Background Foreground "},
        {"resize", {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)}, "Resized "},
        {"a desktop window hidden and shown stays in the foreground",
         {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)}, ""},
    };
    for (const InputCase& c : cases) {
        for (SDL_Event e : c.events) {
            if (e.type == SDL_WINDOWEVENT) e.window.windowID = window_;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        EXPECT_EQ(describe(drain()), c.expected) << c.name;
    }
}

// A browser's page hidden behind another tab is the app in the background (the web shell asks for it).
TEST_F(WindowInputTest, AHiddenWindowIsTheBackgroundWhereAskedFor) {
    engine::sdl::WindowOptions options;
    options.width = 64;
    options.height = 36;
    options.audio = false;
    options.allowInvisible = true;
    // Set when the window is made, hence a second platform here. The shared one leaves it alone,
    // and there the same hidden and shown events give nothing.
    options.hiddenIsBackground = true;
    std::string error;
    std::unique_ptr<engine::sdl::SdlPlatform> page = engine::sdl::SdlPlatform::createWindow(options, error);
    ASSERT_NE(page, nullptr) << error;
    // Being hidden and being minimised are not counted separately: both at once give one
    // Background, and undoing both gives one Foreground.
    const InputCase cases[] = {
        {"hidden and shown", {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
         "Background Foreground "},
        {"hidden while touching cancels the touch",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 4, 4), windowEvent(SDL_WINDOWEVENT_HIDDEN),
          mouseButton(SDL_MOUSEBUTTONUP, 4, 4), windowEvent(SDL_WINDOWEVENT_SHOWN)},
         "TouchBegan(4,4) TouchCancelled Background Foreground "},
        {"hidden and minimised go to the background once",
         {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_RESTORED)},
         "Background Foreground "},
        {"shown while in the foreground", {windowEvent(SDL_WINDOWEVENT_SHOWN)}, ""},
    };
    for (const InputCase& c : cases) {
        for (SDL_Event e : c.events) {
            // The events are addressed to this page, not to the fixture's window, which is still
            // open.
            if (e.type == SDL_WINDOWEVENT) e.window.windowID = page->windowId();
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        // Polled by hand, since drain() asks the shared platform.
        std::vector<ShellInput> out;
        ShellInput in{};
        while (page->pollInput(in)) out.push_back(in);
        EXPECT_EQ(describe(out), c.expected) << c.name;
    }
}

TEST_F(WindowInputTest, ScreenFollowsTheWindowSize) {
    // Held across the resize: the same device must report the new size afterwards.
    engine::GraphicsDevice* graphics = platform_->platform().graphics;
    EXPECT_TRUE(platform_->isWindow());
    EXPECT_EQ(graphics->screenWidth(), 320);
    EXPECT_EQ(graphics->screenHeight(), 180);
    SDL_Window* window = SDL_GetWindowFromID(window_);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 400, 300);
    // The resize reaches the test as a queued event, so the queue is polled before the new size is
    // checked.
    std::vector<ShellInput> inputs = drain();
    ASSERT_FALSE(inputs.empty());
    // Only the last input is checked, so more than one Resized may arrive as long as the final one
    // has the new size.
    EXPECT_EQ(inputs.back().kind, Kind::Resized);
    EXPECT_EQ(inputs.back().width, 400);
    EXPECT_EQ(inputs.back().height, 300);
    EXPECT_EQ(graphics->screenWidth(), 400);
    EXPECT_EQ(graphics->screenHeight(), 300);
    // The screen can still be drawn on and read at its new size.
    graphics->setTarget(0);
    graphics->clear(engine::Color4B{9, 8, 7, 255});
    engine::Image screen = graphics->readPixels();
    EXPECT_EQ(screen.width, 400);
    EXPECT_EQ(screen.height, 300);
    graphics->present();
    // Puts back the size the other tests count on, and polls so that the change is taken in before
    // this test ends.
    SDL_SetWindowSize(window, 320, 180);
    drain();
}

TEST_F(WindowInputTest, F11SwitchesToFullScreenAndBackUnseenByTheGame) {
    SDL_Window* window = SDL_GetWindowFromID(window_);
    ASSERT_NE(window, nullptr);
    SDL_Rect display{};
    // The full-screen size is asked of SDL rather than written down, as it depends on the video
    // driver.
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    // Needs no capture because drain() is static. Press and release are both queued before
    // polling, so a release passed on to the game would show up in the result.
    auto pressF11 = [] {
        SDL_Event down = keyUp(SDLK_F11, SDL_KEYDOWN), up = keyUp(SDLK_F11);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        return drain();
    };
    // Full screen: the screen is the display's size, and the game hears no key.
    std::vector<ShellInput> inputs = pressF11();
    // SDL's desktop full-screen flag contains this bit too, so the test holds for either kind of
    // full screen.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    ASSERT_FALSE(inputs.empty());
    // Stricter than looking at the last input: a KeyReleased anywhere in the list fails.
    for (const ShellInput& in : inputs) EXPECT_EQ(in.kind, Kind::Resized) << describe(inputs);
    EXPECT_EQ(inputs.back().width, display.w);
    EXPECT_EQ(inputs.back().height, display.h);
    // A held key repeating does not switch back and forth.
    SDL_Event repeat = keyUp(SDLK_F11, SDL_KEYDOWN);
    // Marks the press as one SDL repeats while the key is held; without it this would count as a
    // new press and leave full screen.
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    drain();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    // And back to the window it was.
    inputs = pressF11();
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.back().kind, Kind::Resized);
    // The old size comes back by itself, which also leaves the shared window as the other tests
    // expect it.
    EXPECT_EQ(inputs.back().width, 320);
    EXPECT_EQ(inputs.back().height, 180);
}

// Presses that come faster than the frames: a frame switches once, to where all its presses lead
// (a switch waits on the window manager, so one for every press would fall behind the keys), and
// tells the game the new size once; an even number leaves the window as it was, and the game hears
// nothing.
TEST_F(WindowInputTest, F11PressedSeveralTimesInOneFrameSwitchesOnceToWhereThePressesLead) {
    SDL_Window* window = SDL_GetWindowFromID(window_);
    ASSERT_NE(window, nullptr);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    struct Case {
        int presses;
        bool fullscreen;  // afterwards
    };
    // One after the other, from the window.
    const Case cases[] = {{2, false}, {3, true}, {4, true}, {5, false}, {1, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presses) + " presses");
        const bool before = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        for (int i = 0; i < c.presses; ++i) {
            SDL_Event down = keyUp(SDLK_F11, SDL_KEYDOWN), up = keyUp(SDLK_F11);
            ASSERT_EQ(SDL_PushEvent(&down), 1);
            ASSERT_EQ(SDL_PushEvent(&up), 1);
        }
        const std::vector<ShellInput> inputs = drain();
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
        if (c.fullscreen == before) {
            EXPECT_EQ(describe(inputs), "");
            continue;
        }
        ASSERT_EQ(describe(inputs), "Resized ");
        EXPECT_EQ(inputs[0].width, c.fullscreen ? display.w : 320);
        EXPECT_EQ(inputs[0].height, c.fullscreen ? display.h : 180);
    }
}

// Keys turned off do nothing: a window that opened full screen without F11 stays full screen,
// however often it is pressed, and without the quit keys Ctrl+Q asks nothing; the game hears
// nothing of either.
TEST_F(WindowInputTest, KeysTurnedOffDoNothing) {
    engine::sdl::WindowOptions options;
    options.width = 64;
    options.height = 36;
    options.audio = false;
    options.allowInvisible = true;
    options.fullscreen = true;
    options.fullscreenKey = false;
    options.quitKeys = false;
    std::string error;
    std::unique_ptr<engine::sdl::SdlPlatform> kept = engine::sdl::SdlPlatform::createWindow(options, error);
    ASSERT_NE(kept, nullptr) << error;
    SDL_Window* window = SDL_GetWindowFromID(kept->windowId());
    ASSERT_NE(window, nullptr);
    auto poll = [&] {
        std::vector<ShellInput> out;
        ShellInput in{};
        while (kept->pollInput(in)) out.push_back(in);
        return out;
    };
    poll();
    ASSERT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    for (int presses : {1, 2, 3}) {
        for (int i = 0; i < presses; ++i) {
            SDL_Event down = keyUp(SDLK_F11, SDL_KEYDOWN), up = keyUp(SDLK_F11);
            ASSERT_EQ(SDL_PushEvent(&down), 1);
            ASSERT_EQ(SDL_PushEvent(&up), 1);
        }
        EXPECT_EQ(describe(poll()), "") << presses << " presses";
        EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << presses << " presses";
    }
    for (SDL_Event e : {key(SDLK_q, KMOD_LCTRL), key(SDLK_q, KMOD_LCTRL | KMOD_LALT)}) ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(describe(poll()), "");
}

// A frame takes the events that were there when it began: what arrives while the game handles
// them (a flood of motion, keys held down) is the next frame's, so that no stream of events can
// keep a frame from being drawn.
TEST_F(WindowInputTest, AFramesInputEndsWithTheEventsThereWhenItBegan) {
    SDL_Event began = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 2);
    ASSERT_EQ(SDL_PushEvent(&began), 1);
    ShellInput in{};
    ASSERT_TRUE(platform_->pollInput(in));
    EXPECT_EQ(describe({in}), "TouchBegan(1,2) ");
    SDL_Event later[] = {mouseMotion(3, 4), mouseButton(SDL_MOUSEBUTTONUP, 5, 6)};
    for (SDL_Event& e : later) ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_FALSE(platform_->pollInput(in)) << describe({in});
    EXPECT_EQ(describe(drain()), "TouchMoved(3,4) TouchEnded(5,6) ");
}

}  // namespace
