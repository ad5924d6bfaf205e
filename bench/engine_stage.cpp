#include "bench/engine_stage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game_scenes.h"
#include "app/kit/scene_router.h"
#include "doodle/ctuya.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/heap_memory.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/trace.h"
#include "engine/view.h"

namespace bench {

EngineStage::EngineStage(const std::string& assetDir, int width, int height) : width_(width), height_(height) {
    engine::HeapMemory::keepPicturesOutOfTheHeap();  // as the game's entry point does
    platform_ = engine::sdl::SdlPlatform::createHeadless(width_, height_, false);
    if (!platform_) {
        std::fprintf(stderr, "bench: cannot make a headless screen\n");
        std::exit(1);
    }
    engine::Platform backends = platform_->platform();
    recording_ = std::make_unique<PictureRecorder>(*backends.graphics);
    backends.graphics = recording_.get();
    engine::installPlatform(backends);

    setUpView();

    dataTemp_ = std::make_unique<devkit::TempDir>("crayonbox-bench");
    dataDir_ = dataTemp_->path() + "/";
    engine::FileUtils::instance().setWritablePath(dataDir_);
    std::string assets = assetDir;
    if (!assets.empty() && assets.back() != '/') assets += '/';
    engine::FileUtils::instance().setAssetPath(assets);
    assetDir_ = assets;
    engine::Preferences::instance().reload();
    engine::Log::setLevel(engine::LogLevel::Warning);
    engine::Trace::instance().setRecording(false);
    engine::AudioPlayer::instance().setMuted(true);
    registerGameScenes(kit::SceneRouter::instance());
}

EngineStage::~EngineStage() {
    engine::EngineContext::reset();
    engine::installPlatform({});
    recording_.reset();
    platform_.reset();
    dataTemp_.reset();
}

void EngineStage::setUpView() {
    engine::View* view = engine::View::create("Crayonbox", width_, height_);
    view->setDesignResolution(1024, 576, engine::ScalePolicy::Stretch);
    engine::Director::instance().setView(view);
}

void EngineStage::show(engine::Scene* scene) {
    engine::Director& director = engine::Director::instance();
    if (director.getRunningScene()) director.replaceScene(scene);
    else director.runFirstScene(scene);
    frames(1);
}

void EngineStage::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(kFrame);
}

engine::Node* EngineStage::layer() const {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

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
    if (!fs::exists(dataDir_ + "10.jpg", ec)) savePictures(10);
    for (int n = 11; n <= count; ++n)
        fs::copy_file(dataDir_ + std::to_string((n - 1) % 10 + 1) + ".jpg", dataDir_ + std::to_string(n) + ".jpg",
                      fs::copy_options::overwrite_existing, ec);
    if (std::FILE* counter = std::fopen((dataDir_ + "count.txt").c_str(), "wb")) {
        std::fprintf(counter, "%d", std::max(count, 10) + 1);
        std::fclose(counter);
    }
}

void EngineStage::clearData() {
    engine::EngineContext::reset();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    // The director forgot its view with everything else.
    setUpView();
    engine::Preferences::instance().reload();
}

}  // namespace bench
