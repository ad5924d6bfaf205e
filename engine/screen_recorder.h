#pragma once
// Stands between the renderer and the graphics device and holds back what a frame draws onto the
// screen until it is presented. A frame that would show exactly what is on show already is then
// neither drawn nor presented: a still screen costs no drawing at all. Drawing into textures
// (render textures) goes through at once, as it comes.

#include <cstdint>
#include <vector>

#include "engine/platform.h"

namespace engine {

class ScreenRecorder : public GraphicsDevice {
public:
    explicit ScreenRecorder(GraphicsDevice& inner) : inner_(inner) {}

    GraphicsDevice& inner() { return inner_; }

    // The next present draws and shows the frame, whatever is on show (the window was uncovered,
    // the frame loop starts again).
    void redrawAll() { shownValid_ = false; }
    // When off, every frame is drawn and presented, changed or not (the default is on).
    void setSkipUnchanged(bool on) { skipUnchanged_ = on; }
    // Frames drawn and presented so far.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    int screenWidth() const override { return inner_.screenWidth(); }
    int screenHeight() const override { return inner_.screenHeight(); }
    TextureHandle createTexture(const Image& image) override;
    TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(TextureHandle texture) override;
    void setTarget(TextureHandle target) override;
    void clear(Color4B colour) override;
    void drawQuads(TextureHandle texture, const Quad* quads, int count, BlendMode blend) override;
    void readPixelsInto(Image& into) override { inner_.readPixelsInto(into); }
    // Draws and shows the held-back frame, unless it is the one on show.
    void present() override;

private:
    // One call onto the screen: a clear, or a run of textured quads.
    struct Call {
        bool clear = false;
        Color4B colour{};
        TextureHandle texture = 0;
        BlendMode blend = BlendMode::Alpha;
        std::size_t first = 0, count = 0;  // quads of a run
    };
    struct Frame {
        std::vector<Call> calls;
        std::vector<Quad> quads;
        int width = 0, height = 0;
        void clearAll() {
            calls.clear();
            quads.clear();
        }
    };
    // Whether `pending_` would show exactly what `shown_` shows.
    bool sameAsShown() const;
    void replay(const Frame& frame);

    GraphicsDevice& inner_;
    TextureHandle target_ = 0;
    Frame pending_, shown_;
    bool shownValid_ = false;
    bool skipUnchanged_ = true;
    // Grows whenever a texture is made, destroyed or drawn into: what the screen shows of a
    // texture may have changed although the screen's calls are the same.
    std::uint64_t textureChanges_ = 0, shownTextureChanges_ = 0;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace engine
