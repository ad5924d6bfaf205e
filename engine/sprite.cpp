#include "engine/sprite.h"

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

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!frame_ || !frame_->texture()) return;
    const Size size = frame_->size();
    renderer.drawQuad(frame_->texture(), Rect(0, 0, size.width, size.height), 0, 0, 1, 1, nodeToWorld, getColor(),
                      getOpacity());
}

}  // namespace engine
