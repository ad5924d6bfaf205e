/*
 * Answers whether image files decode, remembering in loads_ the stamp of those that did. A query
 * resolves the path and takes a fresh stamp; a match with the remembered one answers at once,
 * otherwise a trial decoding runs and noteDecoded stores or erases the entry. Failures are not
 * stored. A changed file needs no separate invalidation, because its new stamp no longer matches.
 */
#include "engine/loadable_image_files.h"

#include <chrono>
#include <cstdint>

#include "engine/decode_pool.h"
#include "engine/decoded_image.h"
#include "engine/file_utils.h"
#include "engine/platform.h"

namespace engine {

bool LoadableImageFiles::remembered(const std::string& path, const FileStamp& stamp) const {
    auto known = loads_.find(path);
    return known != loads_.end() && known->second == stamp;
}

void LoadableImageFiles::noteDecoded(const std::string& path, const FileStamp& before, bool ok) {
    if (!ok) {
        loads_.erase(path);
        return;
    }
    // Remembered only when the file did not change while it was read, and has rested long
    // enough that a later rewrite must show in its times.
    const FileStamp after = FileStamp::of(path);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // A file last written 0.5 s ago is newer than now minus 2 s, so it stays unremembered and the
    // next query decodes it again; one written 3 s ago can be kept. A modification time in the
    // future also counts as unsettled.
    const bool settled = after.mtimeNs <= now - std::int64_t(kSettleSeconds * 1e9);
    if (after.exists && after == before && settled) loads_[path] = after;
    else loads_.erase(path);
}

void LoadableImageFiles::noteOwnChange(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    const FileStamp stamp = FileStamp::of(path);
    if (stamp.exists) loads_[path] = stamp;
    else loads_.erase(path);
}

bool LoadableImageFiles::imageLoads(const std::string& file) { return imagesLoad({file}).front(); }

std::vector<bool> LoadableImageFiles::imagesLoad(const std::vector<std::string>& files) {
    // Answers keep the order of the request, which is why each check carries its index. A file
    // listed twice and not yet remembered is decoded twice.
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
        check.stamp = FileStamp::of(check.path);
        if (!check.stamp.exists) {
            loads_.erase(check.path);
            continue;
        }
        if (remembered(check.path, check.stamp)) {
            loads[i] = true;
            continue;
        }
        checks.push_back(std::move(check));
    }
    // The smallest scale reads the whole file like any other and refuses the same damage, with
    // the least work after the reading.
    DecodePool::instance().forEach(checks.size(), [&](std::size_t j) {
        checks[j].ok = DecodedImage::fromFile(checks[j].path, 8).ok;
    });
    // The map is updated here, on the calling thread; the lambda above writes nothing but the ok
    // of its own element, so the checks share no state through loads_.
    for (const Check& check : checks) {
        noteDecoded(check.path, check.stamp, check.ok);
        loads[check.index] = check.ok;
    }
    return loads;
}

std::vector<bool> LoadableImageFiles::imagesMayLoad(const std::vector<std::string>& files) {
    std::vector<bool> may(files.size(), false);
    ImageCodec* codec = platform().images;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = FileUtils::instance().fullPathForFilename(files[i]);
        may[i] = remembered(path, FileStamp::of(path)) || (codec && codec->mayLoad(path));
    }
    return may;
}

}  // namespace engine
