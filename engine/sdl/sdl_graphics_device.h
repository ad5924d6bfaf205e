#pragma once
// The engine's graphics device on an SDL renderer: the software renderer on a surface (headless),
// the renderer of a window, or the software renderer on a screen texture of its own whose changed
// boxes a presenter shows (a web page's canvas). Textures are kept in ARGB8888, the screen surface's own format,
// so that no copy has to convert pixels.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/platform.h"
#include "engine/sdl/screen_presenter.h"
#include "engine/sdl/triangle_painter.h"

namespace engine::sdl {

class SdlGraphicsDevice : public GraphicsDevice {
public:
    // Draws with `renderer` (not owned). The screen's size is asked of the renderer's output.
    explicit SdlGraphicsDevice(SDL_Renderer* renderer);
    ~SdlGraphicsDevice() override;
    SdlGraphicsDevice(const SdlGraphicsDevice&) = delete;
    SdlGraphicsDevice& operator=(const SdlGraphicsDevice&) = delete;

    int screenWidth() const override;
    int screenHeight() const override;
    TextureHandle createTexture(const Image& image) override;
    TextureHandle createTexture(int width, int height, bool opaque, const PixelFill& fill) override;
    TextureHandle createTargetTexture(int width, int height) override;
    void destroyTexture(TextureHandle texture) override;
    void setTarget(TextureHandle target) override;
    void clear(Color4B colour) override;
    void drawQuads(TextureHandle texture, const Quad* quads, int count, BlendMode blend) override;
    void readPixelsInto(Image& into) override;
    void present() override;
    // The painter's scratch texture (as large as the largest turned picture painted, up to the
    // screen) and the copy of a render texture painted from.
    void releaseSpareMemory() override;
    // The software renderer's screen keeps its pixels between frames; a GPU's back buffer does not.
    bool canClip() const override { return copiesAreCheaper_; }
    void setClip(const PixelBox* box) override;
    bool clipsExactly(TextureHandle texture, const Quad& quad) const override;
    // In a window, only the changed boxes are sent to the display.
    void presentChanged(const PixelBox* boxes, int count) override;

    // From now on the screen is a texture of width x height of the device's own, drawn off the
    // window, and a present hands what changed on it to `presenter` (not owned) instead of to the
    // renderer's output. Called again when the size changes: the old pixels go. False (the
    // screen as it was) when the texture cannot be made.
    bool useOwnScreen(int width, int height, ScreenPresenter& presenter);

    // Textures alive on this device (tests look for leaks).
    std::size_t textureCount() const { return textures_.size(); }
    // Draw calls passed to SDL: plain copies and geometry calls (tests of the route each quad takes).
    std::size_t copyCalls() const { return copyCalls_; }
    std::size_t geometryCalls() const { return geometryCalls_; }
    // Frames presented so far (a frame that changes nothing on the screen is not presented again).
    std::uint64_t framesPresented() const { return framesPresented_; }

private:
    struct DeviceTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool isTarget = false;  // a render texture (not lockable: read back instead)
        bool uniform = false;   // every texel the same (a solid colour): any sampling shows that colour
    };
    void screenSize(int& w, int& h) const;
    // The size of what is drawn on now: the target texture, else the screen.
    void targetSize(int& w, int& h) const;
    TextureHandle add(SDL_Texture* texture, int width, int height, bool isTarget);
    const DeviceTexture* find(TextureHandle handle) const;
    // The rectangles of the texture and of the target a plain copy of an upright quad takes, and
    // whether it is mirrored; false when SDL's copy cannot show it (far off the target, texture
    // coordinates past the picture), so that it is painted instead.
    struct Copy {
        SDL_Rect src{}, dst{};
        int flip = SDL_FLIP_NONE;
        bool coversNothing() const { return src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0; }
    };
    static bool copyOf(const DeviceTexture& texture, const Quad& upright, Copy& copy);
    // Draws an upright quad as one plain copy; false when copyOf refuses it.
    bool drawAsCopy(const DeviceTexture& texture, const Quad& upright, SDL_BlendMode blend);
    void drawAsGeometry(const DeviceTexture& texture, const Quad* quads, int count, SDL_BlendMode blend);
    // The software renderer's route for what is not an upright copy (see TrianglePainter).
    void paintQuads(const DeviceTexture& texture, const Quad* quads, int count, SDL_BlendMode blend);
    // The texture's pixels for the painter; a streaming texture stays locked until painted.
    bool readSource(const DeviceTexture& texture, PixelSource& source);
    // A streaming texture of at least w x h for the pixels being painted (kept, grown when needed).
    SDL_Texture* scratch(int w, int h);
    // What SDL draws on when the screen is the target: the own screen's texture, else its output.
    SDL_Texture* screenTarget() const { return ownScreen_; }
    // Draws on `target` again after a look at another texture, with the screen's clip as it was.
    void backTo(SDL_Texture* target);
    // Hands the boxes of the own screen to the presenter, a band of rows at a time.
    void showOwnScreen(const PixelBox* boxes, int count);

    SDL_Renderer* renderer_;
    std::unordered_map<TextureHandle, DeviceTexture> textures_;
    TextureHandle target_ = 0;
    bool clipped_ = false;
    SDL_Rect clip_{};  // while clipped_
    std::vector<SDL_Vertex> geometry_;  // reused between calls
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
    std::vector<std::uint32_t> sourceCopy_;  // a render texture's pixels while it is painted from
    std::size_t copyCalls_ = 0, geometryCalls_ = 0;
    std::uint64_t framesPresented_ = 0;
    // The software renderer copies upright rectangles much faster than it rasterises triangles;
    // on a GPU one geometry call for the whole batch is faster.
    bool copiesAreCheaper_ = true;
    SDL_Texture* ownScreen_ = nullptr;  // see useOwnScreen
    int ownW_ = 0, ownH_ = 0;
    ScreenPresenter* presenter_ = nullptr;
    std::vector<std::uint32_t> shown_;  // a band of the own screen on its way to the presenter
};

}  // namespace engine::sdl
