#include "app/desktop/game_session.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/app_delegate.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/view.h"

namespace desktop {

GameSession::GameSession() : delegate_(std::make_unique<AppDelegate>()) { delegate_->declareContextAttributes(); }

GameSession::~GameSession() { shutdown(); }

const engine::ContextAttributes& GameSession::contextAttributes() const { return delegate_->contextAttributes(); }

bool GameSession::launch(std::unique_ptr<engine::sdl::SdlPlatform> platform, const std::string& assetDir,
                         const std::string& dataDir, const std::string& dataDirWarning, std::string& error) {
    platform_ = std::move(platform);
    const engine::Platform backends = platform_->platform();
    engine::installPlatform(backends);

    assetDir_ = assetDir;
    dataDir_ = dataDir;
    if (!dataDirWarning.empty()) engine::Log::write(engine::LogLevel::Warning, "desktop", "%s", dataDirWarning.c_str());
    return start(error);
}

bool GameSession::start(std::string& error) {
    const engine::Platform& backends = engine::platform();
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetPath(assetDir_);
    files.setWritablePath(dataDir_);
    ENGINE_LOG_DEBUG("desktop", "assets %s, data directory %s", assetDir_.c_str(), dataDir_.c_str());

    engine::Director& director = engine::Director::instance();
    const int width = backends.graphics->screenWidth(), height = backends.graphics->screenHeight();
    // Named as the game's window; a launch that had to make a view would call it "My Game".
    director.setView(engine::View::create(engine::EngineContext::settings().title, width, height));
    if (!delegate_->launchFinished()) {
        error = "the game did not launch";
        return false;
    }
    return true;
}

bool GameSession::relaunch(const std::function<void()>& configure, std::string& error) {
    if (!platform_) {
        error = "the game was shut down";
        return false;
    }
    // The old run's scenes, caches and textures go while the screen they were drawn on stays.
    engine::EngineContext::reset();
    background_ = false;
    if (configure) configure();
    return start(error);
}

// Ending the game does not stop this call, so the caller checks ended() after each frame.
void GameSession::frame(double dt) { engine::Director::instance().frame(static_cast<float>(dt)); }

bool GameSession::ended() const { return engine::Director::instance().hasEnded(); }

// The flag flips before the delegate is told, and repeated calls reach it once. It starts false,
// so a foreground call before any background call does nothing.
void GameSession::enterBackground() {
    if (background_) return;
    background_ = true;
    delegate_->enteredBackground();
}

void GameSession::enterForeground() {
    if (!background_) return;
    background_ = false;
    delegate_->willEnterForeground();
}

bool GameSession::screenshot(const std::string& path, std::string& error) {
    const engine::Platform& backends = engine::platform();
    // readPixels takes no target, so the screen is selected first.
    backends.graphics->setTarget(0);
    engine::Image screen = backends.graphics->readPixels();
    if (screen.empty()) {
        error = "cannot read the screen back";
        return false;
    }
    // The screen is opaque as shown, whatever its surface keeps in the alpha byte.
    for (std::size_t i = 3; i < screen.pixels.size(); i += 4) screen.pixels[i] = 255;
    screen.opaque = true;
    std::vector<std::uint8_t> png;
    // Encoding comes before the file is opened, so a failure here leaves an existing file at that
    // path untouched.
    if (!backends.images->encodePng(screen, png)) {
        error = "cannot encode the screenshot " + path;
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes buffered bytes, so a late write error shows in the stream state tested next;
    // the destructor would drop it.
    if (file) file.close();
    if (!file) {
        error = "cannot write the screenshot " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool GameSession::screenHash(std::uint64_t& hash) {
    const engine::Platform& backends = engine::platform();
    backends.graphics->setTarget(0);
    backends.graphics->readPixelsInto(screenBuffer_);
    if (screenBuffer_.empty()) return false;
    // FNV-1a a pixel at a time, over red, green and blue.
    hash = 0xcbf29ce484222325ull;
    const std::uint8_t* p = screenBuffer_.pixels.data();
    for (std::size_t i = 0, n = std::size_t(screenBuffer_.width) * screenBuffer_.height; i < n; ++i, p += 4) {
        const std::uint64_t rgb = std::uint64_t(p[0]) | std::uint64_t(p[1]) << 8 | std::uint64_t(p[2]) << 16;
        hash = (hash ^ rgb) * 0x100000001b3ull;
    }
    return true;
}

// A held platform marks a session still to be torn down, so a second call, such as the
// destructor's, does nothing.
void GameSession::shutdown() {
    if (platform_) {
        // The engine goes (scenes, caches and textures first) while the graphics device they live on
        // still exists.
        engine::EngineContext::shutdown();
        // The global entry is cleared before the platform behind it is destroyed.
        engine::installPlatform({});
        platform_.reset();
    }
}

}  // namespace desktop
