#pragma once
// Decoded images by file, so that a picture shown twice is decoded once.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/geometry.h"
#include "engine/platform.h"
#include "engine/ref.h"
#include "engine/texture.h"
#include "engine/sprite_frame.h"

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
    // Forgets every texture and every name already reported missing (a new run, in tests).
    void reset();
    std::size_t size() const;

private:
    // What the file looked like when it was decoded: a saved picture that is replaced or
    // deleted under the same name must not be shown from the cache.
    struct FileStamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        RefPtr<Texture> texture;
        FileStamp stamp;
    };
    static FileStamp stampOf(const std::string& path);
    Texture* upload(const std::string& key, const std::string& file, const Image& image, const FileStamp& stamp);
    bool decode(const std::string& file, const std::string& path, Image& out);
    Texture* cached(const std::string& key, const FileStamp& stamp);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> reported_;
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
