#pragma once
// A rectangle of a texture that a sprite shows.

#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The rectangle (x, y from the image's top-left corner, in pixels) of an image file.
    // A rectangle reaching past the image repeats its edge pixels there. Null if the file does not load.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    // The whole of a texture.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* texture() const { return texture_.get(); }
    // Size the sprite takes when it shows this frame.
    Size size() const { return size_; }

private:
    SpriteFrame(Texture* t, Size s) : texture_(t), size_(s) {}
    RefPtr<Texture> texture_;
    Size size_;
};

}  // namespace engine
