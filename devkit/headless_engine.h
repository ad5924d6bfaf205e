#pragma once
// The real engine standing up headless in this process, as the tests and the benchmarks run it:
// a clean engine context, the SDL software renderer on a screen of the asked size, a view of that
// size showing the design space stretched, the built assets, a writable directory (a new
// temporary one unless one is named) and the game's own language. Frames are exactly 1/60 s, as
// in the headless runner. At its end the engine goes while the screen it drew on still exists.

#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/platform.h"
#include "engine/scene.h"

namespace engine::sdl {
class SdlPlatform;
}

namespace devkit {

class TempDir;

class HeadlessEngine {
public:
    struct Settings {
        // The screen's physical size; the design size by default.
        int width = int(engine::kDefaultDesignSize.width), height = int(engine::kDefaultDesignSize.height);
        std::string assetDir;
        // Kept when named (and made when missing); else a new temporary directory named after
        // `dataLabel`, removed at the end.
        std::string dataDir;
        std::string dataLabel = "crayonbox";
        engine::LogLevel logLevel = engine::LogLevel::Info;
        bool recordTrace = true;
        bool muted = false;
        // The game the engine is set up for (its name, language and design size).
        engine::EngineSettings game;
    };
    static constexpr float kFrame = float(engine::kDefaultFrameInterval);

    explicit HeadlessEngine(const Settings& settings);
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // The writable directory and the assets, each ending with '/'.
    const std::string& dataDir() const { return dataDir_; }
    const std::string& assetDir() const { return settings_.assetDir; }
    int width() const { return settings_.width; }
    int height() const { return settings_.height; }
    // The SDL backends the engine draws with (their draw counts).
    engine::sdl::SdlPlatform& screen() const { return *screen_; }
    // Puts `device` between the engine and the screen's graphics device (one that records every
    // call), or takes it away again (null). Make it before the first scene: the screen's
    // textures are not the device's.
    void interpose(engine::GraphicsDevice* device);

    // The engine made anew on the same screen and directories (their files stay).
    void restart();
    // Makes the scene the running one at the next frame (the first, or in place of the running
    // one) and runs that frame.
    void show(engine::Scene* scene);
    void frames(int n);
    // The running scene's layer (its first child), or null.
    engine::Node* layer() const;

private:
    void setUpEngine();

    Settings settings_;
    engine::sdl::SdlPlatform* screen_ = nullptr;
    std::unique_ptr<TempDir> ownDataDir_;
    std::string dataDir_;
};

}  // namespace devkit
