#include "tests/support/harness.h"

#include <cmath>
#include <fstream>

#include "app/game_scenes.h"
#include "app/game_settings.h"
#include "devkit/headless_engine.h"
#include "engine/sdl/sdl_platform.h"
#include "kit/scene_router.h"

#ifndef CRAYONBOX_TEST_ASSET_DIR
#error "CRAYONBOX_TEST_ASSET_DIR must name the built asset directory"
#endif

namespace testsupport {

Harness::Harness(int w, int h, const std::string& dataDir)
    : engine_(std::make_unique<devkit::HeadlessEngine>(devkit::HeadlessEngine::Settings{
          .width = w,
          .height = h,
          .assetDir = assetDir(),
          .dataDir = dataDir,
          .dataLabel = "crayonbox-test",
          .logLevel = engine::LogLevel::Info,
          .recordTrace = true,
          .muted = false,
          .game = gameSettings(),
      })) {
    // The scenes open one another as in the game (a test may have taken some away).
    registerGameScenes(kit::SceneRouter::instance());
}

// Defined here because the header only forward-declares HeadlessEngine, and unique_ptr needs the
// complete type to delete it.
Harness::~Harness() = default;

const std::string& Harness::dataDir() const { return engine_->dataDir(); }

std::string Harness::assetDir() {
    std::string dir = CRAYONBOX_TEST_ASSET_DIR;
    // The empty check must come first, since back() on an empty string is undefined.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::uint64_t Harness::framesPresented() const { return engine_->screen().drawCounts().framesPresented; }

void Harness::start(engine::Scene* scene) { engine_->show(scene); }

void Harness::frames(int n) { engine_->frames(n); }

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.008 s (0.48 of a
// frame) gives none.
void Harness::wait(double seconds) { frames(int(std::lround(seconds * 60))); }

void Harness::down(float x, float y) { engine::Director::instance().getEventDispatcher().touchBegan({x, y}); }

void Harness::move(float x, float y) { engine::Director::instance().getEventDispatcher().touchMoved({x, y}); }

void Harness::up(float x, float y) { engine::Director::instance().getEventDispatcher().touchEnded({x, y}); }

// No frame runs between the two touches; to hold one, call down(), frames() and up() separately.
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

engine::Layer* Harness::layer() const { return dynamic_cast<engine::Layer*>(engine_->layer()); }

// Returns copies in recorded order, so the result stays usable after clearTrace().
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
    // If the file did not open, the stream is already in a failed state: this write does nothing
    // and the result is false.
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

}  // namespace testsupport
