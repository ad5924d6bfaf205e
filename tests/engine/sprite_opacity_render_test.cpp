// A sprite answers whether its image is drawn at a point from what was kept when the image was
// decoded: real PNG and JPEG files through the texture cache, whole, cut to a rectangle,
// shown larger than its pixels, and a render texture whose pixels were never seen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/support/harness.h"
#include "tests/support/image_compare.h"

using namespace engine;
using testsupport::Harness;

namespace {

// 80 x 40: the left half clear (alpha 0), then a column band at alpha 127 (just below half),
// then one at 128 (half), then solid; the top row of the solid part is clear (a dent).
Image steppedAlpha() {
    Image image = testsupport::solidImage(80, 40, {255, 255, 255, 255});
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t alpha = x < 40 ? 0 : x < 50 ? 127 : x < 60 ? 128 : 255;
            if (y == 0 && x >= 60) alpha = 0;
            image.at(x, y)[3] = alpha;
        }
    image.opaque = false;
    return image;
}

std::string writePng(Harness& h, const std::string& name, const Image& image) {
    const std::string path = h.dataDir() + name;
    EXPECT_TRUE(h.savePng(image, path));
    return path;
}

struct Probe {
    Vec2 at;  // in the sprite's own points, from its bottom-left
    bool opaque;
    const char* what;
};

void expectOpacity(const Sprite* sprite, std::initializer_list<Probe> probes, const char* which) {
    for (const Probe& p : probes)
        EXPECT_EQ(sprite->isOpaqueAt(p.at), p.opaque) << which << ": " << p.what << " at (" << p.at.x << ", "
                                                      << p.at.y << ")";
}

}  // namespace

TEST(SpriteOpacity, AnswersFromThePixelsKeptAtTheDecode) {
    Harness h;
    const std::string png = writePng(h, "stepped.png", steppedAlpha());
    Sprite* whole = Sprite::create(png);
    ASSERT_EQ(whole->getContentSize(), (Size{80, 40}));
    expectOpacity(whole,
                  {{{10, 20}, false, "clear half"},
                   {{45, 20}, false, "alpha 127"},
                   {{55, 20}, true, "alpha 128"},
                   {{70, 20}, true, "solid"},
                   {{70, 39.5f}, false, "the clear top row"},
                   {{70, 0}, true, "the bottom edge"},
                   {{79.9f, 10}, true, "the last column"},
                   {{80, 10}, false, "right of the image"},
                   {{70, -0.5f}, false, "below the image"},
                   {{-1, 10}, false, "left of the image"}},
                  "whole");
    // Scale and place do not matter: the point is in the sprite's own coordinates.
    whole->setScale(3);
    whole->setPosition(500, 300);
    expectOpacity(whole, {{{55, 20}, true, "alpha 128, scaled"}, {{45, 20}, false, "alpha 127, scaled"}}, "scaled");

    // A rectangle of the file: its own pixels, from its own bottom-left.
    Sprite* cut = Sprite::create(png, Rect(30, 0, 40, 40));
    expectOpacity(cut, {{{5, 20}, false, "clear"}, {{25, 20}, true, "alpha 128"}, {{35, 39.5f}, false, "dent"}},
                  "rectangle");

    // A texture shown larger than its pixels (as a reduced decode is): points map onto pixels.
    Sprite* doubled = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(whole->getSpriteFrame()->texture(), Size(160, 80)));
    expectOpacity(doubled, {{{90, 40}, false, "alpha 127"}, {{110, 40}, true, "alpha 128"},
                            {{140, 79.5f}, false, "dent"}, {{140, 78.5f}, false, "dent, its second point"}, {{140, 77.5f}, true, "under the dent"}},
                  "shown at twice its size");
}

TEST(SpriteOpacity, OpaqueImagesAndUnseenPixelsCountAsDrawnEverywhereInside) {
    Harness h;
    Image solid = testsupport::solidImage(20, 10, {10, 20, 30, 255});
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(platform().images->encodeJpeg(solid, 90, jpeg));
    const std::string jpegPath = h.dataDir() + "solid.jpg";
    FILE* f = std::fopen(jpegPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
    Sprite* photo = Sprite::create(jpegPath);
    expectOpacity(photo, {{{0, 0}, true, "corner"}, {{19.5f, 9.5f}, true, "far corner"}, {{20, 5}, false, "outside"}},
                  "jpeg");

    RenderTexture* canvas = RenderTexture::create(16, 16);
    ASSERT_NE(canvas, nullptr);
    expectOpacity(canvas, {{{8, 8}, true, "middle"}, {{-1, 8}, false, "outside"}}, "render texture");

    Sprite* empty = Sprite::create(h.dataDir() + "no-such-file.png");
    expectOpacity(empty, {{{0, 0}, false, "an empty sprite"}}, "missing");
}
