#pragma once
// The recording device in front of the engine's own, which also keeps a copy of every picture
// uploaded and follows what is drawn into targets, so that the raw baseline can draw a recorded
// frame again with plain SDL calls on pictures of its own.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "devkit/recording_device.h"

namespace bench {

class PictureRecorder : public devkit::RecordingDevice {
public:
    explicit PictureRecorder(engine::GraphicsDevice& inner) : devkit::RecordingDevice(inner) {}

    // A picture the engine uploaded, or a target it drew into, known by its handle (the SDL
    // device never hands out a handle twice).
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // straight alpha, top-down; a target's as last read back
        bool target = false;
        bool opaque = false;             // every pixel has alpha 255
        std::uint64_t version = 0;       // grows each time a target is drawn into or cleared
    };

    // Whether uploaded pictures are copied (on by default): a figure that never draws a frame
    // raw turns it off, so that the game is not charged for the copies.
    void setKeepingPictures(bool on) { keepPictures_ = on; }

    const Picture* picture(engine::TextureHandle handle) const;
    // Reads a target's pixels back into its picture (outside a frame); true when it changed since.
    bool refreshTarget(engine::TextureHandle handle, std::uint64_t& seenVersion);
    // The screen as the engine last drew it.
    engine::Image screen();

    engine::TextureHandle createTexture(const engine::Image& image) override;
    engine::TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(engine::TextureHandle texture) override;
    void clear(engine::Color4B colour) override;
    void drawQuads(engine::TextureHandle texture, const engine::Quad* quads, int count,
                   engine::BlendMode blend) override;

private:
    // The target drawn on now has changed.
    void touchTarget();
    // Reads `handle` (0: the screen) back past the recording, and returns to the target drawn on.
    engine::Image readBack(engine::TextureHandle handle);

    std::unordered_map<engine::TextureHandle, Picture> pictures_;
    bool keepPictures_ = true;
};

}  // namespace bench
