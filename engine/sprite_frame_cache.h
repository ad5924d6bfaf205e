#pragma once
// Named sprite frames; the game only ever purges it.

#include <string>
#include <unordered_map>

#include "engine/ref.h"
#include "engine/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
public:
    // The engine context's sprite-frame cache.
    static SpriteFrameCache& instance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrame(const std::string& name) const;
    void removeAllSpriteFrames();

private:
    friend class EngineContext;  // makes the one sprite-frame cache and lets it go
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
