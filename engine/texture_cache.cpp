#include "engine/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/decode_pool.h"
#include "engine/decoded_image.h"
#include "engine/file_utils.h"
#include "engine/image_resampler.h"
#include "engine/loadable_image_files.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

Texture* TextureCache::cached(const std::string& key, const FileStamp& stamp) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    if (it->second.stamp == stamp && (!it->second.texture->pixelsGone() || remake(it->second)))
        return it->second.texture.get();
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

TextureCache::Made TextureCache::make(const Source& source, ScreenScale scale, const std::string& twin) {
    Made made;
    // The rectangle (in the full image's pixels) cut out of a picture decoded at 1/used of its size.
    auto cut = [&](DecodedImage& decoded, double used) {
        if (source.whole) return true;
        try {
            decoded.image = decoded.image.cropped(std::lround(source.x0 / used), std::lround(source.y0 / used),
                                                  std::max(1L, std::lround(source.w / used)),
                                                  std::max(1L, std::lround(source.h / used)));
            return true;
        } catch (...) {
            return false;
        }
    };
    auto pointsOf = [&](const Image& image, double pixelsAPoint) {
        return source.whole ? Size(float(image.width / pixelsAPoint), float(image.height / pixelsAPoint))
                            : Size(float(source.w), float(source.h));
    };
    try {
        // Where the screen shows pictures larger than they are, the twin drawn at twice the size
        // is the sharper source (the gallery's reduced pictures have none).
        DecodedImage sharp;
        if (!scale.isOne() && scale.enlarges() && source.denominator == 1 && !twin.empty()) {
            sharp = DecodedImage::fromFile(twin, 1);
            if (sharp.ok && (sharp.image.width % 2 != 0 || sharp.image.height % 2 != 0 || !cut(sharp, 0.5)))
                sharp = DecodedImage{};
        }
        DecodedImage plain;
        if (!sharp.ok || !sharp.image.opaque) {
            plain = DecodedImage::fromFile(source.path, source.denominator);
            if (!plain.ok || !cut(plain, plain.usedDenominator)) return made;
        }
        if (scale.isOne() || !source.fitsScreen) {
            made.points = pointsOf(plain.image, 1.0 / plain.usedDenominator);
            made.image = std::move(plain.image);
            made.width = made.image.width;
            made.height = made.image.height;
            made.ok = true;
            return made;
        }
        made.points = sharp.ok ? pointsOf(sharp.image, 2) : pointsOf(plain.image, 1.0 / plain.usedDenominator);
        made.width = scale.pixelsAcross(made.points.width * source.shownScale);
        made.height = scale.pixelsUp(made.points.height * source.shownScale);
        // Scaled on its way to the device (toDevice); what counts as touched stays the picture's
        // own, at one pixel a point.
        if (sharp.ok) {
            made.image = std::move(sharp.image);
            made.mask = std::move(plain.image);
        } else {
            made.image = std::move(plain.image);
        }
        made.ok = true;
    } catch (...) {
        made = Made{};  // its pixels do not fit in memory: it does not load
    }
    return made;
}

TextureHandle TextureCache::toDevice(const Made& made) {
    GraphicsDevice* device = platform().graphics;
    if (!device || made.image.empty()) return 0;
    if (made.width == made.image.width && made.height == made.image.height) return device->createTexture(made.image);
    // Scaled straight into the device's memory, the rows shared among the decode helpers.
    return device->createTexture(made.width, made.height, made.image.opaque,
                                 [&](std::uint8_t* rows, std::ptrdiff_t pitch) {
                                     ImageResampler::resampleInto(made.image, made.width, made.height, rows, pitch,
                                                                  &DecodePool::instance());
                                 });
}

Texture* TextureCache::upload(const std::string& key, const std::string& file, Made& made, const FileStamp& stamp,
                              const Source& source, ScreenScale scale) {
    if (!platform().graphics) return nullptr;
    TextureHandle handle = 0;
    try {
        handle = toDevice(made);
    } catch (const std::bad_alloc&) {
        handle = 0;
    }
    if (!handle) {
        Log::write(LogLevel::Warning, "engine", "cannot upload image: %s", file.c_str());
        return nullptr;
    }
    Texture* texture = Texture::create(handle, made.width, made.height, made.points, made.image.opaque);
    // Hit tests ask what is drawn, long after the decode.
    if (!made.image.opaque) texture->keepOpacity(made.mask.empty() ? made.image : made.mask);
    textures_[key] = Entry{RefPtr<Texture>(texture), stamp, source, scale};
    return texture;
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    const FileStamp stamp = FileStamp::of(path);
    if (Texture* texture = cached(path, stamp)) return texture;
    Source source;
    source.path = path;
    const std::string twin = FileUtils::instance().sharperTwin(path);
    source.fitsScreen = !twin.empty();  // only the game's own pictures (see addImageRects)
    const ScreenScale scale = ScreenScale::current();
    Made made = make(source, scale, twin);
    LoadableImageFiles::instance().noteDecoded(path, stamp, made.ok);
    if (!made.ok) {
        reportMissing(file);
        return nullptr;
    }
    return upload(path, file, made, stamp, source, scale);
}

Texture* TextureCache::addImageRect(const std::string& file, const Rect& rect) { return addImageRect(file, rect, 1); }

Texture* TextureCache::addImageRect(const std::string& file, const Rect& rect, int denominator) {
    std::vector<Texture*> textures = addImageRects({file}, rect, denominator);
    return textures.front();
}

std::vector<Texture*> TextureCache::addImageRects(const std::vector<std::string>& files, const Rect& rect,
                                                  int denominator, float shownScale) {
    std::vector<Texture*> textures(files.size(), nullptr);
    const long x0 = std::lround(rect.origin.x), y0 = std::lround(rect.origin.y);
    const long w = std::lround(rect.size.width), h = std::lround(rect.size.height);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        for (const std::string& file : files)
            Log::write(LogLevel::Warning, "engine", "empty image rectangle of %s", file.c_str());
        return textures;
    }
    denominator = std::max(1, denominator);
    const bool shownScaleGiven = shownScale > 0 && std::isfinite(shownScale);
    if (!shownScaleGiven) shownScale = 1;
    const ScreenScale scale = ScreenScale::current();
    struct Job {
        std::size_t index;
        std::string key, twin;
        Source source;
        FileStamp stamp;
        Made made;
    };
    std::vector<Job> jobs;
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (index, the job of the same file)
    std::unordered_map<std::string, std::size_t> jobOfKey;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Job job{i, {}, {}, {}, {}, {}};
        const std::string path = FileUtils::instance().fullPathForFilename(files[i]);
        job.twin = FileUtils::instance().sharperTwin(path);
        job.source = Source{path, false, x0, y0, w, h, denominator, shownScale, shownScaleGiven || !job.twin.empty()};
        job.key = rectKey(job.source.path, x0, y0, w, h, denominator);
        if (!scale.isOne() && shownScale != 1) job.key += "@" + std::to_string(shownScale);
        if (auto same = jobOfKey.find(job.key); same != jobOfKey.end()) {
            repeats.emplace_back(i, same->second);
            continue;
        }
        job.stamp = FileStamp::of(job.source.path);
        if ((textures[i] = cached(job.key, job.stamp))) continue;
        jobOfKey.emplace(job.key, jobs.size());
        jobs.push_back(std::move(job));
    }
    // Decoding, cutting out the rectangle and scaling touch nothing shared; the device and the
    // log are used afterwards, here.
    DecodePool::instance().forEach(jobs.size(), [&](std::size_t j) {
        Job& job = jobs[j];
        job.made = make(job.source, scale, job.twin);
    });
    LoadableImageFiles& loadable = LoadableImageFiles::instance();
    for (Job& job : jobs) {
        loadable.noteDecoded(job.source.path, job.stamp, job.made.ok);
        if (!job.made.ok) {
            reportMissing(files[job.index]);
            continue;
        }
        textures[job.index] = upload(job.key, files[job.index], job.made, job.stamp, job.source, scale);
        job.made = Made{};  // the device has its copy: the pixels need not wait for the others
    }
    for (const auto& [index, job] : repeats) textures[index] = textures[jobs[job].index];
    return textures;
}

bool TextureCache::remake(Entry& entry) {
    const ScreenScale scale = ScreenScale::current();
    Made made = make(entry.source, scale, FileUtils::instance().sharperTwin(entry.source.path));
    if (!made.ok) return false;
    TextureHandle handle = 0;
    try {
        handle = toDevice(made);
    } catch (const std::bad_alloc&) {
        handle = 0;
    }
    if (!handle) return false;
    entry.texture->replace(handle, made.width, made.height);
    entry.scale = scale;
    return true;
}

void TextureCache::letPixelsGo(Texture* texture) {
    for (auto& [key, entry] : textures_)
        if (entry.texture.get() == texture) texture->letPixelsGo();
}

std::size_t TextureCache::letPixelsGo() {
    std::size_t gone = 0;
    for (auto& [key, entry] : textures_) {
        if (entry.texture->pixelsGone()) continue;
        entry.texture->letPixelsGo();
        ++gone;
    }
    return gone;
}

bool TextureCache::restore(Texture* texture) {
    for (auto& [key, entry] : textures_)
        if (entry.texture.get() == texture) return remake(entry);
    return false;
}

std::size_t TextureCache::matchScreen() {
    const ScreenScale scale = ScreenScale::current();
    std::vector<Entry*> stale;
    // A picture whose pixels are gone is made at the screen's scale when it comes back.
    for (auto& [key, entry] : textures_)
        if (!(entry.scale == scale) && !entry.texture->pixelsGone()) stale.push_back(&entry);
    if (stale.empty()) return 0;
    std::vector<Made> made(stale.size());
    DecodePool::instance().forEach(stale.size(), [&](std::size_t i) {
        made[i] = make(stale[i]->source, scale, FileUtils::instance().sharperTwin(stale[i]->source.path));
    });
    std::size_t remade = 0;
    for (std::size_t i = 0; i < stale.size(); ++i) {
        Entry& entry = *stale[i];
        entry.scale = scale;  // tried once for this scale, whatever came of it
        // A picture that no longer loads, or cannot be uploaded, keeps showing as it was.
        if (!made[i].ok) continue;
        TextureHandle handle = 0;
        try {
            handle = toDevice(made[i]);
        } catch (const std::bad_alloc&) {
            handle = 0;
        }
        const int width = made[i].width, height = made[i].height;
        made[i] = Made{};  // its pixels are on the device now
        if (!handle) continue;
        entry.texture->replace(handle, width, height);
        ++remade;
    }
    return remade;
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
