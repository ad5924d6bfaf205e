#pragma once
// An image uploaded to the graphics device.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/platform.h"

namespace engine {

class Texture : public Ref {
public:
    // Wraps a device texture of the given pixel size, a point a pixel; takes ownership of the handle.
    static Texture* create(TextureHandle handle, int pixelWidth, int pixelHeight, bool opaque);
    // The same for a picture made at the screen's scale: `points` is the size it shows at in
    // the design space, whatever its pixels.
    static Texture* create(TextureHandle handle, int pixelWidth, int pixelHeight, Size points, bool opaque);
    TextureHandle handle() const { return handle_; }
    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    // Opaque images (every JPEG) are drawn without blending, which is much cheaper.
    bool isOpaque() const { return opaque_; }
    // The size in points a sprite of the whole texture takes.
    Size size() const { return points_; }
    // Takes another device texture of the same picture in place of this one (the picture made
    // again for another screen scale); the old one is destroyed. Whoever shows this texture
    // shows the new pixels, at the same size in points.
    void replace(TextureHandle handle, int pixelWidth, int pixelHeight);
    // Lets the device's copy of the pixels go (a large picture not to be shown for a while); the
    // texture cache makes them again, in place, when the picture is drawn or asked for next.
    // Its size and what counts as touched on it stay.
    void letPixelsGo();
    bool pixelsGone() const { return pixelsGone_; }
    // Marks the picture as fully opaque or not (a render texture that always holds an opaque background).
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Remembers, one bit a pixel, where `image` (the picture at one pixel a point, whatever
    // the texture's own pixels) is at least half opaque, so that isOpaqueAt can answer after the
    // pixels have gone to the device: what counts as touched is the same on every screen.
    void keepOpacity(const Image& image);
    // The size of what isOpaqueAt looks at: keepOpacity's image, else the texture's pixels.
    int opacityWidth() const { return opacityW_; }
    int opacityHeight() const { return opacityH_; }
    // Whether the pixel (x, y) of that, counted from the top-left, is at least half opaque; false
    // outside it. An opaque texture, or one whose pixels were never seen here (a render
    // texture), answers true everywhere inside.
    bool isOpaqueAt(int x, int y) const;

private:
    Texture(TextureHandle h, int w, int ht, Size points, bool opaque);
    ~Texture() override;
    TextureHandle handle_;
    int w_, h_;
    Size points_;
    int opacityW_, opacityH_;
    bool opaque_;
    bool pixelsGone_ = false;
    std::vector<std::uint64_t> opacity_;  // keepOpacity's bits, rows of opacityWords_ words
    int opacityWords_ = 0;
    std::uint64_t generation_;  // the platform the handle belongs to
};

}  // namespace engine
