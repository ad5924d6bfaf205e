#pragma once
// The real engine, headless, for tests (devkit's HeadlessEngine): the SDL software renderer on a
// surface, the built assets, a fresh temporary writable directory, and the trace recorded in memory.
// Drive a scene as a child would: touches between frames of exactly 1/60 s.

#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/trace.h"

namespace devkit {
class HeadlessEngine;
}

namespace testsupport {

class Harness {
public:
    // Screen of w x h physical pixels; the data directory is a new empty temporary directory
    // unless `dataDir` names one (it is then kept).
    explicit Harness(int w = 1024, int h = 576, const std::string& dataDir = "");
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The writable directory, ending with '/'.
    const std::string& dataDir() const;
    // The built asset directory, ending with '/'.
    static std::string assetDir();

    // Makes the scene the first scene and runs one frame, so it is running.
    void start(engine::Scene* scene);
    void frames(int n);
    // round(seconds * 60) frames.
    void wait(double seconds);

    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void tap(float x, float y);
    void cancel();
    void key(int code);
    void back() { key(6); }

    // The running scene, its name (the layer's class) and its layer (first child).
    engine::Scene* scene() const;
    std::string sceneName() const;
    engine::Layer* layer() const;
    template <class L> L* layerAs() const { return dynamic_cast<L*>(layer()); }

    // Events of one kind since the last clear, and a count of those with field == value.
    std::vector<engine::TraceEvent> events(const std::string& ev) const;
    int count(const std::string& ev, const std::string& field, const std::string& value) const;
    void clearTrace();

    // Frames the device has presented (a frame that changes nothing on the screen is not).
    std::uint64_t framesPresented() const;
    // The screen as last drawn, physical size, top-down RGBA.
    engine::Image screen() const;
    // Writes a PNG (for looking at a failure).
    bool savePng(const engine::Image& image, const std::string& path) const;

private:
    std::unique_ptr<devkit::HeadlessEngine> engine_;
};

}  // namespace testsupport
