#include "bench/engine_stage.h"

#include <algorithm>
#include <filesystem>

#include "app/game_scenes.h"
#include "app/game_settings.h"
#include "doodle/ctuya.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/sdl/sdl_platform.h"
#include "kit/scene_router.h"

namespace bench {

EngineStage::EngineStage(const std::string& assetDir, int width, int height, Recording recording)
    : engine_(std::make_unique<devkit::HeadlessEngine>(devkit::HeadlessEngine::Settings{
          .width = width,
          .height = height,
          .assetDir = assetDir,
          .dataDir = "",
          .dataLabel = "crayonbox-bench",
          .logLevel = engine::LogLevel::Warning,
          .recordTrace = false,
          .muted = true,
          .game = gameSettings(),
      })) {
    if (recording == Recording::On) {
        recording_ = std::make_unique<PictureRecorder>(*engine_->screen().platform().graphics);
        engine_->interpose(recording_.get());
    }
    registerGameScenes(kit::SceneRouter::instance());
}

// Left to themselves the members would go in reverse order of declaration, recording_ first.
EngineStage::~EngineStage() {
    // The engine lets go of the recording device before it goes.
    engine_.reset();
    recording_.reset();
}

void EngineStage::show(engine::Scene* scene) { engine_->show(scene); }

void EngineStage::frames(int n) { engine_->frames(n); }

engine::Node* EngineStage::layer() const { return engine_->layer(); }

std::uint64_t EngineStage::framesPresented() const { return engine_->screen().drawCounts().framesPresented; }

void EngineStage::savePictures(int count) {
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    for (int i = 0; i < count; ++i) {
        show(Ctuya::createScene());
        // A stroke of its own on each, then the save button.
        const float y = 200 + 30.0f * float(i % 10);
        input.touchBegan({80, y});
        for (int step = 1; step <= 10; ++step) input.touchMoved({80 + 70.0f * float(step), y + 10.0f * float(step % 3)});
        input.touchEnded({780, y});
        input.touchBegan({955, 50});
        input.touchEnded({955, 50});
        frames(2);
    }
}

void EngineStage::copyPictures(int count) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(dataDir() + "10.jpg", ec)) savePictures(10);
    // The source number cycles through the first ten: 11 copies 1, 20 copies 10, 21 copies 1.
    for (int n = 11; n <= count; ++n)
        fs::copy_file(dataDir() + std::to_string((n - 1) % 10 + 1) + ".jpg", dataDir() + std::to_string(n) + ".jpg",
                      fs::copy_options::overwrite_existing, ec);
    if (std::FILE* counter = std::fopen((dataDir() + "count.txt").c_str(), "wb")) {
        // One above the highest picture: 101 for a count of 100, and 11 for a count of 5, as ten
        // exist by then.
        std::fprintf(counter, "%d", std::max(count, 10) + 1);
        std::fclose(counter);
    }
}

void EngineStage::clearData() {
    engine_->restart();
    std::error_code ignored;
    // Only the entries go, the directory itself stays; with the error code a failed removal does
    // not throw.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace bench
