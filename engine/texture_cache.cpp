/*
 * Loads image files, whole or a rectangle at a reduced scale, and keeps the uploaded textures by
 * path so that later requests share them. A request resolves the path, takes the file's stamp and
 * asks cached(); only on a miss is the file decoded, the outcome noted in LoadableImageFiles and
 * the pixels uploaded. Rectangles all go through addImageRects, which decodes its misses in the
 * pool and then uploads them one after another. Failures store no entry, so the next request tries
 * again.
 */
#include "engine/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/decode_pool.h"
#include "engine/decoded_image.h"
#include "engine/file_utils.h"
#include "engine/loadable_image_files.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

// Gives a hit only while the file's stamp equals the one stored with the texture. Erasing a stale
// entry drops the cache's reference alone: a sprite frame still showing the old picture keeps it.
Texture* TextureCache::cached(const std::string& key, const FileStamp& stamp) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    if (it->second.stamp == stamp) return it->second.texture.get();
    textures_.erase(it);  // the file changed or went away since it was decoded
    return nullptr;
}

std::string TextureCache::rectKey(const std::string& path, long x0, long y0, long w, long h, int denominator) {
    char suffix[112];
    // Full scale has no ending and reduced copies do: "#10,20,50x40" and "#10,20,50x40/4" are
    // separate entries, so a thumbnail's texture is not handed to a sprite that wants every pixel.
    if (denominator <= 1) std::snprintf(suffix, sizeof suffix, "#%ld,%ld,%ldx%ld", x0, y0, w, h);
    else std::snprintf(suffix, sizeof suffix, "#%ld,%ld,%ldx%ld/%d", x0, y0, w, h, denominator);
    return path + suffix;
}

void TextureCache::reportMissing(const std::string& file) {
    // Reported once per name: a scene that asks again every frame does not flood the log.
    if (reported_.insert(file).second) Log::write(LogLevel::Warning, "engine", "missing image: %s", file.c_str());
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
    if (!image.opaque) texture->keepOpacity(image);  // hit tests ask what is drawn, long after the decode
    textures_[key] = Entry{RefPtr<Texture>(texture), stamp};
    return texture;
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    // Taken before the decode: if the file is rewritten meanwhile, the entry carries the older
    // stamp, and the next request sees a mismatch and decodes again.
    const FileStamp stamp = FileStamp::of(path);
    if (Texture* texture = cached(path, stamp)) return texture;
    const DecodedImage decoded = DecodedImage::fromFile(path, 1);
    LoadableImageFiles::instance().noteDecoded(path, stamp, decoded.ok);
    if (!decoded.ok) {
        reportMissing(file);
        return nullptr;
    }
    return upload(path, file, decoded.image, stamp);
}

Texture* TextureCache::addImageRect(const std::string& file, const Rect& rect) { return addImageRect(file, rect, 1); }

Texture* TextureCache::addImageRect(const std::string& file, const Rect& rect, int denominator) {
    std::vector<Texture*> textures = addImageRects({file}, rect, denominator);
    return textures.front();
}

std::vector<Texture*> TextureCache::addImageRects(const std::vector<std::string>& files, const Rect& rect,
                                                  int denominator) {
    std::vector<Texture*> textures(files.size(), nullptr);
    const long x0 = std::lround(rect.origin.x), y0 = std::lround(rect.origin.y);
    const long w = std::lround(rect.size.width), h = std::lround(rect.size.height);
    // Even a refused rectangle gives one null for each file, which callers that take front() or
    // match results by index count on.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        for (const std::string& file : files)
            Log::write(LogLevel::Warning, "engine", "empty image rectangle of %s", file.c_str());
        return textures;
    }
    denominator = std::max(1, denominator);
    struct Job {
        std::size_t index;
        std::string path, key;
        FileStamp stamp;
        DecodedImage decoded;
    };
    std::vector<Job> jobs;
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (index, the job of the same file)
    std::unordered_map<std::string, std::size_t> jobOfKey;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Job job{i, FileUtils::instance().fullPathForFilename(files[i]), {}, {}, {}};
        job.key = rectKey(job.path, x0, y0, w, h, denominator);
        // A file named twice in one call is decoded once; the later place is noted and filled in
        // after the uploads.
        if (auto same = jobOfKey.find(job.key); same != jobOfKey.end()) {
            repeats.emplace_back(i, same->second);
            continue;
        }
        job.stamp = FileStamp::of(job.path);
        if ((textures[i] = cached(job.key, job.stamp))) continue;
        jobOfKey.emplace(job.key, jobs.size());
        jobs.push_back(std::move(job));
    }
    // Decoding and cutting out the rectangle touch nothing shared; the device and the log are
    // used afterwards, here.
    DecodePool::instance().forEach(jobs.size(), [&](std::size_t j) {
        // Each call works on its own job alone, and the vector no longer grows here, so the
        // reference stays valid.
        Job& job = jobs[j];
        job.decoded = DecodedImage::fromFile(job.path, denominator);
        if (!job.decoded.ok) return;
        // The rectangle in the decoded pixels: a reduced image shows the same part of the picture.
        const double u = job.decoded.usedDenominator;
        try {
            // For a rectangle at x = 100, 50 wide, and a decode reduced by 4, the cut starts at 25
            // and is 13 wide (12.5 rounded). A width of 1 reduced by 8 would round to 0, so at
            // least one pixel is kept.
            job.decoded.image = job.decoded.image.cropped(std::lround(x0 / u), std::lround(y0 / u),
                                                          std::max(1L, std::lround(w / u)),
                                                          std::max(1L, std::lround(h / u)));
        } catch (...) {
            job.decoded = DecodedImage{};
        }
    });
    LoadableImageFiles& loadable = LoadableImageFiles::instance();
    for (Job& job : jobs) {
        loadable.noteDecoded(job.path, job.stamp, job.decoded.ok);
        if (!job.decoded.ok) {
            reportMissing(files[job.index]);
            continue;
        }
        textures[job.index] = upload(job.key, files[job.index], job.decoded.image, job.stamp);
        job.decoded.image = Image{};  // the device has its copy: the pixels need not wait for the others
    }
    // Done after the uploads, since only then is the shared texture known; it stays null where
    // that job failed.
    for (const auto& [index, job] : repeats) textures[index] = textures[jobs[job].index];
    return textures;
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture.get() != texture) continue;
        textures_.erase(it);
        return;
    }
}

std::size_t TextureCache::removeUnusedTextures() {
    std::size_t forgotten = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the map's own reference: no frame holds the texture any more.
        if (it->second.texture->referenceCount() <= 1) {
            it = textures_.erase(it);
            ++forgotten;
        } else {
            ++it;
        }
    }
    return forgotten;
}

std::size_t TextureCache::size() const { return textures_.size(); }

}  // namespace engine
