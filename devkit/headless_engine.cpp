#include "devkit/headless_engine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "devkit/temp_dir.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine/heap_memory.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/trace.h"
#include "engine/view.h"

namespace devkit {

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// One screen per process, kept from one engine to the next: starting SDL is the costly part.
// Never destroyed: at exit what outlives the engines (a picture kept for the next save) may
// still refer to it, and the process's end frees it anyway.
engine::sdl::SdlPlatform& screenOfSize(int width, int height) {
    struct Kept {
        std::unique_ptr<engine::sdl::SdlPlatform> screen;
        int width = 0, height = 0;
    };
    static auto* kept = new Kept();
    if (!kept->screen || kept->width != width || kept->height != height) {
        // Every engine on the old one has gone, with its textures.
        kept->screen.reset();
        engine::HeapMemory::keepPicturesOutOfTheHeap();  // as the game's entry points do
        kept->screen = engine::sdl::SdlPlatform::createHeadless(width, height, false);
        if (!kept->screen) {
            std::fprintf(stderr, "devkit: cannot make a %dx%d headless screen\n", width, height);
            std::abort();
        }
        kept->width = width;
        kept->height = height;
    }
    return *kept->screen;
}

}  // namespace

HeadlessEngine::HeadlessEngine(const Settings& settings) : settings_(settings) {
    settings_.assetDir = withSlash(settings_.assetDir);
    // The last engine's textures go while the screen they were made on is still installed.
    engine::EngineContext::shutdown();
    screen_ = &screenOfSize(settings_.width, settings_.height);
    engine::installPlatform(screen_->platform());
    if (settings_.dataDir.empty()) {
        ownDataDir_ = std::make_unique<TempDir>(settings_.dataLabel);
        dataDir_ = withSlash(ownDataDir_->path());
    } else {
        dataDir_ = withSlash(settings_.dataDir);
        std::filesystem::create_directories(dataDir_);
    }
    setUpEngine();
}

HeadlessEngine::~HeadlessEngine() {
    // The scenes and their textures go before the files and the screen they were made on.
    engine::EngineContext::shutdown();
    engine::installPlatform({});
    ownDataDir_.reset();
}

void HeadlessEngine::setUpEngine() {
    const engine::EngineSettings& game = settings_.game;
    engine::EngineContext::setup(game);
    // A view as a shell makes it: named as the game's window, over the whole screen.
    engine::View* view = engine::View::create(game.title, settings_.width, settings_.height);
    view->setDesignResolution(game.designSize.width, game.designSize.height, game.scalePolicy);
    engine::Director::instance().setView(view);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setWritablePath(dataDir_);
    files.setAssetPath(settings_.assetDir);
    engine::Log::setLevel(settings_.logLevel);
    engine::Trace::instance().setRecording(settings_.recordTrace);
    engine::AudioPlayer::instance().setMuted(settings_.muted);
}

void HeadlessEngine::interpose(engine::GraphicsDevice* device) {
    engine::Platform backends = screen_->platform();
    if (device) backends.graphics = device;
    engine::installPlatform(backends);
}

void HeadlessEngine::restart() {
    engine::EngineContext::shutdown();
    setUpEngine();
}

void HeadlessEngine::show(engine::Scene* scene) {
    engine::Director::instance().replaceScene(scene);
    frames(1);
}

void HeadlessEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(kFrame);
}

engine::Node* HeadlessEngine::layer() const {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

}  // namespace devkit
