#include "store/saved_works_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app/kit/game_layout.h"
#include "engine/director.h"
#include "engine/directory_lock.h"
#include "engine/file_utils.h"
#include "engine/loadable_image_files.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ref.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "store/picture_copies.h"

namespace store {

namespace {

constexpr const char* kLogTag = "store";
constexpr const char* kCounterName = "count.txt";
// A counter this program wrote is at most ten digits; anything longer than this is not one.
constexpr std::size_t kCounterReadLimit = 64;
// A saved picture is the whole screen.
constexpr int kPictureWidth = int(kit::kDesignWidth);
constexpr int kPictureHeight = int(kit::kDesignHeight);
// Failed writes a save tries before it gives up (a full disk fails them all alike).
constexpr int kSaveAttempts = 3;
// How long a save waits for another game on the same folder to finish its own save (a fraction
// of a second, unless its disk is very slow), and how long a repair of the counter waits.
constexpr double kLockWaitSeconds = 3;
constexpr double kCounterLockWaitSeconds = 1;
// Names a save tries at most: numbers are skipped only where something has already taken them.
constexpr int kMaxNamesTried = 64;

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
// the next number above them. So it is not flushed to the disk (that would cost a save more
// than the picture's encoding): a power cut that loses it loses at most the memory of a
// deleted number, and a counter found empty or stale is rebuilt above every picture present.
bool writeCounter(int value) {
    if (files().writeFileAtomically(kCounterName, std::to_string(value), false)) return true;
    engine::Log::write(engine::LogLevel::Warning, kLogTag, "cannot write count.txt");
    return false;
}

// The number the next save will use, with the counter file made to hold it when it does not.
// It is the stored counter, but never at or below a picture that exists: a missing or damaged
// counter, or pictures put there by other means, must never lead a save onto an existing
// picture. 0 when no number is left above the pictures (one is numbered INT_MAX); the counter
// then holds INT_MAX, as high as it goes.
int nextNumber(const StoredCounter& stored, const std::vector<int>& present) {
    const int next = stored.value.value_or(1);
    if (present.empty() || present.back() < next) return next;
    return present.back() == INT_MAX ? 0 : present.back() + 1;
}

int settleCounter(const std::vector<int>& present) {
    StoredCounter stored = storedCounter();
    int next = nextNumber(stored, present);
    auto settled = [&] { return stored.exact && stored.value == (next == 0 ? INT_MAX : next); };
    if (settled()) return next;
    // Another game on the same folder may be saving: its counter is looked at again under the
    // lock, so that a stale one never replaces the one it has just moved on.
    engine::DirectoryLock lock(kCounterLockWaitSeconds);
    if (!lock.held()) return next;
    const std::vector<int> now = pictureNumbersPresent();
    stored = storedCounter();
    next = nextNumber(stored, now);
    if (settled()) return next;
    if (stored.value && *stored.value != next && next != 0)
        engine::Log::write(engine::LogLevel::Warning, kLogTag, "count.txt held %d, not above picture %d; now %d",
                           *stored.value, next - 1, next);
    else if (!stored.value && files().writableFileExists(kCounterName))
        engine::Log::write(engine::LogLevel::Warning, kLogTag, "count.txt held no counter; now %d", next);
    writeCounter(next == 0 ? INT_MAX : next);
    return next;
}

// The lowest picture number above `after` that nothing in the directory is named by (0 when
// there is none): where a save goes once the counter can go no higher.
int lowestFreeNumber(int after) {
    for (int n = after + 1; n > 0; ++n) {
        struct stat st {};
        if (::lstat((files().getWritablePath() + pictureName(n)).c_str(), &st) != 0 && errno == ENOENT) return n;
        if (n == INT_MAX) break;
    }
    return 0;
}

std::string fullPath(int number) { return files().getWritablePath() + pictureName(number); }

// The picture every save draws the running scene into, kept from one save to the next: making
// a new 1024 x 576 target each time costs more than drawing the scene into it. Another
// platform (another device) gets a new one; never destroyed, as its device may be gone at exit.
engine::RenderTexture* captureTarget() {
    struct Kept {
        engine::RefPtr<engine::RenderTexture> target;
        std::uint64_t generation = 0;
    };
    static Kept* kept = new Kept();
    const bool usable = kept->target && kept->generation == engine::platformGeneration() &&
                        kept->target->getSpriteFrame() && kept->target->getSpriteFrame()->texture();
    if (!usable) {
        kept->target = engine::RenderTexture::create(kPictureWidth, kPictureHeight);
        kept->generation = engine::platformGeneration();
    }
    return kept->target.get();
}

// How many of the numbers' files load, stopping once `limit` is reached. The engine's check
// is the one listing relies on, and it remembers the files it has seen load, so counting the
// pictures at every save decodes only those that are new or changed.
int countLoading(const std::vector<int>& numbers, int limit) {
    std::vector<std::string> paths;
    paths.reserve(numbers.size());
    for (int n : numbers) paths.push_back(fullPath(n));
    int count = 0;
    // In rounds of what is still needed, so that a damaged file past the limit costs nothing.
    std::size_t next = 0;
    while (count < limit && next < paths.size()) {
        const std::size_t round = std::min(paths.size() - next, std::size_t(limit - count));
        const std::vector<std::string> batch(paths.begin() + std::ptrdiff_t(next),
                                             paths.begin() + std::ptrdiff_t(next + round));
        for (bool loads : engine::LoadableImageFiles::instance().imagesLoad(batch)) count += loads ? 1 : 0;
        next += round;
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

void repairCounter() {
    const std::vector<int> present = pictureNumbersPresent();
    if (!present.empty()) settleCounter(present);
}

int readCounter() { return settleCounter(pictureNumbersPresent()); }

int countPictures() { return countLoading(pictureNumbersPresent(), INT_MAX); }

SaveResult trySavePicture() {
    // One save at a time among all the games on this folder: the count, the cap and the number
    // hold across them.
    engine::DirectoryLock lock(kLockWaitSeconds);
    if (!lock.held()) return {};
    const std::vector<int> present = pictureNumbersPresent();
    const int counter = settleCounter(present);
    const bool full = countLoading(present, kMaxPictures) >= kMaxPictures;
    const PictureCopies& copies = PictureCopies::instance();
    if (full && copies.folder().empty()) return {0, true};
    engine::RenderTexture* picture = captureTarget();
    picture->clear(engine::Color4B{0, 0, 0, 0});
    picture->begin();
    picture->drawRunningScene();
    picture->end();
    if (full) {
        // The gallery holds no more, but the family's folder has no cap: nothing a child makes
        // past the tenth is lost. The child still sees that the gallery is full.
        if (picture->encodeJpeg()) copies.copy(picture->savedJpeg(), std::time(nullptr));
        return {0, true};
    }

    // The counter moves past every number tried, whether or not the picture landed: a failed
    // write leaves a gap, and the next try takes a fresh name. Once it can go no higher, the
    // lowest free numbers are taken instead. A picture never takes a name that is there already
    // (a directory, or a picture written by anything that does not take the lock): it goes on
    // to the next number.
    bool lowest = counter == 0;
    int number = lowest ? lowestFreeNumber(0) : counter;
    int failures = 0;
    for (int tries = 0; number > 0 && tries < kMaxNamesTried; ++tries) {
        const engine::FileUtils::Created created = picture->saveToNewFile(pictureName(number));
        if (!lowest && number < INT_MAX) writeCounter(number + 1);
        if (created == engine::FileUtils::Created::Yes) {
            // The engine's own encoder made it and the write was checked: the next count need
            // not decode it to know it loads.
            engine::LoadableImageFiles::instance().noteOwnChange(fullPath(number));
            // The family's copy, when there is a folder for it; the picture is kept either way.
            copies.copy(picture->savedJpeg(), std::time(nullptr));
            return {number, false};
        }
        if (created == engine::FileUtils::Created::Failed) {
            engine::Log::write(engine::LogLevel::Warning, kLogTag, "cannot write %s", pictureName(number).c_str());
            if (++failures == kSaveAttempts) return {};
        }
        if (!lowest && number < INT_MAX) {
            ++number;
        } else {
            lowest = true;
            number = lowestFreeNumber(number == INT_MAX ? 0 : number);
        }
    }
    engine::Log::write(engine::LogLevel::Warning, kLogTag, "no picture number left");
    return {};
}

int savePicture() { return trySavePicture().number; }

namespace {

// The numbers of the picture files present, with the counter settled above them, after the
// engine's image caches are emptied: what earlier scenes decoded does not stay beside what the
// listing decodes.
std::vector<int> presentForListing() {
    engine::Director::instance().purgeUnusedPictures();
    const std::vector<int> present = pictureNumbersPresent();
    settleCounter(present);
    return present;
}

}  // namespace

std::vector<std::pair<int, engine::Sprite*>> listPictures(const Crop& crop, float shownScale) {
    const std::vector<int> present = presentForListing();
    const std::vector<engine::Sprite*> sprites = loadPictures(present, crop, shownScale);
    std::vector<std::pair<int, engine::Sprite*>> pictures;
    for (std::size_t i = 0; i < present.size(); ++i)
        if (sprites[i]) pictures.emplace_back(present[i], sprites[i]);
    return pictures;
}

std::vector<int> listPictureNumbers() {
    const std::vector<int> present = presentForListing();
    std::vector<std::string> paths;
    paths.reserve(present.size());
    for (int n : present) paths.push_back(fullPath(n));
    const std::vector<bool> may = engine::LoadableImageFiles::instance().imagesMayLoad(paths);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < present.size(); ++i)
        if (may[i]) numbers.push_back(present[i]);
    return numbers;
}

std::vector<engine::Sprite*> loadPictures(const std::vector<int>& numbers, const Crop& crop, float shownScale) {
    std::vector<std::string> paths;
    paths.reserve(numbers.size());
    for (int n : numbers) paths.push_back(fullPath(n));
    // All at once: they are decoded side by side.
    const std::vector<engine::SpriteFrame*> frames =
        engine::SpriteFrame::createEach(paths, engine::Rect(crop.x, crop.y, crop.width, crop.height), shownScale);
    std::vector<engine::Sprite*> sprites;
    sprites.reserve(frames.size());
    for (engine::SpriteFrame* frame : frames) sprites.push_back(frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr);
    return sprites;
}

engine::Sprite* loadPicture(int number, const Crop& crop) {
    if (number < 1) return nullptr;
    return engine::Sprite::createIfLoads(fullPath(number), engine::Rect(crop.x, crop.y, crop.width, crop.height));
}

bool deletePicture(int number) {
    if (number < 1) return false;
    const bool removed = files().removeWritableFile(pictureName(number));
    if (removed) engine::LoadableImageFiles::instance().noteOwnChange(fullPath(number));
    return removed;
}

}  // namespace store
