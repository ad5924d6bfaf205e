#pragma once
// A memory of which image files are known to load, so that asking again about an unchanged
// file costs no decoding (the saved-works store counts its pictures at every save).

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/file_stamp.h"

namespace engine {

class LoadableImageFiles {
public:
    // The engine context's memory of image files.
    static LoadableImageFiles& instance();

    // Whether the image file (asset name or full path) loads as the texture cache would decode
    // it, without keeping its pixels. A file that loaded once, here or in the texture cache, is
    // remembered by its stamp and not decoded again while that stays the same; a file that does
    // not load is checked afresh every time, so a read that failed for a passing reason hides
    // nothing for good.
    bool imageLoads(const std::string& file);
    // imageLoads for several files; the ones not remembered are checked side by side (DecodePool).
    std::vector<bool> imagesLoad(const std::vector<std::string>& files);
    // Whether each file may load, without decoding any: true for one remembered as loading, and
    // for one whose first bytes are those of an image the codec reads (its decoding may still
    // fail); false for one that cannot load. For listing many pictures of which few are shown.
    std::vector<bool> imagesMayLoad(const std::vector<std::string>& files);

    // Records the outcome of a decoding of the file at `path` that began when the file looked
    // like `before` (the texture cache tells of each of its decodings).
    void noteDecoded(const std::string& path, const FileStamp& before, bool ok);
    // Tells that this program has just written or removed an image file. One it encoded with the
    // engine's codec and wrote with a checked write is remembered as loading, as it is now,
    // without decoding it again: nothing else writes those files, so the wait for coarse file
    // times is not needed for them. One it removed is forgotten (deleted pictures would otherwise
    // stay known for as long as the game runs).
    void noteOwnChange(const std::string& file);
    // Files remembered as loading (tests look for ones left behind).
    std::size_t size() const { return loads_.size(); }

    // A file modified less than this long before it is checked is not remembered as loading:
    // file times are coarse (a clock tick, a second on some file systems), so a rewrite within
    // the same tick could keep every part of its identity.
    static constexpr double kSettleSeconds = 2.0;

private:
    friend class EngineContext;  // makes the one memory of image files and lets it go
    LoadableImageFiles() = default;
    bool remembered(const std::string& path, const FileStamp& stamp) const;

    std::unordered_map<std::string, FileStamp> loads_;  // files known to load, by full path
};

}  // namespace engine
