#include "gallery/saved_works_store.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace store {

namespace {

constexpr const char* kLogTag = "store";
constexpr const char* kCounterName = "count.txt";
// A counter this program wrote is at most ten digits; anything longer than this is not one.
constexpr std::size_t kCounterReadLimit = 64;
constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 576;
// Failed writes a save tries before it gives up (a full disk fails them all alike).
constexpr int kSaveAttempts = 3;

engine::FileUtils& files() { return engine::FileUtils::instance(); }

// The number of a picture file name: exactly "<n>.jpg" with n a positive decimal number without
// leading zeros that fits an int. Anything else ("01.jpg", "1.JPG", "x.jpg", a huge number) is
// not one of ours and is left alone.
std::optional<int> pictureNumberOf(const std::string& name) {
    static const std::string kSuffix = ".jpg";
    if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return std::nullopt;
    const std::size_t digits = name.size() - kSuffix.size();
    if (name[0] == '0' || digits > 10) return std::nullopt;
    long long value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isdigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// Every picture number whose file is in the writable directory, ascending. The directory
// listing is the truth: its cost grows with the files present, never with the counter's value.
std::vector<int> pictureNumbersPresent() {
    std::vector<int> numbers;
    for (const std::string& name : files().listWritableFiles())
        if (std::optional<int> n = pictureNumberOf(name)) numbers.push_back(*n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The counter as stored, read as "%d" reads it (leading white space, an optional sign, digits;
// whatever follows is ignored). No value when the file is missing, unreadable, too long to be a
// counter, or does not begin with a positive number that fits an int. `exact` tells whether the
// file holds nothing but that number, as this program writes it.
struct StoredCounter {
    std::optional<int> value;
    bool exact = false;
};

StoredCounter storedCounter() {
    std::optional<std::string> text = files().readWritableFile(kCounterName, kCounterReadLimit);
    if (!text || text->size() >= kCounterReadLimit) return {};
    std::size_t i = 0;
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) ++i;
    bool negative = false;
    if (i < text->size() && ((*text)[i] == '+' || (*text)[i] == '-')) negative = (*text)[i++] == '-';
    long long value = 0;
    std::size_t digits = 0;
    while (i < text->size() && std::isdigit(static_cast<unsigned char>((*text)[i]))) {
        value = value * 10 + ((*text)[i++] - '0');
        if (value > INT_MAX) return {};
        ++digits;
    }
    if (digits == 0 || negative || value < 1) return {};
    return {static_cast<int>(value), *text == std::to_string(value)};
}

// Writes the counter; false (and logged) when it cannot be written, for instance when a
// directory has taken its name. Nothing depends on it alone: the pictures present still keep
// the next number above them.
bool writeCounter(int value) {
    if (files().writeFileAtomically(kCounterName, std::to_string(value))) return true;
    engine::Log::write(engine::LogLevel::Warning, kLogTag, "cannot write count.txt");
    return false;
}

// The number the next save will use, with the counter file made to hold it when it does not.
// It is the stored counter, but never at or below a picture that exists: a missing or damaged
// counter, or pictures put there by other means, must never lead a save onto an existing
// picture. 0 when no number is left (a picture numbered INT_MAX exists).
int settleCounter(const std::vector<int>& present) {
    const StoredCounter stored = storedCounter();
    int next = stored.value.value_or(1);
    if (!present.empty() && present.back() >= next) {
        if (present.back() == INT_MAX) return 0;
        next = present.back() + 1;
    }
    if (stored.value != next || !stored.exact) {
        if (stored.value && *stored.value != next)
            engine::Log::write(engine::LogLevel::Warning, kLogTag, "count.txt held %d, not above picture %d; now %d",
                               *stored.value, next - 1, next);
        else if (!stored.value && files().writableFileExists(kCounterName))
            engine::Log::write(engine::LogLevel::Warning, kLogTag, "count.txt held no counter; now %d", next);
        writeCounter(next);
    }
    return next;
}

std::string fullPath(int number) { return files().getWritablePath() + pictureName(number); }

// Whether the engine's image loading accepts the file. The codec decodes into memory only: no
// texture is made and no cache is filled, so counting leaves nothing behind.
bool pictureLoads(int number) {
    engine::ImageCodec* codec = engine::platform().images;
    if (!codec) return false;
    engine::Image image;
    return codec->load(fullPath(number), image) && !image.empty();
}

// How many of the numbers' files load, stopping once `limit` is reached.
int countLoading(const std::vector<int>& numbers, int limit) {
    int count = 0;
    for (int n : numbers) {
        if (count >= limit) break;
        if (pictureLoads(n)) ++count;
    }
    return count;
}

}  // namespace

std::string pictureName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.jpg", number);
    return name;
}

void ensureCounter() { settleCounter(pictureNumbersPresent()); }

int readCounter() { return settleCounter(pictureNumbersPresent()); }

int countPictures() { return countLoading(pictureNumbersPresent(), INT_MAX); }

int savePicture() {
    const std::vector<int> present = pictureNumbersPresent();
    int number = settleCounter(present);
    if (number == 0) {
        engine::Log::write(engine::LogLevel::Warning, kLogTag, "no picture number left");
        return 0;
    }
    // Every picture present lies below the counter now, so these are the pictures 1 to C.
    if (countLoading(present, kMaxPictures) >= kMaxPictures) return 0;
    engine::RenderTexture* picture = engine::RenderTexture::create(kPictureWidth, kPictureHeight);
    picture->clear(engine::Color4B{0, 0, 0, 0});
    picture->begin();
    picture->drawRunningScene();
    picture->end();

    // The counter moves past every number tried, whether or not the picture landed: a failed
    // write leaves a gap, and the next try takes a fresh name. Something that is not a file
    // (a directory) can hold a name and refuse the rename; the next number gets round it.
    int failures = 0;
    for (;;) {
        // A rename replaces a file, so never aim at one, even when the directory could not be
        // listed and the counter is all there was to go by.
        if (!files().writableFileExists(pictureName(number))) {
            const bool saved = picture->saveToFile(pictureName(number));
            if (number < INT_MAX) writeCounter(number + 1);
            if (saved) return number;
            engine::Log::write(engine::LogLevel::Warning, kLogTag, "cannot write %s", pictureName(number).c_str());
            if (++failures == kSaveAttempts) return 0;
        }
        if (number == INT_MAX) return 0;
        ++number;
    }
}

std::vector<std::pair<int, engine::Sprite*>> listPictures(const Crop& crop) {
    // Every picture is decoded afresh, and what earlier scenes decoded does not stay beside it.
    engine::TextureCache::instance().removeAllTextures();
    engine::SpriteFrameCache::instance().removeAllSpriteFrames();
    const std::vector<int> present = pictureNumbersPresent();
    settleCounter(present);
    std::vector<std::pair<int, engine::Sprite*>> pictures;
    for (int n : present)
        if (engine::Sprite* sprite = loadPicture(n, crop)) pictures.emplace_back(n, sprite);
    return pictures;
}

engine::Sprite* loadPicture(int number, const Crop& crop) {
    if (number < 1) return nullptr;
    return engine::Sprite::createIfLoads(fullPath(number), engine::Rect(crop.x, crop.y, crop.width, crop.height));
}

bool deletePicture(int number) {
    if (number < 1) return false;
    return files().removeWritableFile(pictureName(number));
}

}  // namespace store
