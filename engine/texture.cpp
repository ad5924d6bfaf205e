#include "engine/texture.h"

namespace engine {

Texture::Texture(TextureHandle h, int w, int ht, bool opaque)
    : handle_(h), w_(w), h_(ht), opaque_(opaque), generation_(platformGeneration()) {}

Texture* Texture::create(TextureHandle handle, int pixelWidth, int pixelHeight, bool opaque) {
    auto* texture = new Texture(handle, pixelWidth, pixelHeight, opaque);
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    // A texture that outlives its device (a test's harness already gone) is simply forgotten.
    if (handle_ && generation_ == platformGeneration() && platform().graphics)
        platform().graphics->destroyTexture(handle_);
}

}  // namespace engine
