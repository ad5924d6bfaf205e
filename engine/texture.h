#pragma once
// An image uploaded to the graphics device.

#include <string>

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

private:
    Texture(TextureHandle h, int w, int ht, bool opaque);
    ~Texture() override;
    TextureHandle handle_;
    int w_, h_;
    bool opaque_;
    std::uint64_t generation_;  // the platform the handle belongs to
};

}  // namespace engine
