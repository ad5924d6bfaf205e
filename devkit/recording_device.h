#pragma once
// A graphics device that keeps a list of what is asked of it. In front of the engine's own device
// it passes every call through (the benchmarks draw a recorded frame again with plain SDL calls);
// standing alone it hands out texture handles and draws nothing (the engine checks that pixels
// cannot show: how many submissions a batch costs, which blend mode was chosen).

#include <vector>

#include "engine/platform.h"

namespace devkit {

class RecordingDevice : public engine::GraphicsDevice {
public:
    // One call, in the order asked.
    struct Call {
        enum class Kind { Target, Clear, Draw } kind = Kind::Draw;
        engine::TextureHandle target = 0;   // the target chosen (Target) or drawn on; 0 is the screen
        engine::TextureHandle texture = 0;  // Draw
        engine::BlendMode blend = engine::BlendMode::Alpha;  // Draw
        engine::Color4B colour{};           // Clear
        std::vector<engine::Quad> quads;    // Draw
    };

    // Stands alone, with a screen of width x height pixels; recording from the start.
    RecordingDevice(int width, int height);
    // Passes every call on to `inner`; recording only between startRecording and stopRecording.
    explicit RecordingDevice(engine::GraphicsDevice& inner);

    // Forgets what was recorded and records from here, starting with a Target call that names
    // the target drawn on now.
    void startRecording();
    // The calls since startRecording.
    const std::vector<Call>& stopRecording();
    const std::vector<Call>& calls() const { return calls_; }
    // The Draw calls among them.
    std::vector<Call> draws() const;
    // Presents asked for since the device was made.
    int presents() const { return presents_; }

    int screenWidth() const override;
    int screenHeight() const override;
    engine::TextureHandle createTexture(const engine::Image& image) override;
    engine::TextureHandle createTexture(int width, int height, bool opaque, const PixelFill& fill) override;
    engine::TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(engine::TextureHandle texture) override;
    void setTarget(engine::TextureHandle target) override;
    void clear(engine::Color4B colour) override;
    void drawQuads(engine::TextureHandle texture, const engine::Quad* quads, int count,
                   engine::BlendMode blend) override;
    void readPixelsInto(engine::Image& into) override;
    void present() override;
    void releaseSpareMemory() override {
        if (inner_) inner_->releaseSpareMemory();
    }
    // Passed through to the inner device; standing alone nothing is clipped (frames are drawn whole).
    bool canClip() const override;
    void setClip(const engine::PixelBox* box) override;
    bool clipsExactly(engine::TextureHandle texture, const engine::Quad& quad) const override;
    void presentChanged(const engine::PixelBox* boxes, int count) override;

protected:
    // The device passed through to, or null when standing alone.
    engine::GraphicsDevice* inner() const { return inner_; }
    // The target drawn on now (0: the screen).
    engine::TextureHandle target() const { return target_; }

private:
    engine::GraphicsDevice* inner_ = nullptr;
    int width_ = 0, height_ = 0;
    engine::TextureHandle lastHandle_ = 100;  // standing alone
    engine::TextureHandle target_ = 0;
    bool recording_ = false;
    int presents_ = 0;
    std::vector<Call> calls_;
};

}  // namespace devkit
