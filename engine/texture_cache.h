#pragma once
// Decoded images by file, so that a picture shown twice is decoded once. What it decodes it tells
// LoadableImageFiles; several files are decoded side by side on the DecodePool; rectangles are
// cut with Image::cropped. What it lets go of, and when, the Director decides (purgeUnusedPictures).

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/file_stamp.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class TextureCache {
public:
    // The engine context's texture cache.
    static TextureCache& instance();
    // The texture of an image file (asset name or full path); null if it does not load.
    // A failure is logged once per file with the stable message "missing image: <name>".
    Texture* addImage(const std::string& file);
    // The texture of a rectangle of an image (x, y from the top-left); edge pixels repeat past the image.
    Texture* addImageRect(const std::string& file, const Rect& rect);
    // The same rectangle (still in the full image's pixels) from the image decoded at
    // 1/denominator of its size where its format allows (see ImageCodec): a texture with about
    // 1/denominator of the rectangle's pixels each way, for a picture that is shown small.
    Texture* addImageRect(const std::string& file, const Rect& rect, int denominator);
    // addImageRect(file, rect, denominator) for several files, decoded side by side on the
    // DecodePool (uploads and logging stay on this thread); entry i is null when file i does not load.
    std::vector<Texture*> addImageRects(const std::vector<std::string>& files, const Rect& rect, int denominator);

    // Forgets the texture (a picture scrolled far away): it goes when its last holder lets go.
    void removeTexture(Texture* texture);
    // Forgets every texture that nothing else holds; returns how many it forgot.
    std::size_t removeUnusedTextures();
    std::size_t size() const;

private:
    friend class EngineContext;  // makes the one texture cache and lets it go
    TextureCache() = default;
    struct Entry {
        RefPtr<Texture> texture;
        FileStamp stamp;  // the file as it was when decoded
    };
    static std::string rectKey(const std::string& path, long x0, long y0, long w, long h, int denominator);
    Texture* upload(const std::string& key, const std::string& file, const Image& image, const FileStamp& stamp);
    Texture* cached(const std::string& key, const FileStamp& stamp);
    void reportMissing(const std::string& file);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> reported_;
};

}  // namespace engine
