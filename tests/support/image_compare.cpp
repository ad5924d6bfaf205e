/*
 * Draws engine content into images and compares images pixel by pixel. Frames and scenes are
 * rendered offscreen through a RenderTexture and read back, so tests can check them without
 * presenting a frame. Both comparePixels overloads end in the same loop, which asks a callback for
 * the wanted colour and gathers the outcome in a PixelDiff. showsImage instead demands identical
 * bytes, with no tolerance.
 */
#include "tests/support/image_compare.h"

#include <cmath>

#include "engine/render_texture.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

std::string colourText(engine::Color4B c) {
    // With byte channels the longest text is "(255,255,255,255)", 17 characters and the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

}  // namespace

std::string PixelDiff::describe() const {
    // Checked before the count, because a size problem leaves mismatches at 0 and would otherwise
    // read as a match.
    if (!sizeProblem.empty()) return sizeProblem;
    if (mismatches == 0) return "the images match";
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ; first at (%d, %d): got %s, expected %s", mismatches, firstX,
                  firstY, colourText(actual).c_str(), colourText(expected).c_str());
    return text;
}

engine::Color4B pixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return engine::Color4B{p[0], p[1], p[2], p[3]};
}

PixelDiff comparePixels(const engine::Image& image, int width, int height, const ExpectedPixel& expected,
                        int tolerance, bool withAlpha) {
    PixelDiff diff;
    // The buffer length is checked along with the dimensions, so the loop below cannot read past
    // the end of the image.
    if (image.width != width || image.height != height ||
        image.pixels.size() != std::size_t(width) * std::size_t(height) * 4) {
        diff.sizeProblem = "image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                           ", expected " + std::to_string(width) + "x" + std::to_string(height);
        return diff;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            engine::Color4B got = pixelAt(image, x, y), want = expected(x, y);
            // A difference equal to the tolerance still passes: with tolerance 2, 10 against 12 is
            // accepted and 10 against 13 is off.
            bool off = std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
                       std::abs(got.b - want.b) > tolerance || (withAlpha && std::abs(got.a - want.a) > tolerance);
            if (!off) continue;
            // The old count is tested, so only the first mismatch in row order, top row first, is
            // kept in detail while later ones just add to the count.
            if (diff.mismatches++ == 0) {
                diff.firstX = x;
                diff.firstY = y;
                diff.actual = got;
                diff.expected = want;
            }
        }
    }
    return diff;
}

PixelDiff comparePixels(const engine::Image& image, const engine::Image& expected, int tolerance, bool withAlpha) {
    return comparePixels(
        image, expected.width, expected.height, [&](int x, int y) { return pixelAt(expected, x, y); }, tolerance,
        withAlpha);
}

engine::Image solidImage(int width, int height, engine::Color4B colour) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // The cast makes the whole product size_t, so a large image does not overflow int.
    image.pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = colour.r;
        image.pixels[i + 1] = colour.g;
        image.pixels[i + 2] = colour.b;
        image.pixels[i + 3] = colour.a;
    }
    image.opaque = colour.a == 255;
    return image;
}

engine::Image drawFrame(engine::SpriteFrame* frame) {
    engine::Sprite* probe = engine::Sprite::createWithSpriteFrame(frame);
    const engine::Size size = probe->getContentSize();
    if (size.width <= 0 || size.height <= 0) return {};
    // Fractional sizes round up so that no edge is cut off: 10.5 wide gets 11 pixels.
    auto* target = engine::RenderTexture::create(int(std::ceil(size.width)), int(std::ceil(size.height)));
    // Half the size suits a sprite anchored at its middle: one of 64x32 sits at (32, 16) and fills
    // the target from its origin.
    probe->setPosition(size.width / 2, size.height / 2);
    target->begin();
    target->drawNode(probe);
    target->end();
    return target->readPixels();
}

engine::Image drawScene(engine::Node* leftOut) {
    // Remembered so that a node already hidden stays hidden after the drawing.
    const bool wasVisible = leftOut && leftOut->isVisible();
    if (leftOut) leftOut->setVisible(false);
    auto* target = engine::RenderTexture::create(1024, 576);
    target->begin();
    target->drawRunningScene();
    target->end();
    if (leftOut) leftOut->setVisible(wasVisible);
    return target->readPixels();
}

bool showsImage(engine::Sprite* sprite, const std::string& file) {
    const engine::Image shown = drawFrame(sprite->getSpriteFrame());
    const engine::Image expected = drawFrame(engine::Sprite::create(file)->getSpriteFrame());
    // Two empty pictures would compare equal, so an empty expected one counts as a failure.
    return !expected.empty() && shown.width == expected.width && shown.height == expected.height &&
           shown.pixels == expected.pixels;
}

}  // namespace testsupport
