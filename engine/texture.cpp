#include "engine/texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(TextureHandle h, int w, int ht, Size points, bool opaque)
    : handle_(h), w_(w), h_(ht), points_(points), opacityW_(w), opacityH_(ht), opaque_(opaque),
      generation_(platformGeneration()) {}

Texture* Texture::create(TextureHandle handle, int pixelWidth, int pixelHeight, bool opaque) {
    return create(handle, pixelWidth, pixelHeight, Size(float(pixelWidth), float(pixelHeight)), opaque);
}

Texture* Texture::create(TextureHandle handle, int pixelWidth, int pixelHeight, Size points, bool opaque) {
    auto* texture = new Texture(handle, pixelWidth, pixelHeight, points, opaque);
    texture->autorelease();
    return texture;
}

void Texture::letPixelsGo() {
    if (handle_ && generation_ == platformGeneration() && platform().graphics)
        platform().graphics->destroyTexture(handle_);
    handle_ = 0;
    pixelsGone_ = true;
}

void Texture::replace(TextureHandle handle, int pixelWidth, int pixelHeight) {
    pixelsGone_ = false;
    if (handle_ && generation_ == platformGeneration() && platform().graphics)
        platform().graphics->destroyTexture(handle_);
    if (opacity_.empty()) opacityW_ = pixelWidth, opacityH_ = pixelHeight;
    handle_ = handle;
    w_ = pixelWidth;
    h_ = pixelHeight;
    generation_ = platformGeneration();
}

void Texture::keepOpacity(const Image& image) {
    opacityW_ = image.width;
    opacityH_ = image.height;
    opacityWords_ = (image.width + 63) / 64;
    opacity_.assign(std::size_t(opacityWords_) * std::max(image.height, 0), 0);
    for (int y = 0; y < image.height; ++y) {
        std::uint64_t* row = opacity_.data() + std::size_t(y) * opacityWords_;
        const std::uint8_t* alpha = image.at(0, y) + 3;
        for (int x = 0; x < image.width; ++x, alpha += 4)
            if (*alpha >= 128) row[x >> 6] |= std::uint64_t(1) << (x & 63);
    }
}

bool Texture::isOpaqueAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= opacityW_ || y >= opacityH_) return false;
    if (opaque_ || opacity_.empty()) return true;
    return (opacity_[std::size_t(y) * opacityWords_ + (x >> 6)] >> (x & 63)) & 1;
}

Texture::~Texture() {
    // A texture that outlives its device (a test's harness already gone) is simply forgotten.
    if (handle_ && generation_ == platformGeneration() && platform().graphics)
        platform().graphics->destroyTexture(handle_);
}

}  // namespace engine
