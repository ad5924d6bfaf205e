#pragma once
// One summary of how an image differs from what was expected: how many pixels are off and the
// first of them, so a failing pixel test says where and by how much in one line.

#include <functional>
#include <string>

#include "engine/geometry.h"
#include "engine/platform.h"
#include "engine/sprite.h"

namespace testsupport {

struct PixelDiff {
    int mismatches = 0;  // pixels off by more than the tolerance in any channel compared
    int firstX = -1, firstY = -1;
    engine::Color4B actual, expected;
    std::string sizeProblem;  // set when the image has the wrong size
    bool same() const { return mismatches == 0 && sizeProblem.empty(); }
    // "3 of 256 pixels differ; first at (4, 1): got (255,0,0,255), expected (0,0,255,255)"
    std::string describe() const;
};

// The colour expected at (x, y), x from the left and y from the top.
using ExpectedPixel = std::function<engine::Color4B(int x, int y)>;

// Compares every pixel of `image` (which must be width x height) with `expected`, allowing
// `tolerance` per channel; alpha is compared only when `withAlpha`.
PixelDiff comparePixels(const engine::Image& image, int width, int height, const ExpectedPixel& expected,
                        int tolerance = 0, bool withAlpha = true);
// The same against another image of the same size.
PixelDiff comparePixels(const engine::Image& image, const engine::Image& expected, int tolerance = 0,
                        bool withAlpha = true);

// A width x height image of one colour (opaque when its alpha is 255).
engine::Image solidImage(int width, int height, engine::Color4B colour);
// The colour of one pixel.
engine::Color4B pixelAt(const engine::Image& image, int x, int y);

// A sprite frame drawn alone into a picture of its own size (empty for an empty frame).
engine::Image drawFrame(engine::SpriteFrame* frame);
// The running scene drawn as it is now (no time passes) into a picture of the design size, with
// `leftOut` (if any) hidden for it.
engine::Image drawScene(engine::Node* leftOut = nullptr);
// True when the sprite shows exactly the pixels of the whole image file (its look, pressed or not).
bool showsImage(engine::Sprite* sprite, const std::string& file);

}  // namespace testsupport
