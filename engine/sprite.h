#pragma once
// A node that shows an image (a texture or a rectangle of one), anchored at its centre.

#include <string>

#include "engine/node.h"
#include "engine/sprite_frame.h"

namespace engine {

class Sprite : public Node {
public:
    // The whole image file, found among the assets or as a full path. Never null: a missing or
    // undecodable file gives an empty sprite of size 0 that draws nothing (logged once by name),
    // so a scene with a missing asset still runs.
    static Sprite* create(const std::string& file);
    // A rectangle of the image (x, y from its top-left corner); edge pixels repeat past the image.
    static Sprite* create(const std::string& file, const Rect& rect);
    // Like create(file, rect), but null when the file does not load (saved pictures, which may be gone).
    static Sprite* createIfLoads(const std::string& file, const Rect& rect);
    // Like createIfLoads(file, rect), for a sprite never shown larger than `shownScale` times its
    // size (a thumbnail): its texture is decoded with no more pixels than the screen shows of it,
    // while its content size stays the rectangle's size in points.
    static Sprite* createIfLoads(const std::string& file, const Rect& rect, float shownScale);
    // A sprite showing a frame; an empty sprite when frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // Shows another frame in place; the content size becomes the frame's size.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    // Whether the image is at least half opaque at a point of this sprite's own coordinates
    // (origin at the bottom-left of its content); false outside it or with no image.
    bool isOpaqueAt(Vec2 point) const;

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    Sprite();
    bool initWithFrame(SpriteFrame* frame);

private:
    RefPtr<SpriteFrame> frame_;
};

}  // namespace engine
