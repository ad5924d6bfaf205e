#pragma once
// The engine as the benchmarks run it: headless on the SDL software renderer at 1024x576 (the
// design size, as the tests run it) unless another screen size is asked for, the built assets, a fresh writable directory, debug lines
// and the trace off; every graphics call goes through a PictureRecorder so that a frame can be
// drawn again raw.

#include <memory>
#include <string>

#include "bench/picture_recorder.h"
#include "devkit/temp_dir.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_platform.h"

namespace bench {

class EngineStage {
public:
    static constexpr int kWidth = 1024, kHeight = 576;
    static constexpr float kFrame = 1.0f / 60;

    explicit EngineStage(const std::string& assetDir, int width = kWidth, int height = kHeight);
    ~EngineStage();
    EngineStage(const EngineStage&) = delete;
    EngineStage& operator=(const EngineStage&) = delete;

    PictureRecorder& device() { return *recording_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The writable directory, ending with '/'.
    const std::string& dataDir() const { return dataDir_; }
    // The built assets, ending with '/'.
    const std::string& assetDir() const { return assetDir_; }

    // Makes the scene the running one (at the next frame) and runs that frame.
    void show(engine::Scene* scene);
    // Frames of 1/60 s.
    void frames(int n);
    // The running scene's layer (its first child).
    engine::Node* layer() const;

    // Fills the store with `count` saved pictures (1.jpg ...), each a doodle with a stroke of its
    // own saved by the doodle's save button, so they are what a child would leave there.
    void savePictures(int count);
    // Fills the store to `count` pictures by copying the ten that savePictures(10) leaves (made
    // first when missing) under the next numbers, as a parent copying pictures in would, and sets
    // the counter above them.
    void copyPictures(int count);
    // Empties the writable directory (the store, the preferences, the background file).
    void clearData();

private:
    void setUpView();

    std::unique_ptr<engine::sdl::SdlPlatform> platform_;
    std::unique_ptr<PictureRecorder> recording_;
    std::unique_ptr<devkit::TempDir> dataTemp_;
    std::string dataDir_, assetDir_;
    int width_, height_;
};

}  // namespace bench
