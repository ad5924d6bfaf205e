#pragma once
// Decoded images by file, so that a picture shown twice is decoded once.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Texture;
class SpriteFrame;

class TextureCache {
public:
    static TextureCache& instance();
    // The texture of an image file (asset name or full path); null if it does not load.
    // A failure is logged once per file with the stable message "missing image: <name>".
    Texture* addImage(const std::string& file);
    // The texture of a rectangle of an image (x, y from the top-left); edge pixels repeat past the image.
    Texture* addImageRect(const std::string& file, const Rect& rect);
    // Forgets every texture that nothing else holds.
    void removeAllTextures();
    std::size_t size() const;

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

// Named sprite frames; the game only ever purges it.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrame(const std::string& name) const;
    void removeAllSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
