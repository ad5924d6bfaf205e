#include "engine/texture_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static auto* cache = new TextureCache();
    return *cache;
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = std::uint64_t(st.st_dev);
    stamp.inode = std::uint64_t(st.st_ino);
    stamp.size = std::uint64_t(st.st_size);
    stamp.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

Texture* TextureCache::cached(const std::string& key, const FileStamp& stamp) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    if (it->second.stamp == stamp) return it->second.texture.get();
    textures_.erase(it);  // the file changed or went away since it was decoded
    return nullptr;
}

bool TextureCache::decode(const std::string& file, const std::string& path, Image& out) {
    ImageCodec* codec = platform().images;
    if (codec && !path.empty() && codec->load(path, out) && !out.empty() &&
        out.pixels.size() >= std::size_t(out.width) * out.height * 4)
        return true;
    // Reported once per name: a scene that asks again every frame does not flood the log.
    if (reported_.insert(file).second) Log::write(LogLevel::Warning, "engine", "missing image: %s", file.c_str());
    return false;
}

Texture* TextureCache::upload(const std::string& key, const std::string& file, const Image& image,
                              const FileStamp& stamp) {
    GraphicsDevice* device = platform().graphics;
    if (!device) return nullptr;
    const TextureHandle handle = device->createTexture(image);
    if (!handle) {
        Log::write(LogLevel::Warning, "engine", "cannot upload image: %s", file.c_str());
        return nullptr;
    }
    Texture* texture = Texture::create(handle, image.width, image.height, image.opaque);
    textures_[key] = Entry{RefPtr<Texture>(texture), stamp};
    return texture;
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    const FileStamp stamp = stampOf(path);
    if (Texture* texture = cached(path, stamp)) return texture;
    Image image;
    if (!decode(file, path, image)) return nullptr;
    return upload(path, file, image, stamp);
}

Texture* TextureCache::addImageRect(const std::string& file, const Rect& rect) {
    const long x0 = std::lround(rect.origin.x), y0 = std::lround(rect.origin.y);
    const long w = std::lround(rect.size.width), h = std::lround(rect.size.height);
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        Log::write(LogLevel::Warning, "engine", "empty image rectangle of %s", file.c_str());
        return nullptr;
    }
    char suffix[96];
    std::snprintf(suffix, sizeof suffix, "#%ld,%ld,%ldx%ld", x0, y0, w, h);
    const std::string key = path + suffix;
    const FileStamp stamp = stampOf(path);
    if (Texture* texture = cached(key, stamp)) return texture;
    Image source;
    if (!decode(file, path, source)) return nullptr;
    // A new image of the rectangle, measured from the top-left; where it reaches past the
    // source, the nearest edge pixel repeats.
    Image cropped;
    cropped.width = int(w);
    cropped.height = int(h);
    cropped.opaque = source.opaque;
    cropped.pixels.resize(std::size_t(w) * h * 4);
    for (long y = 0; y < h; ++y) {
        const long sy = std::clamp(y0 + y, 0L, long(source.height - 1));
        for (long x = 0; x < w; ++x) {
            const long sx = std::clamp(x0 + x, 0L, long(source.width - 1));
            const std::uint8_t* from = source.at(int(sx), int(sy));
            std::uint8_t* to = cropped.at(int(x), int(y));
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = from[3];
        }
    }
    return upload(key, file, cropped, stamp);
}

void TextureCache::removeAllTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() <= 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::reset() {
    textures_.clear();
    reported_.clear();
}

std::size_t TextureCache::size() const { return textures_.size(); }

SpriteFrameCache& SpriteFrameCache::instance() {
    static auto* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

}  // namespace engine
