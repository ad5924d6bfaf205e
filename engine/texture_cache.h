#pragma once
// Decoded images by file, so that a picture shown twice is decoded once, and a memory of which
// files are known to load, so that asking again about an unchanged file costs no decoding.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    // The same rectangle (still in the full image's pixels) from the image decoded at
    // 1/denominator of its size where its format allows (see ImageCodec): a texture with about
    // 1/denominator of the rectangle's pixels each way, for a picture that is shown small.
    Texture* addImageRect(const std::string& file, const Rect& rect, int denominator);
    // addImageRect(file, rect, denominator) for several files, decoded side by side on worker
    // threads (uploads and logging stay on this thread); entry i is null when file i does not load.
    std::vector<Texture*> addImageRects(const std::vector<std::string>& files, const Rect& rect, int denominator);

    // Whether the image file loads (as addImage would decode it), without keeping its pixels.
    // A file that loaded once, here or in any of the add calls, is remembered by its identity
    // (device, inode, size, modification and change times) and not decoded again while that
    // stays the same; a file that does not load is checked afresh every time, so a read that
    // failed for a passing reason hides nothing for good.
    bool imageLoads(const std::string& file);
    // imageLoads for several files; the ones not remembered are checked side by side.
    std::vector<bool> imagesLoad(const std::vector<std::string>& files);
    // Whether each file may load, without decoding any: true for one remembered as loading, and
    // for one whose first bytes are those of an image the codec reads (its decoding may still
    // fail); false for one that cannot load. For listing many pictures of which few are shown.
    std::vector<bool> imagesMayLoad(const std::vector<std::string>& files);
    // Forgets the texture (a picture scrolled far away): it goes when its last holder lets go.
    void removeTexture(Texture* texture);
    // Tells the cache that this program has just written or removed an image file. One it
    // encoded with the engine's codec and wrote with a checked write is remembered as loading,
    // as it is now, without decoding it again: nothing else writes those files, so the wait
    // for coarse file times is not needed for them. One it removed is forgotten (deleted
    // pictures would otherwise stay known for as long as the game runs).
    void noteOwnChange(const std::string& file);

    // Forgets every texture that nothing else holds (what is known about files stays: it holds no pixels).
    void removeAllTextures();
    // Forgets every texture, every file known to load and every name already reported missing
    // (a new run, in tests).
    void reset();
    std::size_t size() const;
    // Files remembered as loading (tests look for ones left behind).
    std::size_t filesKnown() const { return loads_.size(); }

    // A file modified less than this long before it is checked is not remembered as loading:
    // file times are coarse (a clock tick, a second on some file systems), so a rewrite within
    // the same tick could keep every part of its identity.
    static constexpr double kSettleSeconds = 2.0;
    // How many threads at most the calls that decode several files use, this one included
    // (4 unless set; 1 decodes everything on this thread). Never more than the machine has cores.
    void setDecodeThreads(unsigned threads) { decodeThreads_ = threads < 1 ? 1 : threads; }
    unsigned decodeThreads() const { return decodeThreads_; }

private:
    // What the file looked like when it was decoded: a saved picture that is replaced or
    // deleted under the same name must not be shown from the cache.
    struct FileStamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t mtimeNs = 0, ctimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        RefPtr<Texture> texture;
        FileStamp stamp;
    };
    // One decoding of a file, done on any thread.
    struct Decoded {
        bool ok = false;
        Image image;
        int usedDenominator = 1;
    };
    static FileStamp stampOf(const std::string& path);
    static Decoded decodeFile(const std::string& path, int denominator);
    static Image crop(const Image& source, long x0, long y0, long w, long h);
    static std::string rectKey(const std::string& path, long x0, long y0, long w, long h, int denominator);
    Texture* upload(const std::string& key, const std::string& file, const Image& image, const FileStamp& stamp);
    bool decode(const std::string& file, const std::string& path, Image& out);
    Texture* cached(const std::string& key, const FileStamp& stamp);
    // Records the outcome of a decoding of `path` that began when the file looked like `before`.
    void noteDecoded(const std::string& path, const FileStamp& before, bool ok);
    void reportMissing(const std::string& file);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, FileStamp> loads_;  // files known to load, by full path
    std::unordered_set<std::string> reported_;
    unsigned decodeThreads_ = 4;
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
