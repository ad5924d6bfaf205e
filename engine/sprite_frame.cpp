#include "engine/sprite_frame.h"

#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::instance().addImageRect(file, rect);
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, rect.size);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, texture->size());
    frame->autorelease();
    return frame;
}

}  // namespace engine
