/*
 * Seeds the store a gallery or viewer test starts from, then finds the resulting nodes by z-order
 * and reads screen pixels. Row positions follow the frame image's width, so taps track the
 * artwork.
 */
#include "tests/gallery/gallery_scene.h"

#include <algorithm>

#include "tests/store/picture_files.h"
#include "tests/support/image_compare.h"

namespace gallerytest {

void seedStore(const testsupport::Harness& h, const std::vector<int>& pictures, int counter) {
    for (int n : pictures) storetest::writePicture(h.dataDir(), n);
    storetest::writeFile(h.dataDir(), "count.txt", std::to_string(counter));
}

engine::Size frameSize() { return engine::Sprite::create("jietubg.png")->getContentSize(); }

std::vector<engine::Sprite*> thumbnailFrames(const engine::Layer* layer) {
    std::vector<engine::Sprite*> frames;
    for (engine::Node* child : childrenAtZ(layer, 10))
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) frames.push_back(sprite);
    std::sort(frames.begin(), frames.end(), [](auto* a, auto* b) { return a->getTag() < b->getTag(); });
    return frames;
}

float homeX(int k) {
    const float w = frameSize().width;
    // The left edge starts at 50 and frames are 50 apart: at width 200, k = 2 gives 100 + 300 =
    // 400.
    return 50.0f * k + (2.0f * k - 1) * w / 2;
}

float rightAlignedX(int j) {
    const float w = frameSize().width;
    // The last frame's right edge sits at 974; at width 200, j = 1 gives 974 - 50 - 300 = 624.
    return 974.0f - 50.0f * j - (2.0f * j + 1) * w / 2;
}

std::vector<engine::Node*> childrenAtZ(const engine::Node* layer, int z) {
    std::vector<engine::Node*> found;
    if (!layer) return found;
    for (engine::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == z) found.push_back(child);
    return found;
}

engine::Color4B screenAt(const testsupport::Harness& h, float x, float y) {
    const engine::Image screen = h.screen();
    // Design y grows upward, image rows downward: y = 288 reads row 287.
    return testsupport::pixelAt(screen, int(x), screen.height - 1 - int(y));
}

}  // namespace gallerytest
