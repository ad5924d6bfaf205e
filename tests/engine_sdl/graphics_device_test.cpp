// The SDL graphics device on the real software renderer, below the engine: textures, targets,
// the copy route for upright quads and the painted route for the rest, read-back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sdl/sdl_platform.h"
#include "tests/support/image_compare.h"

namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::Image;
using engine::Quad;
using engine::Vertex;
using testsupport::comparePixels;
using testsupport::solidImage;

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// An upright quad covering (x0, y0)-(x1, y1) in target pixels with texture coordinates u0..u1, v0..v1.
std::vector<Quad> quad(float x0, float y0, float x1, float y1, Color4B c, float u0 = 0, float v0 = 0,
                         float u1 = 1, float v1 = 1) {
    Vertex tl{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, tr{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    Vertex bl{x0, y1, u0, v1, c.r, c.g, c.b, c.a}, br{x1, y1, u1, v1, c.r, c.g, c.b, c.a};
    return {Quad{tl, tr, bl, br, true}};
}

// A square of side `side` centred on (cx, cy), turned by `degrees`.
std::vector<Quad> turnedSquare(float cx, float cy, float side, float degrees, Color4B c) {
    float a = degrees * float(M_PI) / 180, h = side / 2;
    auto corner = [&](float dx, float dy, float u, float v) {
        return Vertex{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a), u, v,
                      c.r, c.g, c.b, c.a};
    };
    Vertex tl = corner(-h, -h, 0, 0), tr = corner(h, -h, 1, 0), bl = corner(-h, h, 0, 1), br = corner(h, h, 1, 1);
    return {Quad{tl, tr, bl, br, false}};
}

class GraphicsDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform_ = engine::sdl::SdlPlatform::createHeadless(32, 16, false).release(); }
    static void TearDownTestSuite() {
        delete platform_;
        platform_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(platform_, nullptr);
        device_ = platform_->platform().graphics;
        device_->setTarget(0);
    }
    void TearDown() override {
        for (auto t : made_) device_->destroyTexture(t);
    }
    engine::TextureHandle texture(const Image& image) {
        engine::TextureHandle t = device_->createTexture(image);
        made_.push_back(t);
        return t;
    }
    engine::TextureHandle target(int w, int h) {
        engine::TextureHandle t = device_->createTargetTexture(w, h);
        made_.push_back(t);
        return t;
    }
    void draw(engine::TextureHandle t, const std::vector<Quad>& q, BlendMode blend = BlendMode::Alpha) {
        device_->drawQuads(t, q.data(), int(q.size()), blend);
    }

    static engine::sdl::SdlPlatform* platform_;
    engine::GraphicsDevice* device_ = nullptr;
    std::vector<engine::TextureHandle> made_;
};

engine::sdl::SdlPlatform* GraphicsDeviceTest::platform_ = nullptr;

TEST_F(GraphicsDeviceTest, ScreenHasTheHeadlessSizeAndReadsBackItsClearColour) {
    EXPECT_EQ(device_->screenWidth(), 32);
    EXPECT_EQ(device_->screenHeight(), 16);
    device_->clear(Color4B{10, 20, 30, 255});
    Image screen = device_->readPixels();
    auto diff = comparePixels(screen, 32, 16, [](int, int) { return Color4B{10, 20, 30, 255}; });
    EXPECT_TRUE(diff.same()) << diff.describe();
}

TEST_F(GraphicsDeviceTest, TargetStartsTransparentAndKeepsItsOwnPixels) {
    auto t = target(8, 4);
    device_->clear(Color4B{1, 2, 3, 255});  // the screen; must not reach the target
    device_->setTarget(t);
    auto fresh = comparePixels(device_->readPixels(), 8, 4, [](int, int) { return Color4B{0, 0, 0, 0}; });
    EXPECT_TRUE(fresh.same()) << fresh.describe();
    device_->clear(Color4B{200, 100, 50, 128});
    auto cleared = comparePixels(device_->readPixels(), 8, 4, [](int, int) { return Color4B{200, 100, 50, 128}; });
    EXPECT_TRUE(cleared.same()) << cleared.describe();
    // The screen is still what it was, and its size is still the screen's while a target is set.
    device_->setTarget(t);
    EXPECT_EQ(device_->screenWidth(), 32);
    device_->setTarget(0);
    auto screen = comparePixels(device_->readPixels(), 32, 16, [](int, int) { return Color4B{1, 2, 3, 255}; });
    EXPECT_TRUE(screen.same()) << screen.describe();
}

TEST_F(GraphicsDeviceTest, ReadingIntoAUsedPictureTakesTheNewSizeAndPixels) {
    auto small = target(8, 4);
    device_->setTarget(small);
    device_->clear(Color4B{9, 8, 7, 255});
    device_->setTarget(0);
    device_->clear(Color4B{40, 50, 60, 255});
    // One buffer read into again and again, as a save does: the screen, the small target, the
    // screen, each exactly as it is.
    Image into;
    const struct {
        engine::TextureHandle target;
        int w, h;
        Color4B colour;
    } reads[] = {{0, 32, 16, {40, 50, 60, 255}}, {small, 8, 4, {9, 8, 7, 255}}, {0, 32, 16, {40, 50, 60, 255}}};
    for (const auto& read : reads) {
        device_->setTarget(read.target);
        device_->readPixelsInto(into);
        EXPECT_EQ(into.pixels.size(), std::size_t(read.w) * read.h * 4);
        auto diff = comparePixels(into, read.w, read.h, [&](int, int) { return read.colour; });
        EXPECT_TRUE(diff.same()) << read.w << "x" << read.h << ": " << diff.describe();
    }
    device_->setTarget(0);
}

// A tinted white square drawn onto a coloured background, left half of a 16x8 target.
struct TintCase {
    const char* name;
    Color4B background;
    Color4B tint;  // colour multiply with opacity in a
    BlendMode blend;
    bool opaqueImage;
    Color4B expected;
};

TEST_F(GraphicsDeviceTest, UprightQuadsTakeTheTintAndBlendAsAsked) {
    const TintCase cases[] = {
        {"red tint", kBlack, {255, 0, 0, 255}, BlendMode::Alpha, false, {255, 0, 0, 255}},
        {"purple tint", kBlack, {166, 82, 231, 255}, BlendMode::Alpha, false, {166, 82, 231, 255}},
        {"half green over white", kWhite, {0, 255, 0, 128}, BlendMode::Alpha, false, {127, 255, 127, 255}},
        {"opaque image, no blend", {9, 9, 9, 255}, {0, 0, 255, 255}, BlendMode::None, true, {0, 0, 255, 255}},
        // Opacity must still fade an opaque picture drawn without blending.
        {"opaque image faded", kBlack, {255, 255, 255, 64}, BlendMode::None, true, {64, 64, 64, 255}},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = solidImage(4, 4, kWhite);
        image.opaque = c.opaqueImage;
        auto white = texture(image);
        auto t = target(16, 8);
        device_->setTarget(t);
        device_->clear(c.background);
        draw(white, quad(0, 0, 8, 8, c.tint), c.blend);
        Image out = device_->readPixels();
        auto diff = comparePixels(
            out, 16, 8, [&](int x, int) { return x < 8 ? c.expected : c.background; }, 2);
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

TEST_F(GraphicsDeviceTest, UprightQuadsGoAsCopiesAndTurnedOnesAsGeometry) {
    auto white = texture(solidImage(4, 4, kWhite));
    auto before = platform_->drawCounts();
    draw(white, quad(0, 0, 8, 8, kWhite));
    auto afterUpright = platform_->drawCounts();
    EXPECT_EQ(afterUpright.copies, before.copies + 1);
    EXPECT_EQ(afterUpright.geometry, before.geometry);
    draw(white, turnedSquare(16, 8, 8, 30, kWhite));
    auto afterTurned = platform_->drawCounts();
    EXPECT_EQ(afterTurned.copies, afterUpright.copies);
    EXPECT_EQ(afterTurned.geometry, afterUpright.geometry + 1);
    // A run mixing both: upright, turned, turned, upright = two copies and one geometry call.
    std::vector<Quad> mixed;
    for (auto part : {quad(0, 0, 4, 4, kWhite), turnedSquare(10, 8, 4, 45, kWhite), turnedSquare(20, 8, 4, 10, kWhite),
                      quad(24, 0, 28, 4, kWhite)})
        mixed.insert(mixed.end(), part.begin(), part.end());
    draw(white, mixed);
    auto afterMixed = platform_->drawCounts();
    EXPECT_EQ(afterMixed.copies, afterTurned.copies + 2);
    EXPECT_EQ(afterMixed.geometry, afterTurned.geometry + 1);
}

TEST_F(GraphicsDeviceTest, TurnedQuadCarriesTintAndLeavesNoModsBehind) {
    auto white = texture(solidImage(8, 8, kWhite));
    auto t = target(32, 16);
    device_->setTarget(t);
    device_->clear(kBlack);
    // A red square at 45 degrees around (8, 8), then an untinted upright square at the right.
    draw(white, turnedSquare(8, 8, 10, 45, {255, 0, 0, 255}));
    draw(white, quad(20, 4, 28, 12, kWhite));
    Image out = device_->readPixels();
    EXPECT_EQ(testsupport::pixelAt(out, 8, 8), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(testsupport::pixelAt(out, 1, 1), kBlack);  // a corner the turned square does not reach
    auto right = comparePixels(
        out, 32, 16, [&](int x, int y) { return x >= 20 && x < 28 && y >= 4 && y < 12 ? kWhite : testsupport::pixelAt(out, x, y); });
    EXPECT_TRUE(right.same()) << right.describe();
}

TEST_F(GraphicsDeviceTest, ModsAreSetForEveryCopy) {
    // The same texture drawn three times with different tints: each keeps its own.
    auto white = texture(solidImage(2, 2, kWhite));
    auto t = target(12, 4);
    device_->setTarget(t);
    device_->clear(kBlack);
    const Color4B tints[] = {{255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) draw(white, quad(float(i * 4), 0, float(i * 4 + 4), 4, tints[i]));
    auto diff = comparePixels(device_->readPixels(), 12, 4, [&](int x, int) { return tints[x / 4]; });
    EXPECT_TRUE(diff.same()) << diff.describe();
}

// A 2x2 picture: red, green on top; blue, white below.
Image fourColours() {
    Image image = solidImage(2, 2, kWhite);
    const Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, kWhite};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = image.at(i % 2, i / 2);
        p[0] = colours[i].r, p[1] = colours[i].g, p[2] = colours[i].b, p[3] = colours[i].a;
    }
    return image;
}

struct UvCase {
    const char* name;
    float u0, v0, u1, v1;
    // Which source pixel (column, row) lands in each 4x4 cell of the 8x8 target.
    int column[2], row[2];
};

TEST_F(GraphicsDeviceTest, TextureCoordinatesPickAndMirrorThePicture) {
    const UvCase cases[] = {
        {"whole", 0, 0, 1, 1, {0, 1}, {0, 1}},
        {"mirrored left to right", 1, 0, 0, 1, {1, 0}, {0, 1}},
        {"upside down", 0, 1, 1, 0, {0, 1}, {1, 0}},
        {"right column only", 0.5f, 0, 1, 1, {1, 1}, {0, 1}},
    };
    Image source = fourColours();
    auto picture = texture(source);
    auto t = target(8, 8);
    for (const UvCase& c : cases) {
        SCOPED_TRACE(c.name);
        device_->setTarget(t);
        device_->clear(kBlack);
        draw(picture, quad(0, 0, 8, 8, kWhite, c.u0, c.v0, c.u1, c.v1), BlendMode::None);
        // Linear filtering blends where the cells meet: compare the outer corners.
        Image out = device_->readPixels();
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 2; ++cx)
                EXPECT_EQ(testsupport::pixelAt(out, cx * 7, cy * 7),
                          testsupport::pixelAt(source, c.column[cx], c.row[cy]))
                    << "cell " << cx << "," << cy;
    }
}

TEST_F(GraphicsDeviceTest, BadRequestsAreRefused) {
    EXPECT_EQ(device_->createTexture(Image{}), 0u);
    Image short_ = solidImage(4, 4, kWhite);
    short_.pixels.resize(10);
    EXPECT_EQ(device_->createTexture(short_), 0u);
    EXPECT_EQ(device_->createTargetTexture(0, 5), 0u);
    // Unknown handles are ignored, the screen stays the target.
    device_->destroyTexture(987654);
    device_->setTarget(987654);
    EXPECT_EQ(device_->readPixels().width, 32);
    auto v = quad(0, 0, 4, 4, kWhite);
    device_->drawQuads(987654, v.data(), 1, BlendMode::Alpha);
}

TEST_F(GraphicsDeviceTest, TranslucentImagePixelsBlendWithTheirAlpha) {
    auto half = texture(solidImage(4, 4, Color4B{255, 0, 0, 128}));
    auto t = target(4, 4);
    device_->setTarget(t);
    device_->clear(Color4B{0, 0, 255, 255});
    draw(half, quad(0, 0, 4, 4, kWhite));
    auto diff = comparePixels(device_->readPixels(), 4, 4, [](int, int) { return Color4B{128, 0, 127, 255}; }, 3);
    EXPECT_TRUE(diff.same()) << diff.describe();
}

// A picture whose every texel names itself: red and green are its column and row (low bits),
// blue their high bits. Opaque.
Image namedTexels(int w, int h) {
    Image image = solidImage(w, h, kWhite);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = std::uint8_t(x & 255), p[1] = std::uint8_t(y & 255), p[2] = std::uint8_t((x >> 8) | (y >> 8) << 4);
        }
    return image;
}

// Turned quads at the sizes that overflowed SDL's own rasteriser (the fly-to-gallery copy on
// screens from 1280x800 up, where the picture's 840 columns times the quad's doubled area passed
// 2^31): drawn whole, each pixel showing the texel it lies over.
struct TurnedCase {
    const char* name;
    int targetW, targetH;
    float scale;  // of the 840x480 picture
};

TEST_F(GraphicsDeviceTest, LargeTurnedPicturesShowTheTexelUnderEveryPixel) {
    const TurnedCase cases[] = {
        {"1024x576, as designed", 1024, 576, 1.0f},
        {"1366x768", 1366, 768, 1366.0f / 1024},
        {"1920x1080", 1920, 1080, 1920.0f / 1024},
        {"3840x2160", 3840, 2160, 3840.0f / 1024},
    };
    const int tw = 840, th = 480;
    auto picture = texture(namedTexels(tw, th));
    std::uint8_t shade = 0;
    for (const TurnedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = target(c.targetW, c.targetH);
        device_->setTarget(t);
        // A background of its own each time: what the picture leaves uncovered must be it, not
        // anything an earlier draw left in a scratch buffer.
        shade = std::uint8_t(shade + 40);
        const Color4B background{shade, 90, 200, 255};
        device_->clear(background);
        const float cx = c.targetW * 0.4f, cy = c.targetH * 0.5f, degrees = -10;
        const float a = degrees * float(M_PI) / 180, hw = tw * c.scale / 2, hh = th * c.scale / 2;
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a), u, v,
                          255, 255, 255, 255};
        };
        const Vertex tl = corner(-hw, -hh, 0, 0), tr = corner(hw, -hh, 1, 0), bl = corner(-hw, hh, 0, 1),
                     br = corner(hw, hh, 1, 1);
        draw(picture, {Quad{tl, tr, bl, br, false}}, BlendMode::None);
        const Image out = device_->readPixels();
        ASSERT_EQ(out.width, c.targetW);
        // Every pixel whose centre lies well inside shows the texel under it (within one texel
        // for rounding); every pixel outside, sampled more densely, is untouched.
        int wrong = 0, checked = 0, outside = 0;
        for (int y = 0; y < c.targetH; y += 7)
            for (int x = 0; x < c.targetW; x += 7) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float lx = dx * std::cos(a) + dy * std::sin(a), ly = -dx * std::sin(a) + dy * std::cos(a);
                const engine::Color4B got = testsupport::pixelAt(out, x, y);
                if (std::fabs(lx) < hw - 2 && std::fabs(ly) < hh - 2) {
                    const float u = (lx + hw) / (2 * hw) * tw, v = (ly + hh) / (2 * hh) * th;
                    const int gu = got.r | (got.b & 15) << 8, gv = got.g | (got.b >> 4) << 8;
                    ++checked;
                    if (std::fabs(gu + 0.5f - u) > 1.01f || std::fabs(gv + 0.5f - v) > 1.01f) ++wrong;
                } else if (std::fabs(lx) > hw + 2 || std::fabs(ly) > hh + 2) {
                    if (got != background) ++outside;
                }
            }
        EXPECT_GT(checked, 1000);
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels inside";
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(GraphicsDeviceTest, TurnedPicturesShowTheirLastColumnAndRowAndBlendEachPixelOnce) {
    // The four-colour picture turned a quarter by its texture coordinates: an upright square on
    // the target, but not an upright quad (no copy can show it), so it is painted; every cell is exactly one colour,
    // the picture's last column and row included.
    Image source = fourColours();
    auto picture = texture(source);
    auto t = target(8, 8);
    device_->setTarget(t);
    device_->clear(kBlack);
    Vertex tl{0, 0, 0, 1, 255, 255, 255, 255}, tr{8, 0, 0, 0, 255, 255, 255, 255};
    Vertex bl{0, 8, 1, 1, 255, 255, 255, 255}, br{8, 8, 1, 0, 255, 255, 255, 255};
    const auto before = platform_->drawCounts();
    draw(picture, {Quad{tl, tr, bl, br, false}}, BlendMode::None);
    EXPECT_EQ(platform_->drawCounts().copies, before.copies);
    // Turned clockwise: the picture's top row runs down the right, its left column along the top.
    auto turned = comparePixels(device_->readPixels(), 8, 8, [&](int x, int y) {
        return testsupport::pixelAt(source, y < 4 ? 0 : 1, x < 4 ? 1 : 0);
    });
    EXPECT_TRUE(turned.same()) << turned.describe();

    // A half-transparent white square at 30 degrees over black: the two triangles meet on its
    // diagonal, and no pixel there is blended twice.
    auto white = texture(solidImage(4, 4, kWhite));
    device_->clear(kBlack);
    draw(white, turnedSquare(4, 4, 6, 30, {255, 255, 255, 128}));
    const Image out = device_->readPixels();
    int inside = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const engine::Color4B p = testsupport::pixelAt(out, x, y);
            EXPECT_TRUE(p.r == 0 || (p.r >= 127 && p.r <= 129)) << x << "," << y << ": " << int(p.r);
            inside += p.r != 0;
        }
    EXPECT_GT(inside, 20);
}

TEST_F(GraphicsDeviceTest, TurnedQuadsFarPastTheTargetAreClippedAndBrokenOnesSkipped) {
    auto white = texture(solidImage(4, 4, kWhite));
    auto t = target(64, 32);
    device_->setTarget(t);
    const struct {
        const char* name;
        std::vector<Quad> quads;
        Color4B expected;
    } cases[] = {
        {"corners ten million pixels away", turnedSquare(32, 16, 2e7f, 20, {255, 0, 0, 255}), {255, 0, 0, 255}},
        {"a corner at infinity", [] {
             auto v = turnedSquare(32, 16, 20, 20, {255, 0, 0, 255});
             v[0].tl.x = v[0].tr.x = INFINITY;
             for (Vertex* corner : {&v[0].tl, &v[0].tr, &v[0].bl, &v[0].br}) corner->y = NAN;
             return v;
         }(), kBlack},
        {"entirely off the target", turnedSquare(-500, 16, 100, 20, {255, 0, 0, 255}), kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device_->clear(kBlack);
        draw(white, c.quads);
        auto diff = comparePixels(device_->readPixels(), 64, 32, [&](int, int) { return c.expected; });
        EXPECT_TRUE(diff.same()) << diff.describe();
    }
}

}  // namespace
