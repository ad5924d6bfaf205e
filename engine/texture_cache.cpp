#include "engine/texture_cache.h"

#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static auto* cache = new TextureCache();
    return *cache;
}

namespace {

std::int64_t nanoseconds(const struct timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Helper threads for decoding, kept for the life of the process: each thread keeps its own malloc
// arena, and fresh threads for every gallery would leave the memory of old arenas behind.
class DecodePool {
public:
    static DecodePool& instance() {
        static auto* pool = new DecodePool();  // never destroyed: its threads wait for ever
        return *pool;
    }

    // Runs work(0) .. work(count - 1) on this thread and up to `helpers` pool threads; returns when
    // all are done. Threads that cannot be started leave their share to the others.
    void run(std::size_t count, std::size_t helpers, const std::function<void(std::size_t)>& work) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (threads_ < helpers) {
            try {
                std::thread([this] { serve(); }).detach();
                ++threads_;
            } catch (...) {
                break;
            }
        }
        work_ = &work;
        count_ = count;
        next_ = 0;
        wanted_ = std::min(helpers, threads_);
        taken_ = 0;
        busy_ = wanted_;
        ++batch_;
        lock.unlock();
        wake_.notify_all();
        share();
        lock.lock();
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
    }

private:
    void share() {
        for (std::size_t i = next_++; i < count_; i = next_++) (*work_)(i);
    }
    void serve() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return batch_ != seen; });
            seen = batch_;
            if (taken_ >= wanted_) continue;  // this batch needs fewer helpers
            ++taken_;
            lock.unlock();
            share();
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::size_t threads_ = 0, wanted_ = 0, taken_ = 0, busy_ = 0, count_ = 0;
    std::uint64_t batch_ = 0;
    std::atomic<std::size_t> next_{0};
    const std::function<void(std::size_t)>* work_ = nullptr;
};

// Runs work(0) .. work(count - 1), spread over up to `maxThreads` threads, this one included,
// and returns when all are done.
template <class Work>
void inParallel(std::size_t count, unsigned maxThreads, const Work& work) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({count, std::size_t(maxThreads), std::size_t(hardware)});
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    const std::function<void(std::size_t)> each = work;
    DecodePool::instance().run(count, threads - 1, each);
}

}  // namespace

TextureCache::FileStamp TextureCache::stampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = std::uint64_t(st.st_dev);
    stamp.inode = std::uint64_t(st.st_ino);
    stamp.size = std::uint64_t(st.st_size);
    stamp.mtimeNs = nanoseconds(st.st_mtim);
    // The change time moves with every write, rename into place and change of times, and
    // cannot be set back: a file restored with its old modification time still differs.
    stamp.ctimeNs = nanoseconds(st.st_ctim);
    return stamp;
}

Texture* TextureCache::cached(const std::string& key, const FileStamp& stamp) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    if (it->second.stamp == stamp) return it->second.texture.get();
    textures_.erase(it);  // the file changed or went away since it was decoded
    return nullptr;
}

TextureCache::Decoded TextureCache::decodeFile(const std::string& path, int denominator) {
    Decoded decoded;
    ImageCodec* codec = platform().images;
    if (!codec || path.empty()) return decoded;
    try {
        decoded.ok = denominator <= 1 ? codec->load(path, decoded.image)
                                      : codec->load(path, decoded.image, denominator, decoded.usedDenominator);
    } catch (...) {
        decoded.ok = false;  // out of memory on a worker thread: this picture does not load
    }
    decoded.ok = decoded.ok && !decoded.image.empty() &&
                 decoded.image.pixels.size() >= std::size_t(decoded.image.width) * decoded.image.height * 4;
    if (!decoded.ok) decoded.image = Image{};
    if (decoded.usedDenominator < 1) decoded.usedDenominator = 1;
    return decoded;
}

Image TextureCache::crop(const Image& source, long x0, long y0, long w, long h) {
    // A new image of the rectangle, measured from the top-left; where it reaches past the
    // source, the nearest edge pixel repeats.
    Image cropped;
    cropped.width = int(w);
    cropped.height = int(h);
    cropped.opaque = source.opaque;
    cropped.pixels.resize(std::size_t(w) * h * 4);
    const long sourceW = source.width;
    // The columns that lie inside the source are copied a row at a time.
    const long insideBegin = std::clamp(-x0, 0L, w), insideEnd = std::clamp(sourceW - x0, insideBegin, w);
    for (long y = 0; y < h; ++y) {
        const long sy = std::clamp(y0 + y, 0L, long(source.height - 1));
        std::uint8_t* to = cropped.at(0, int(y));
        const std::uint8_t* first = source.at(0, int(sy));
        const std::uint8_t* last = source.at(int(sourceW - 1), int(sy));
        for (long x = 0; x < insideBegin; ++x) std::memcpy(to + x * 4, first, 4);
        if (insideEnd > insideBegin)
            std::memcpy(to + insideBegin * 4, source.at(int(x0 + insideBegin), int(sy)),
                        std::size_t(insideEnd - insideBegin) * 4);
        for (long x = insideEnd; x < w; ++x) std::memcpy(to + x * 4, last, 4);
    }
    return cropped;
}

std::string TextureCache::rectKey(const std::string& path, long x0, long y0, long w, long h, int denominator) {
    char suffix[112];
    if (denominator <= 1) std::snprintf(suffix, sizeof suffix, "#%ld,%ld,%ldx%ld", x0, y0, w, h);
    else std::snprintf(suffix, sizeof suffix, "#%ld,%ld,%ldx%ld/%d", x0, y0, w, h, denominator);
    return path + suffix;
}

void TextureCache::noteDecoded(const std::string& path, const FileStamp& before, bool ok) {
    if (!ok) {
        loads_.erase(path);
        return;
    }
    // Remembered only when the file did not change while it was read, and has rested long
    // enough that a later rewrite must show in its times.
    const FileStamp after = stampOf(path);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const bool settled = after.mtimeNs <= now - std::int64_t(kSettleSeconds * 1e9);
    if (after.exists && after == before && settled) loads_[path] = after;
    else loads_.erase(path);
}

void TextureCache::reportMissing(const std::string& file) {
    // Reported once per name: a scene that asks again every frame does not flood the log.
    if (reported_.insert(file).second) Log::write(LogLevel::Warning, "engine", "missing image: %s", file.c_str());
}

bool TextureCache::decode(const std::string& file, const std::string& path, Image& out) {
    const FileStamp before = stampOf(path);
    Decoded decoded = decodeFile(path, 1);
    noteDecoded(path, before, decoded.ok);
    if (!decoded.ok) {
        reportMissing(file);
        return false;
    }
    out = std::move(decoded.image);
    return true;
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
    const FileStamp stamp = stampOf(path);
    if (Texture* texture = cached(path, stamp)) return texture;
    Image image;
    if (!decode(file, path, image)) return nullptr;
    return upload(path, file, image, stamp);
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
        Decoded decoded;
    };
    std::vector<Job> jobs;
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (index, the job of the same file)
    std::unordered_map<std::string, std::size_t> jobOfKey;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Job job{i, FileUtils::instance().fullPathForFilename(files[i]), {}, {}, {}};
        job.key = rectKey(job.path, x0, y0, w, h, denominator);
        if (auto same = jobOfKey.find(job.key); same != jobOfKey.end()) {
            repeats.emplace_back(i, same->second);
            continue;
        }
        job.stamp = stampOf(job.path);
        if ((textures[i] = cached(job.key, job.stamp))) continue;
        jobOfKey.emplace(job.key, jobs.size());
        jobs.push_back(std::move(job));
    }
    // Decoding and cutting out the rectangle touch nothing shared; the device and the log are
    // used afterwards, here.
    inParallel(jobs.size(), decodeThreads_, [&](std::size_t j) {
        Job& job = jobs[j];
        job.decoded = decodeFile(job.path, denominator);
        if (!job.decoded.ok) return;
        // The rectangle in the decoded pixels: a reduced image shows the same part of the picture.
        const double u = job.decoded.usedDenominator;
        try {
            job.decoded.image = crop(job.decoded.image, std::lround(x0 / u), std::lround(y0 / u),
                                     std::max(1L, std::lround(w / u)), std::max(1L, std::lround(h / u)));
        } catch (...) {
            job.decoded = Decoded{};
        }
    });
    for (Job& job : jobs) {
        noteDecoded(job.path, job.stamp, job.decoded.ok);
        if (!job.decoded.ok) {
            reportMissing(files[job.index]);
            continue;
        }
        textures[job.index] = upload(job.key, files[job.index], job.decoded.image, job.stamp);
        job.decoded.image = Image{};  // the device has its copy: the pixels need not wait for the others
    }
    for (const auto& [index, job] : repeats) textures[index] = textures[jobs[job].index];
    return textures;
}

bool TextureCache::imageLoads(const std::string& file) { return imagesLoad({file}).front(); }

std::vector<bool> TextureCache::imagesLoad(const std::vector<std::string>& files) {
    std::vector<bool> loads(files.size(), false);
    struct Check {
        std::size_t index;
        std::string path;
        FileStamp stamp;
        bool ok = false;
    };
    std::vector<Check> checks;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Check check{i, FileUtils::instance().fullPathForFilename(files[i]), {}, false};
        check.stamp = stampOf(check.path);
        if (!check.stamp.exists) {
            loads_.erase(check.path);
            continue;
        }
        auto known = loads_.find(check.path);
        if (known != loads_.end() && known->second == check.stamp) {
            loads[i] = true;
            continue;
        }
        checks.push_back(std::move(check));
    }
    // The smallest scale reads the whole file like any other and refuses the same damage, with
    // the least work after the reading.
    inParallel(checks.size(), decodeThreads_,
               [&](std::size_t j) { checks[j].ok = decodeFile(checks[j].path, 8).ok; });
    for (const Check& check : checks) {
        noteDecoded(check.path, check.stamp, check.ok);
        loads[check.index] = check.ok;
    }
    return loads;
}

std::vector<bool> TextureCache::imagesMayLoad(const std::vector<std::string>& files) {
    std::vector<bool> may(files.size(), false);
    ImageCodec* codec = platform().images;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = FileUtils::instance().fullPathForFilename(files[i]);
        auto known = loads_.find(path);
        if (known != loads_.end() && known->second == stampOf(path)) may[i] = true;
        else may[i] = codec && codec->mayLoad(path);
    }
    return may;
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture.get() != texture) continue;
        textures_.erase(it);
        return;
    }
}

void TextureCache::noteOwnChange(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    const FileStamp stamp = stampOf(path);
    if (stamp.exists) loads_[path] = stamp;
    else loads_.erase(path);
}

void TextureCache::removeAllTextures() {
    std::size_t forgotten = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() <= 1) {
            it = textures_.erase(it);
            ++forgotten;
        } else {
            ++it;
        }
    }
#ifdef __GLIBC__
    // Whole pictures were just freed, partly in the decode helpers' arenas: hand the pages back,
    // so that resident memory stays level over a long session instead of creeping up.
    if (forgotten > 0) ::malloc_trim(0);
#endif
}

void TextureCache::reset() {
    textures_.clear();
    loads_.clear();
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
