#pragma once
// A graphics device in front of the engine's own: it passes every call through, keeps a copy of
// every picture uploaded, and, while recording, the draw calls of a frame. The raw baseline
// draws what was recorded with plain SDL calls.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"

namespace bench {

class RecordingDevice : public engine::GraphicsDevice {
public:
    explicit RecordingDevice(engine::GraphicsDevice& inner) : inner_(inner) {}

    // A picture the engine uploaded (or a target it drew into), known by an id that is never
    // reused, even when the device reuses its handles.
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // straight alpha, top-down; a target's as last read back
        bool target = false;
        bool opaque = false;             // every pixel has alpha 255
        std::uint64_t version = 0;       // grows each time a target is drawn into or cleared
    };
    // One call of a recorded frame.
    struct Command {
        enum class Kind { Target, Clear, Draw } kind = Kind::Draw;
        std::uint64_t picture = 0;  // the picture drawn, or the target chosen (0: the screen)
        engine::Color4B colour;     // Clear
        std::vector<engine::Quad> quads;  // Draw
    };

    // Whether uploaded pictures are copied (on by default): a figure that never draws a frame
    // raw turns it off, so that the game is not charged for the copies.
    void setKeepingPictures(bool on) { keepPictures_ = on; }

    void startRecording();
    // The calls since startRecording.
    const std::vector<Command>& stopRecording();
    const Picture* picture(std::uint64_t id) const;
    // Reads a target's pixels back into its picture (outside a frame); true when it changed since.
    bool refreshTarget(std::uint64_t id, std::uint64_t& seenVersion);
    // The screen as the engine last drew it.
    engine::Image screen();

    int screenWidth() const override { return inner_.screenWidth(); }
    int screenHeight() const override { return inner_.screenHeight(); }
    engine::TextureHandle createTexture(const engine::Image& image) override;
    engine::TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(engine::TextureHandle texture) override;
    void setTarget(engine::TextureHandle target) override;
    void clear(engine::Color4B colour) override;
    void drawQuads(engine::TextureHandle texture, const engine::Quad* quads, int count,
                   engine::BlendMode blend) override;
    void readPixelsInto(engine::Image& into) override { inner_.readPixelsInto(into); }
    void present() override { inner_.present(); }

private:
    std::uint64_t idOf(engine::TextureHandle handle) const;
    void touchTarget();

    engine::GraphicsDevice& inner_;
    std::unordered_map<engine::TextureHandle, std::uint64_t> ids_;
    std::unordered_map<std::uint64_t, engine::TextureHandle> handles_;
    std::unordered_map<std::uint64_t, Picture> pictures_;
    std::uint64_t nextId_ = 1;
    engine::TextureHandle current_ = 0;
    bool recording_ = false, keepPictures_ = true;
    std::vector<Command> commands_;
};

}  // namespace bench
