#include "engine/sprite.h"

#include <algorithm>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {
Sprite* finish(Sprite* sprite) {
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite::Sprite() = default;

bool Sprite::initWithFrame(SpriteFrame* frame) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSpriteFrame(frame);
    return true;
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    sprite->initWithFrame(SpriteFrame::createWithTexture(TextureCache::instance().addImage(file)));
    return finish(sprite);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* sprite = new Sprite();
    sprite->initWithFrame(SpriteFrame::create(file, rect));
    return finish(sprite);
}

// The frame is checked before a sprite is made, so a failed load leaves nothing to release.
Sprite* Sprite::createIfLoads(const std::string& file, const Rect& rect) {
    SpriteFrame* frame = SpriteFrame::create(file, rect);
    if (!frame) return nullptr;
    auto* sprite = new Sprite();
    sprite->initWithFrame(frame);
    return finish(sprite);
}

Sprite* Sprite::createIfLoads(const std::string& file, const Rect& rect, float shownScale) {
    SpriteFrame* frame = SpriteFrame::create(file, rect, shownScale);
    if (!frame) return nullptr;
    auto* sprite = new Sprite();
    sprite->initWithFrame(frame);
    return finish(sprite);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    sprite->initWithFrame(frame);
    return finish(sprite);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->size() : Size(0, 0));
}

bool Sprite::isOpaqueAt(Vec2 point) const {
    const Texture* texture = frame_ ? frame_->texture() : nullptr;
    const Size size = frame_ ? frame_->size() : Size(0, 0);
    if (!texture || !(size.width > 0) || !(size.height > 0)) return false;
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height) return false;
    // The frame's size in points maps onto the whole texture, whose rows run top-down.
    const int x = int(point.x * float(texture->opacityWidth()) / size.width);
    const int y = int((size.height - point.y) * float(texture->opacityHeight()) / size.height);
    return texture->isOpaqueAt(x, std::min(y, texture->opacityHeight() - 1));
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!frame_ || !frame_->texture()) return;
    const Size size = frame_->size();
    renderer.drawQuad(frame_->texture(), Rect(0, 0, size.width, size.height), 0, 0, 1, 1, nodeToWorld, getColor(),
                      getOpacity());
}

}  // namespace engine
