#pragma once
// What the gallery and viewer tests share: seeding the data directory, finding the thumbnail
// frames of a running gallery, and the row's two layouts.

#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "tests/support/harness.h"

namespace gallerytest {

// Pictures with the given numbers (each a solid colourOf(n)) and the counter.
void seedStore(const testsupport::Harness& h, const std::vector<int>& pictures, int counter);
// The frame image's size, which the row's layout follows.
engine::Size frameSize();
// The thumbnail frames (z-order 10) of the layer, in ascending tag, i.e. listing order.
std::vector<engine::Sprite*> thumbnailFrames(const engine::Layer* layer);
// x of frame k (from 1) in the home row.
float homeX(int k);
// x of the frame j places from the end (0 for the last) in the right-aligned row.
float rightAlignedX(int j);
// Children of the layer with that z-order.
std::vector<engine::Node*> childrenAtZ(const engine::Node* layer, int z);
// The colour of the screen at a point of the design space (the harness screen is 1024 x 576).
engine::Color4B screenAt(const testsupport::Harness& h, float x, float y);

}  // namespace gallerytest
