#pragma once
// One run of the game on the desktop, window or headless: the app delegate, the SDL backends,
// the view, and the calls a platform shell makes (launch, frames, background, foreground).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/sdl/sdl_platform.h"

class AppDelegate;

namespace desktop {

class GameSession {
public:
    // Creates the app delegate and asks for its graphics context attributes, as a device's start-up
    // hook does before the surface exists.
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Installs the backends, points the file utilities at the asset and writable directories, gives
    // the director a view named as the game's window ("Crayonbox") of the screen's physical size
    // (before launching, as the device shell does, so the launch keeps it) and lets the app
    // delegate finish launching.
    // `dataDirWarning`, when not empty, is logged once (the game then plays without saving).
    bool launch(std::unique_ptr<engine::sdl::SdlPlatform> platform, const std::string& assetDir,
                const std::string& dataDir, const std::string& dataDirWarning, std::string& error);

    engine::sdl::SdlPlatform& platform() { return *platform_; }
    // What the app delegate asked of the graphics context, for the window to ask of its device.
    const engine::ContextAttributes& contextAttributes() const;

    // Once the game has ended itself: starts it afresh at the title on the same screen, as a new
    // launch would (every engine service made anew, the app delegate launching again), keeping
    // the asset and writable directories. `configure` sets again what the run set in the new
    // services (language, sound, trace) before the launch. False with `error` when it fails.
    bool relaunch(const std::function<void()>& configure, std::string& error);

    // One frame of dt seconds.
    void frame(double dt);
    // True once the game has ended itself (the title's double back press).
    bool ended() const;
    // The app leaves the screen / comes back (each a no-op when already there).
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    // Writes the screen as last drawn, at its physical size, as a PNG; false with `error` when it cannot.
    bool screenshot(const std::string& path, std::string& error);
    // A hash of the screen's colours as last drawn (its alpha left out, as a screenshot leaves
    // it out); two screens hash alike only when every pixel is alike, but for a collision.
    // False when the screen cannot be read back.
    bool screenHash(std::uint64_t& hash);

    // Shuts the engine down (scenes, caches and textures first), then closes the backends.
    void shutdown();

private:
    // Points the engine at the directories, gives the director its view of the screen as it is
    // now and lets the app delegate finish launching.
    bool start(std::string& error);

    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<engine::sdl::SdlPlatform> platform_;
    bool background_ = false;
    std::string assetDir_, dataDir_;
    engine::Image screenBuffer_;  // the screen read back for its hash, reused frame after frame
};

}  // namespace desktop
