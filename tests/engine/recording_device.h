#pragma once
// A graphics device that keeps a list of what was asked of it: for the few engine checks that
// pixels cannot show (how many submissions a batch costs, which blend mode was chosen).

#include <vector>

#include "engine/platform.h"

namespace enginetest {

class RecordingDevice : public engine::GraphicsDevice {
public:
    struct Draw {
        engine::TextureHandle target;
        engine::TextureHandle texture;
        std::vector<engine::Quad> quads;
        engine::BlendMode blend;
    };
    RecordingDevice(int w, int h) : w_(w), h_(h) {}
    int screenWidth() const override { return w_; }
    int screenHeight() const override { return h_; }
    engine::TextureHandle createTexture(const engine::Image&) override { return ++last_; }
    engine::TextureHandle createTargetTexture(int, int) override { return ++last_; }
    void destroyTexture(engine::TextureHandle t) override { destroyed.push_back(t); }
    void setTarget(engine::TextureHandle t) override { target_ = t; }
    void clear(engine::Color4B) override { ++clears; }
    void drawQuads(engine::TextureHandle texture, const engine::Quad* q, int count,
                   engine::BlendMode blend) override {
        draws.push_back({target_, texture, std::vector<engine::Quad>(q, q + count), blend});
    }
    void readPixelsInto(engine::Image& into) override { into = {}; }
    void present() override { ++presents; }

    std::vector<Draw> draws;
    std::vector<engine::TextureHandle> destroyed;
    int clears = 0, presents = 0;

private:
    int w_, h_;
    engine::TextureHandle last_ = 100;
    engine::TextureHandle target_ = 0;
};

// Installs a recording device for the life of the object, and no other backend.
class RecordingPlatform {
public:
    RecordingPlatform(int w = 1024, int h = 576) : device(w, h) {
        engine::Platform p;
        p.graphics = &device;
        engine::installPlatform(p);
    }
    ~RecordingPlatform() { engine::installPlatform({}); }
    RecordingDevice device;
};

}  // namespace enginetest
