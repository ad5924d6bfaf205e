#pragma once
// The engine as the benchmarks run it (devkit's HeadlessEngine): headless on the SDL software
// renderer at 1024x576 (the design size, as the tests run it) unless another screen size is asked
// for, the built assets, a fresh writable directory, debug lines, the trace and the sound off;
// every graphics call goes through a PictureRecorder so that a frame can be drawn again raw.

#include <cstdint>
#include <memory>
#include <string>

#include "bench/picture_recorder.h"
#include "devkit/headless_engine.h"
#include "engine/scene.h"

namespace bench {

class EngineStage {
public:
    static constexpr int kWidth = 1024, kHeight = 576;
    static constexpr float kFrame = devkit::HeadlessEngine::kFrame;

    enum class Recording { On, Off };
    explicit EngineStage(const std::string& assetDir, int width = kWidth, int height = kHeight,
                         Recording recording = Recording::On);
    ~EngineStage();
    EngineStage(const EngineStage&) = delete;
    EngineStage& operator=(const EngineStage&) = delete;

    // The recording device (a stage made with Recording::On only).
    PictureRecorder& device() { return *recording_; }
    int width() const { return engine_->width(); }
    int height() const { return engine_->height(); }
    // The writable directory, ending with '/'.
    const std::string& dataDir() const { return engine_->dataDir(); }
    // The built assets, ending with '/'.
    const std::string& assetDir() const { return engine_->assetDir(); }

    // Makes the scene the running one (at the next frame) and runs that frame.
    void show(engine::Scene* scene);
    // Frames of 1/60 s.
    void frames(int n);
    // The running scene's layer (its first child).
    engine::Node* layer() const;
    // Frames the screen has presented so far (a frame that changes nothing presents none).
    std::uint64_t framesPresented() const;

    // Fills the store with `count` saved pictures (1.jpg ...), each a doodle with a stroke of its
    // own saved by the doodle's save button, so they are what a child would leave there.
    void savePictures(int count);
    // Fills the store to `count` pictures by copying the ten that savePictures(10) leaves (made
    // first when missing) under the next numbers, as a parent copying pictures in would, and sets
    // the counter above them.
    void copyPictures(int count);
    // Empties the writable directory (the store, the preferences, the background file), with a
    // clean engine on it.
    void clearData();

private:
    std::unique_ptr<devkit::HeadlessEngine> engine_;
    std::unique_ptr<PictureRecorder> recording_;
};

}  // namespace bench
