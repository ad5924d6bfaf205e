// Picture loading with a crop, as the gallery, the viewer and the fly-to-gallery copies do it:
// whatever the file holds, loading either fails (the picture is absent) or gives a sprite of
// exactly the crop's size, whatever the crop, and nothing is left in the caches afterwards.

#include <cstring>
#include <string>

#include "engine/director.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "store/saved_works_store.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/fuzz_targets.h"

namespace fuzzing {

namespace {

void expectCropSize(engine::Sprite* sprite, float width, float height, const char* which) {
    if (!sprite) return;
    const engine::Size size = sprite->getContentSize();
    if (size.width != width || size.height != height)
        broken("a loaded picture is not the crop's size", std::string(which) + ": " + std::to_string(size.width) +
                                                              "x" + std::to_string(size.height));
}

}  // namespace

int pictureCrop(const std::uint8_t* data, std::size_t size) {
    // Eight bytes of crop: x and y from -600 to 1447, width and height from 1 to 2048.
    std::uint8_t crop[8] = {};
    const std::size_t head = size < 8 ? size : 8;
    std::memcpy(crop, data, head);
    data += head;
    size -= head;
    auto word = [&](int i) { return int(crop[2 * i]) << 8 | crop[2 * i + 1]; };
    const engine::Rect rect(float(word(0) % 2048 - 600), float(word(1) % 2048 - 600), float(word(2) % 2048 + 1),
                            float(word(3) % 2048 + 1));

    FuzzSandbox& sandbox = FuzzSandbox::instance(true);
    sandbox.clear();
    sandbox.put("1.jpg", data, size);
    {
        const store::Crop thumb = store::kThumbnailCrop, viewer = store::kViewerCrop;
        expectCropSize(store::loadPicture(1, thumb), thumb.width, thumb.height, "thumbnail crop");
        expectCropSize(store::loadPicture(1, viewer), viewer.width, viewer.height, "viewer crop");
        const std::string path = sandbox.dir() + "1.jpg";
        expectCropSize(engine::Sprite::createIfLoads(path, rect), rect.size.width, rect.size.height, "fuzzed crop");
        expectCropSize(engine::Sprite::createIfLoads(path, rect, 0.2f), rect.size.width, rect.size.height,
                       "fuzzed crop, shown small");
        for (const auto& [number, sprite] : store::listPictures(thumb))
            expectCropSize(sprite, thumb.width, thumb.height, "gallery listing");
    }
    // The sprites were autoreleased: they go now, and the cache lets go of their textures.
    engine::AutoreleasePool::current().drain();
    engine::Director::instance().purgeUnusedPictures();
    if (engine::TextureCache::instance().size() != 0) broken("a texture stayed in the cache with nothing holding it");
    return 0;
}

}  // namespace fuzzing
