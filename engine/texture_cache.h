#pragma once
// Decoded images by file, so that a picture shown twice is decoded once. What it decodes it tells
// LoadableImageFiles; several files are decoded side by side on the DecodePool; rectangles are
// cut with Image::cropped. What it lets go of, and when, the Director decides (purgeUnusedPictures).
//
// On a screen whose scale is not one (ScreenScale), every picture is made at the size it is
// shown at, from its sharper twin in the assets where the screen enlarges and there is one,
// filtered once by the ImageResampler: drawing it is then a 1:1 copy. Its size in points, and
// what counts as touched on it, stay those of the picture at one pixel a point.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/file_stamp.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/screen_scale.h"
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
    // DecodePool (uploads and logging stay on this thread); entry i is null when file i does not
    // load. `shownScale`: the sprites are drawn at that scale, so on a scaled screen the
    // textures are made at rect's size times it, in screen pixels. Without it, only the game's
    // own pictures (the assets) are made at the screen's scale: a file from elsewhere (a saved
    // picture flying to the gallery, turned and shrinking) keeps its own pixels.
    std::vector<Texture*> addImageRects(const std::vector<std::string>& files, const Rect& rect, int denominator,
                                        float shownScale = 0);

    // Makes every picture again for the screen's scale now, in place (the window changed size):
    // whoever shows one shows it at the new scale. Returns how many were made again.
    std::size_t matchScreen();

    // Lets the pixels of `texture` go (see Texture::letPixelsGo), when it is one of the cache's:
    // a picture drawn only into a canvas, between the times it is drawn there.
    void letPixelsGo(Texture* texture);
    // The same for every picture: the scene on show will not be drawn again, and the next one
    // makes again only what it shows. Returns how many let go.
    std::size_t letPixelsGo();
    // Makes the pixels of a texture that let them go again, in place; false when it is not one of
    // the cache's or no longer loads (it then draws nothing).
    bool restore(Texture* texture);

    // Forgets the texture (a picture scrolled far away): it goes when its last holder lets go.
    void removeTexture(Texture* texture);
    // Forgets every texture that nothing else holds; returns how many it forgot.
    std::size_t removeUnusedTextures();
    std::size_t size() const;

private:
    friend class EngineContext;  // makes the one texture cache and lets it go
    TextureCache() = default;
    // What a texture shows: a whole file, or a rectangle of it decoded at 1/denominator and
    // shown at shownScale.
    struct Source {
        std::string path;
        bool whole = true;
        long x0 = 0, y0 = 0, w = 0, h = 0;
        int denominator = 1;
        float shownScale = 1;
        bool fitsScreen = true;  // made at the screen's scale (else always at its own pixels)
    };
    // A source's pixels made for a screen scale: `image`, scaled to width x height on its way
    // to the device where that is not its own size; `mask` (when not empty) the picture at one
    // pixel a point for what counts as touched, else `image`; and the size in points.
    struct Made {
        bool ok = false;
        Image image, mask;
        int width = 0, height = 0;
        Size points;
    };
    // The device texture of what was made (0 when there is no device or it cannot be made).
    static TextureHandle toDevice(const Made& made);
    struct Entry {
        RefPtr<Texture> texture;
        FileStamp stamp;  // the file as it was when decoded
        Source source;
        ScreenScale scale;  // the screen scale it was made for
    };
    // Makes an entry's pixels again at the screen's scale now, in place; false when it cannot.
    bool remake(Entry& entry);
    static std::string rectKey(const std::string& path, long x0, long y0, long w, long h, int denominator);
    // Decodes and scales; touches nothing shared, so it runs on any thread.
    static Made make(const Source& source, ScreenScale scale, const std::string& twin);
    Texture* upload(const std::string& key, const std::string& file, Made& made, const FileStamp& stamp,
                    const Source& source, ScreenScale scale);
    Texture* cached(const std::string& key, const FileStamp& stamp);
    void reportMissing(const std::string& file);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> reported_;
};

}  // namespace engine
