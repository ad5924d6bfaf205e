#pragma once
// The SDL2 backends behind the engine's platform interfaces: one software or accelerated
// renderer, image codecs (PNG through SDL_image, JPEG through libjpeg-turbo), fonts found with
// fontconfig, and SDL_mixer audio that falls back to silence. No SDL type leaks out of here.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine_settings.h"
#include "engine/platform.h"

namespace engine::sdl {

class ScreenPresenter;

struct WindowOptions {
    std::string title;
    // The class a desktop knows the window by (both halves of X11's WM_CLASS, which a desktop
    // entry names as its StartupWMClass); empty: SDL's own.
    std::string windowClass;
    std::string iconFile;  // a PNG the window shows as its icon; empty: none
    int width = int(kDefaultDesignSize.width), height = int(kDefaultDesignSize.height);
    bool fullscreen = false;
    bool resizable = true;
    bool accelerated = false;  // the software renderer unless asked
    // What an accelerated renderer's graphics context is asked for (the software one draws on
    // 8-bit RGBA whatever is asked).
    ContextAttributes context;
    bool vsync = true;
    bool audio = true;         // open a sound device (the game plays on silently without one)
    // SDL's offscreen and dummy video drivers make windows nobody can see: refused unless asked
    // for (the input tests, which need no display).
    bool allowInvisible = false;
    // A hidden window is the app in the background, as a minimised one is (a browser's page
    // hidden in another tab or behind a locked screen).
    bool hiddenIsBackground = false;
    // A window at least as tall as it is wide is a device held upright, in which the game does
    // not play: the app is in the background until it is turned sideways (a phone's web page,
    // which shows a picture asking for that meanwhile).
    bool uprightIsBackground = false;
    // Where the screen is shown when the window's own surface cannot show it whole (a web page at a
    // pixel density above 1): the game draws at the presenter's pixel size, off the window, and
    // hands it what changed each frame. Not owned; it must outlive the platform. Null: the window.
    ScreenPresenter* presenter = nullptr;
    // F11 switches between the window and full screen; off, the window stays as it opened.
    bool fullscreenKey = true;
    // Ctrl+Q (and Ctrl+Alt+Q) are reported as QuitKeys; off, they are left to whatever holds the
    // window (a browser, whose page is not the one to end).
    bool quitKeys = true;
};

// What the window did since the last poll, in engine terms.
struct ShellInput {
    // Quit: the window was closed. QuitKeys: Ctrl+Q was pressed, with Alt as well when `alt`.
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyReleased, Quit, Background, Foreground, Resized, Exposed, QuitKeys };
    Kind kind;
    float x = 0, y = 0;  // physical pixels, origin top-left
    int key = 0;         // engine key code (KeyCode::Back for Escape and the Android back key)
    int width = 0, height = 0;
    bool alt = false;    // QuitKeys: Alt was held with Ctrl+Q
};

class SdlPlatform {
public:
    // A software renderer on an ARGB8888 surface of w x h pixels: no video device at all.
    // With audio false (or no device), sound requests are quietly ignored.
    // Null (with the reason in the log) when the size is unusable.
    static std::unique_ptr<SdlPlatform> createHeadless(int width, int height, bool audio);
    // A real window on the display, fitted into its usable area (see WindowPlacement); or, full
    // screen, covering the whole display. Null with a one-line message on failure; `noDisplay`,
    // when given, tells whether the reason was that there is no display to show a window on.
    static std::unique_ptr<SdlPlatform> createWindow(const WindowOptions& options, std::string& error,
                                                     bool* noDisplay = nullptr);
    ~SdlPlatform();

    // The backends, to install with engine::installPlatform.
    Platform platform();
    // True for a window, false headless.
    bool isWindow() const;
    // The window's id among the process's windows (0 headless), for tests that post window events.
    std::uint32_t windowId() const;
    // True when a sound device (real or the dummy driver) is open.
    bool hasSound() const;
    // Draw calls handed to SDL so far: upright one-colour rectangles go as plain copies (cheap in
    // software), everything else as triangle geometry.
    struct DrawCounts {
        std::size_t copies = 0, geometry = 0;
        std::uint64_t framesPresented = 0;  // a frame that changes nothing is not presented
    };
    DrawCounts drawCounts() const;
    // Drains window events (window platforms only); false when there are none. F11 switches
    // between the window and full screen here, unseen by the game.
    bool pollInput(ShellInput& out);
    // Seconds from a monotonic clock (the window shell's real time).
    static double now();
    static void sleepSeconds(double s);
    // The per-user directory for the files of the game called `gameName`, ending with a
    // separator (sdl_paths.cpp). Normally created already; named even when it could not be made;
    // empty without a home.
    static std::string userDataDir(const std::string& gameName);

private:
    SdlPlatform();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
