/*
 * Keeps frames by name, each held by a RefPtr until replaced or purged; adding a null frame leaves
 * the earlier one in place.
 */
#include "engine/sprite_frame_cache.h"

namespace engine {

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

}  // namespace engine
