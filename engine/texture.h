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
    // Wraps a device texture of the given pixel size; takes ownership of the handle.
    static Texture* create(TextureHandle handle, int pixelWidth, int pixelHeight, bool opaque);
    TextureHandle handle() const { return handle_; }
    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    // Opaque images (every JPEG) are drawn without blending, which is much cheaper.
    bool isOpaque() const { return opaque_; }
    Size size() const { return Size(float(w_), float(h_)); }
    // Marks the picture as fully opaque or not (a render texture that always holds an opaque background).
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Remembers, one bit a pixel, where `image` (this texture's own pixels) is at least half
    // opaque, so that isOpaqueAt can answer after the pixels have gone to the device.
    void keepOpacity(const Image& image);
    // Whether the pixel (x, y), counted from the top-left, is at least half opaque; false outside
    // the texture. An opaque texture, or one whose pixels were never seen here (a render
    // texture), answers true everywhere inside.
    bool isOpaqueAt(int x, int y) const;

private:
    Texture(TextureHandle h, int w, int ht, bool opaque);
    ~Texture() override;
    TextureHandle handle_;
    int w_, h_;
    bool opaque_;
    std::vector<std::uint64_t> opacity_;  // keepOpacity's bits, rows of opacityWords_ words
    int opacityWords_ = 0;
    std::uint64_t generation_;  // the platform the handle belongs to
};

}  // namespace engine
