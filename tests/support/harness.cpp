#include "tests/support/harness.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/game_scenes.h"
#include "app/kit/scene_router.h"
#include "devkit/temp_dir.h"
#include "engine/audio_player.h"
#include "engine/engine_context.h"
#include "engine/file_utils.h"
#include "engine/heap_memory.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/view.h"

#ifndef CRAYONBOX_TEST_ASSET_DIR
#error "CRAYONBOX_TEST_ASSET_DIR must name the built asset directory"
#endif

namespace testsupport {

namespace {

constexpr float kFrame = 1.0f / 60;

// One headless platform per process, kept across harnesses: starting SDL is the costly part.
struct SharedPlatform {
    std::unique_ptr<engine::sdl::SdlPlatform> platform;
    int width = 0, height = 0;
};

// Never destroyed: at exit other singletons (the director's textures) may still refer to it,
// and the process's end frees it anyway.
SharedPlatform& shared() {
    static SharedPlatform* instance = new SharedPlatform();
    return *instance;
}

engine::sdl::SdlPlatform& platformOfSize(int w, int h) {
    SharedPlatform& s = shared();
    if (!s.platform || s.width != w || s.height != h) {
        // The director has already let go of every texture of the old one.
        s.platform.reset();
        engine::HeapMemory::keepPicturesOutOfTheHeap();  // as the game's entry point does
        s.platform = engine::sdl::SdlPlatform::createHeadless(w, h, false);
        if (!s.platform) {
            std::fprintf(stderr, "harness: cannot create a %dx%d headless screen\n", w, h);
            std::abort();
        }
        s.width = w;
        s.height = h;
    }
    return *s.platform;
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

struct Harness::Impl {
    engine::sdl::SdlPlatform* platform = nullptr;
    // The data directory when the harness made it (removed at the end).
    std::unique_ptr<devkit::TempDir> ownDataDir;
};

Harness::Harness(int w, int h, const std::string& dataDir) : impl_(std::make_unique<Impl>()) {
    // A clean slate first, while the platform whose textures the last run made is still installed.
    engine::EngineContext::reset();
    engine::Director& director = engine::Director::instance();
    impl_->platform = &platformOfSize(w, h);
    engine::installPlatform(impl_->platform->platform());

    engine::View* view = engine::View::create("Crayonbox", w, h);
    view->setDesignResolution(1024, 576, engine::ScalePolicy::Stretch);
    director.setView(view);

    if (dataDir.empty()) {
        impl_->ownDataDir = std::make_unique<devkit::TempDir>("crayonbox-test");
        dataDir_ = withSlash(impl_->ownDataDir->path());
    } else {
        dataDir_ = withSlash(dataDir);
        std::filesystem::create_directories(dataDir_);
    }
    engine::FileUtils::instance().setWritablePath(dataDir_);
    engine::FileUtils::instance().setAssetPath(assetDir());
    // The game's own language; a test of another sets it after building the harness.
    engine::FileUtils::instance().setLanguage("zh");
    engine::Preferences::instance().reload();

    engine::Log::setLevel(engine::LogLevel::Info);
    engine::Trace::instance().setRecording(true);
    engine::Trace::instance().clearRecorded();
    engine::AudioPlayer::instance().setMuted(false);
    // The scenes open one another as in the game (a test may have taken some away).
    registerGameScenes(kit::SceneRouter::instance());
}

Harness::~Harness() {
    // Scenes go before their files, so nothing they hold outlives the directory.
    engine::EngineContext::reset();
    impl_->ownDataDir.reset();
}

std::string Harness::assetDir() { return withSlash(CRAYONBOX_TEST_ASSET_DIR); }

std::uint64_t Harness::framesPresented() const { return impl_->platform->drawCounts().framesPresented; }

void Harness::start(engine::Scene* scene) {
    engine::Director::instance().runFirstScene(scene);
    frames(1);
}

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(kFrame);
}

void Harness::wait(double seconds) { frames(int(std::lround(seconds * 60))); }

void Harness::down(float x, float y) { engine::Director::instance().getEventDispatcher().touchBegan({x, y}); }

void Harness::move(float x, float y) { engine::Director::instance().getEventDispatcher().touchMoved({x, y}); }

void Harness::up(float x, float y) { engine::Director::instance().getEventDispatcher().touchEnded({x, y}); }

void Harness::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void Harness::cancel() { engine::Director::instance().getEventDispatcher().touchCancelled(); }

void Harness::key(int code) {
    engine::Director::instance().getEventDispatcher().keyReleased(static_cast<engine::KeyCode>(code));
}

engine::Scene* Harness::scene() const { return engine::Director::instance().getRunningScene(); }

std::string Harness::sceneName() const {
    engine::Scene* s = scene();
    return s ? s->getName() : std::string();
}

engine::Layer* Harness::layer() const {
    engine::Scene* s = scene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::Layer*>(s->getChildren().front());
}

std::vector<engine::TraceEvent> Harness::events(const std::string& ev) const {
    std::vector<engine::TraceEvent> out;
    for (const engine::TraceEvent& e : engine::Trace::instance().recorded())
        if (e.ev == ev) out.push_back(e);
    return out;
}

int Harness::count(const std::string& ev, const std::string& field, const std::string& value) const {
    int n = 0;
    for (const engine::TraceEvent& e : engine::Trace::instance().recorded())
        if (e.ev == ev && e.get(field) == value) ++n;
    return n;
}

void Harness::clearTrace() { engine::Trace::instance().clearRecorded(); }

engine::Image Harness::screen() const {
    engine::GraphicsDevice* device = engine::platform().graphics;
    if (!device) return engine::Image{};
    // Between frames the screen is the device's target.
    device->setTarget(0);
    return device->readPixels();
}

bool Harness::savePng(const engine::Image& image, const std::string& path) const {
    engine::ImageCodec* codec = engine::platform().images;
    std::vector<std::uint8_t> png;
    if (!codec || !codec->encodePng(image, png)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

}  // namespace testsupport
