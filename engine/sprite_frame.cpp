#include "engine/sprite_frame.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "engine/view.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::instance().addImageRect(file, rect);
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, rect.size);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect, float shownScale) {
    return createEach({file}, rect, shownScale).front();
}

std::vector<SpriteFrame*> SpriteFrame::createEach(const std::vector<std::string>& files, const Rect& rect,
                                                  float shownScale) {
    const std::vector<Texture*> textures =
        TextureCache::instance().addImageRects(files, rect, decodeDenominator(shownScale), shownScale);
    std::vector<SpriteFrame*> frames;
    frames.reserve(textures.size());
    for (Texture* texture : textures) frames.push_back(createWithTexture(texture, rect.size));
    return frames;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, texture->size());
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, Size size) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, size);
    frame->autorelease();
    return frame;
}

int SpriteFrame::decodeDenominator(float shownScale) {
    // Screen pixels per design point: the design space is stretched onto the screen, each
    // direction on its own, and the decoded image is shrunk alike in both.
    float pixelsPerPoint = 1;
    if (const View* view = Director::instance().getView()) {
        const Size design = view->getDesignSize();
        if (design.width > 0 && design.height > 0)
            pixelsPerPoint = std::max(float(view->screenWidth()) / design.width,
                                      float(view->screenHeight()) / design.height);
    }
    const float needed = shownScale * pixelsPerPoint;
    if (!(needed > 0)) return 1;  // nothing sensible asked: keep every pixel
    // The largest reduction that still gives at least one texel a screen pixel: a thumbnail
    // drawn smaller than its texture stays sharp, one drawn larger would blur.
    for (int denominator : {8, 4, 2})
        if (1.0f / float(denominator) >= needed) return denominator;
    return 1;
}

}  // namespace engine
