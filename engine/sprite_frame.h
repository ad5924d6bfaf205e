#pragma once
// A rectangle of a texture that a sprite shows.

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The rectangle (x, y from the image's top-left corner, in pixels) of an image file.
    // A rectangle reaching past the image repeats its edge pixels there. Null if the file does not load.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    // The rectangle of an image file for a sprite that is never shown larger than `shownScale`
    // times its size: the texture holds no more of the image's pixels than the screen shows of
    // it there (at least shownScale times the screen's pixels per point, so it stays sharp),
    // while the frame keeps the rectangle's size. Null if the file does not load.
    static SpriteFrame* create(const std::string& file, const Rect& rect, float shownScale);
    // create(file, rect, shownScale) for each file, decoded side by side; null where a file does not load.
    static std::vector<SpriteFrame*> createEach(const std::vector<std::string>& files, const Rect& rect,
                                                float shownScale);
    // The whole of a texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    // A texture shown at `size` points, whatever its pixel size (a reduced copy of a larger picture).
    static SpriteFrame* createWithTexture(Texture* texture, Size size);
    // How much smaller than one pixel a point an image may be decoded for a sprite shown at
    // `shownScale` on the current screen: 1, 2, 4 or 8.
    static int decodeDenominator(float shownScale);

    Texture* texture() const { return texture_.get(); }
    // Size the sprite takes when it shows this frame.
    Size size() const { return size_; }

private:
    SpriteFrame(Texture* t, Size s) : texture_(t), size_(s) {}
    RefPtr<Texture> texture_;
    Size size_;
};

}  // namespace engine
