#pragma once
// Stands between the renderer and the graphics device and holds back what a frame draws onto the
// screen until it is presented. The held-back frame is compared with the one on show: a frame that
// would show exactly the same is neither drawn nor presented, and one that differs is drawn and
// presented only in the boxes where it differs (where a call changed, moved, came or went, and
// where a picture on show was drawn into), when the device keeps its screen between frames and
// can clip. So a frame costs what changes on it, not the size of the screen. Drawing into textures
// (render textures) goes through at once, as it comes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/pixel_box.h"
#include "engine/platform.h"

namespace engine {

class ScreenRecorder : public GraphicsDevice {
public:
    explicit ScreenRecorder(GraphicsDevice& inner) : inner_(inner) {}

    GraphicsDevice& inner() { return inner_; }

    // The next present draws and shows the whole frame, whatever is on show (the window was
    // uncovered or resized, the frame loop starts again).
    void redrawAll() { shownValid_ = false; }
    // When off, every frame is drawn and presented whole, changed or not (the default is on).
    void setSkipUnchanged(bool on) { skipUnchanged_ = on; }
    // When off, a frame that changes is drawn whole (a still one is still skipped); on by default.
    void setPartialRedraw(bool on) { partialRedraw_ = on; }
    // Frames drawn and presented so far, whole or in part.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // Frames of those drawn only in part.
    std::uint64_t framesDrawnInPart() const { return framesInPart_; }
    // The boxes the last drawn frame was drawn in (the whole screen when it was drawn whole).
    const std::vector<PixelBox>& lastDrawn() const { return lastDrawn_; }

    int screenWidth() const override { return inner_.screenWidth(); }
    int screenHeight() const override { return inner_.screenHeight(); }
    TextureHandle createTexture(const Image& image) override;
    TextureHandle createTexture(int width, int height, bool opaque, const PixelFill& fill) override {
        return inner_.createTexture(width, height, opaque, fill);
    }
    TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(TextureHandle texture) override;
    void setTarget(TextureHandle target) override;
    void clear(Color4B colour) override;
    void drawQuads(TextureHandle texture, const Quad* quads, int count, BlendMode blend) override;
    void readPixelsInto(Image& into) override { inner_.readPixelsInto(into); }
    void releaseSpareMemory() override { inner_.releaseSpareMemory(); }
    // Draws and shows the held-back frame where it differs from the one on show.
    void present() override;

private:
    // One call onto the screen: a clear, or a run of textured quads.
    struct Call {
        bool clear = false;
        Color4B colour{};
        TextureHandle texture = 0;
        BlendMode blend = BlendMode::Alpha;
        std::size_t first = 0, count = 0;  // quads of a run
        PixelBox bounds;                   // every pixel it may touch (a clear: all of them)
    };
    struct Frame {
        std::vector<Call> calls;
        std::vector<Quad> quads;
        std::vector<PixelBox> quadBounds;  // one a quad
        int width = 0, height = 0;
        void clearAll() {
            calls.clear();
            quads.clear();
            quadBounds.clear();
        }
    };
    // A render texture, and the part of it drawn into since the last present.
    struct Target {
        int width = 0, height = 0;
        PixelBox changed;
    };

    bool sameCall(const Frame& a, const Call& x, const Frame& b, const Call& y) const;
    // The boxes of the quads that differ between two runs of one picture drawn the same way.
    void addChangedQuads(const Call& now, const Call& before, std::vector<PixelBox>& boxes) const;
    // The boxes where `pending_` differs from `shown_`, or false when it differs everywhere.
    bool changedBoxes(std::vector<PixelBox>& boxes) const;
    // Where what was drawn into a render texture shows through a quad of `call`.
    void addTextureChanges(const Call& call, std::vector<PixelBox>& boxes) const;
    // Grows the boxes until every quad that does not clip exactly is either wholly in one box or
    // in none, and no two boxes overlap.
    void settle(std::vector<PixelBox>& boxes) const;
    void replay(const Frame& frame, const PixelBox* only);
    void forgetTextureChanges();

    GraphicsDevice& inner_;
    TextureHandle target_ = 0;
    Frame pending_, shown_;
    bool shownValid_ = false;
    bool skipUnchanged_ = true;
    bool partialRedraw_ = true;
    std::unordered_map<TextureHandle, Target> targets_;
    std::uint64_t framesDrawn_ = 0, framesInPart_ = 0;
    std::vector<PixelBox> lastDrawn_;
};

}  // namespace engine
