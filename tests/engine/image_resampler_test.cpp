// Scaling pictures to the screen's size as they load: exact where exactness is owed (the same
// size, a constant colour, a 2x2 average), no colour from transparent pixels at any edge, and
// everywhere else the area average (shrinking) or the linear ramp (enlarging) to within a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/decode_pool.h"
#include "engine/image.h"
#include "engine/image_resampler.h"

using engine::Image;
using engine::ImageResampler;

namespace {

using Pixel = std::array<int, 4>;

Image makeImage(int width, int height, bool opaque, const std::function<Pixel(int, int)>& colour) {
    Image image;
    image.width = width;
    image.height = height;
    image.opaque = opaque;
    image.pixels.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = colour(x, y);
            for (int c = 0; c < 4; ++c) image.at(x, y)[c] = std::uint8_t(p[c]);
        }
    return image;
}

Pixel pixelAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

Image randomImage(int width, int height, bool opaque, unsigned seed) {
    std::mt19937 random(seed);
    return makeImage(width, height, opaque, [&](int, int) {
        return Pixel{int(random() % 256), int(random() % 256), int(random() % 256), opaque ? 255 : int(random() % 256)};
    });
}

struct Size {
    int width, height;
};

// Up, down, each axis its own way (a portrait screen's 0.59 across and 1.74 down among them),
// ratios that are not whole numbers, sides of one pixel, and shrinks steep enough that an output
// pixel weighs more than a hundred source pixels, whose rounded weights must still add up.
const std::pair<Size, Size> scalings[] = {
    {{16, 9}, {32, 18}},   {{16, 9}, {8, 4}},     {{37, 23}, {100, 11}}, {{100, 60}, {59, 104}},
    {{64, 64}, {3, 200}},  {{5, 5}, {1, 13}},     {{7, 3}, {7, 8}},      {{9, 11}, {4, 11}},
    {{1, 1}, {6, 5}},      {{13, 1}, {4, 1}},     {{3, 2}, {2, 3}},      {{1024, 576}, {603, 1002}},
    {{1000, 3}, {7, 5}},   {{6, 999}, {9, 4}},
};

// How far a result may lie from the exact value: half a level for the rounding, and a little for
// the weights' 14 bits and the rounding between the passes.
constexpr double withinRounding = 0.52;

// The mathematical filter in doubles, straight from its definition: how much source pixel j
// counts towards output pixel i on an axis of `source` pixels made `size` long.
double weight(int source, int size, int i, int j) {
    const double scale = double(source) / size;
    if (size < source) {
        const double begin = i * scale, end = begin + scale;
        return std::max(0.0, std::min(end, j + 1.0) - std::max(begin, double(j))) / scale;
    }
    const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, source - 1.0);
    return std::max(0.0, 1.0 - std::abs(centre - j));
}

// The whole picture through that filter: per output pixel, alpha and the colours of the weighted
// premultiplied sums.
std::vector<std::array<double, 4>> reference(const Image& source, int width, int height) {
    auto axis = [](int from, int to) {
        std::vector<std::vector<std::pair<int, double>>> weights;
        weights.resize(std::size_t(to));
        for (int i = 0; i < to; ++i)
            for (int j = 0; j < from; ++j)
                if (const double w = weight(from, to, i, j); w > 0) weights[std::size_t(i)].emplace_back(j, w);
        return weights;
    };
    const auto across = axis(source.width, width), down = axis(source.height, height);
    std::vector<std::array<double, 4>> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::array<double, 4> sum{};
            for (const auto& [sy, wy] : down[std::size_t(y)])
                for (const auto& [sx, wx] : across[std::size_t(x)]) {
                    const Pixel p = pixelAt(source, sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += wx * wy * p[c] * p[3];
                    sum[3] += wx * wy * p[3];
                }
            if (sum[3] > 0)
                for (int c = 0; c < 3; ++c) sum[c] /= sum[3];
            out.push_back(sum);
        }
    return out;
}

TEST(ImageResampler, TheSameSizeIsAnExactCopy) {
    for (bool opaque : {true, false}) {
        const Image source = randomImage(31, 17, opaque, 1);
        const Image out = ImageResampler::resampled(source, 31, 17);
        EXPECT_EQ(out.width, 31);
        EXPECT_EQ(out.height, 17);
        EXPECT_EQ(out.opaque, opaque);
        EXPECT_EQ(out.pixels, source.pixels);
    }
}

TEST(ImageResampler, AConstantColourStaysExactlyThatColourAtEveryScale) {
    struct Colour {
        Pixel pixel;
        bool opaque;
    } colours[] = {
        {{200, 120, 41, 255}, true},  {{200, 120, 41, 255}, false}, {{200, 120, 41, 128}, false},
        {{255, 0, 77, 1}, false},     {{3, 254, 128, 254}, false},  {{0, 0, 0, 255}, true},
    };
    for (const Colour& colour : colours)
        for (const auto& [from, to] : scalings) {
            SCOPED_TRACE(testing::Message() << "(" << colour.pixel[0] << ", " << colour.pixel[1] << ", "
                                            << colour.pixel[2] << ", " << colour.pixel[3] << ") " << from.width
                                            << "x" << from.height << " to " << to.width << "x" << to.height);
            const Image source = makeImage(from.width, from.height, colour.opaque, [&](int, int) { return colour.pixel; });
            const Image out = ImageResampler::resampled(source, to.width, to.height);
            ASSERT_EQ(out.width, to.width);
            ASSERT_EQ(out.height, to.height);
            ASSERT_EQ(out.pixels.size(), std::size_t(to.width) * to.height * 4);
            int wrong = 0;
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x)
                    if (pixelAt(out, x, y) != colour.pixel && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " is (" << pixelAt(out, x, y)[0] << ", "
                                      << pixelAt(out, x, y)[1] << ", " << pixelAt(out, x, y)[2] << ", "
                                      << pixelAt(out, x, y)[3] << ")";
        }
}

TEST(ImageResampler, HalvingAveragesEachTwoByTwoBlockExactly) {
    // Two checkerboards whose block means are whole numbers (premultiplied for the translucent
    // one: (240, 0, 0) at alpha 200 and (0, 0, 240) at 100 give (160, 0, 80) at 150), and random
    // opaque pixels, whose means are rounded half up.
    struct Case {
        const char* what;
        Image source;
        std::function<Pixel(int, int)> expected;
    };
    const Image random = randomImage(40, 22, true, 2);
    const Case cases[] = {
        {"opaque checkerboard",
         makeImage(40, 22, true, [](int x, int y) { return (x + y) % 2 ? Pixel{10, 250, 99, 255} : Pixel{250, 0, 1, 255}; }),
         [](int, int) { return Pixel{130, 125, 50, 255}; }},
        {"translucent checkerboard",
         makeImage(40, 22, false, [](int x, int y) { return (x + y) % 2 ? Pixel{240, 0, 0, 200} : Pixel{0, 0, 240, 100}; }),
         [](int, int) { return Pixel{160, 0, 80, 150}; }},
        {"random opaque pixels", random,
         [&](int x, int y) {
             Pixel mean{};
             for (int c = 0; c < 4; ++c) {
                 int sum = 0;
                 for (int dy = 0; dy < 2; ++dy)
                     for (int dx = 0; dx < 2; ++dx) sum += pixelAt(random, 2 * x + dx, 2 * y + dy)[c];
                 mean[c] = (sum + 2) / 4;
             }
             return mean;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image out = ImageResampler::resampled(c.source, 20, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(pixelAt(out, x, y), c.expected(x, y)) << "pixel " << x << ", " << y;
    }
}

TEST(ImageResampler, TransparentPixelsLendNoColourToTheEdges) {
    // A red square on fully transparent green: wherever the result shows anything, it is red.
    const Image source = makeImage(24, 16, false, [](int x, int y) {
        return x >= 7 && x < 15 && y >= 5 && y < 11 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 0};
    });
    const Size sizes[] = {{48, 32}, {100, 7}, {12, 8}, {5, 37}, {17, 11}, {3, 2}, {240, 160}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const Image out = ImageResampler::resampled(source, size.width, size.height);
        int shown = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const Pixel p = pixelAt(out, x, y);
                if (p[3] == 0) {
                    ASSERT_EQ(p, (Pixel{0, 0, 0, 0})) << "pixel " << x << ", " << y;
                } else {
                    ++shown;
                    ASSERT_EQ(p, (Pixel{255, 0, 0, p[3]})) << "pixel " << x << ", " << y;
                }
            }
        EXPECT_GT(shown, 0);
    }
}

TEST(ImageResampler, EnlargingTwoPixelsGivesAMonotoneRampThatKeepsTheEnds) {
    // Across and down, each channel its own way; the ramp runs between the two pixel centres and
    // the ends beyond them are clamped to the end pixels.
    const Pixel low{0, 255, 10, 255}, high{255, 0, 250, 255};
    for (bool across : {true, false})
        for (int length : {3, 4, 8, 25, 256, 1000}) {
            SCOPED_TRACE(testing::Message() << (across ? "across to " : "down to ") << length);
            const Image source = makeImage(across ? 2 : 1, across ? 1 : 2, true,
                                           [&](int x, int y) { return x + y ? high : low; });
            const Image out = ImageResampler::resampled(source, across ? length : 1, across ? 1 : length);
            auto at = [&](int i) { return across ? pixelAt(out, i, 0) : pixelAt(out, 0, i); };
            EXPECT_EQ(at(0), low);
            EXPECT_EQ(at(length - 1), high);
            for (int i = 0; i < length; ++i) {
                const double t = std::clamp((i + 0.5) * 2 / length - 0.5, 0.0, 1.0);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(at(i)[c], low[c] + t * (high[c] - low[c]), withinRounding) << "pixel " << i;
                    if (i > 0) {
                        ASSERT_GE((at(i)[c] - at(i - 1)[c]) * (high[c] - low[c]), 0) << "pixel " << i;
                    }
                }
            }
        }
}

TEST(ImageResampler, OnePixelInOrOutAndExtremeRatiosGiveTheMeanOrTheConstant) {
    struct Case {
        Size from, to;
        bool opaque;
    } cases[] = {
        {{1, 1}, {1, 1}, true},     {{1, 1}, {1, 1}, false},    {{1, 1}, {9, 4}, false},   {{7, 5}, {1, 1}, true},
        {{7, 5}, {1, 1}, false},    {{4096, 1}, {1, 1}, true},  {{1, 4096}, {1, 1}, false}, {{1, 1}, {4096, 1}, true},
        {{1, 1}, {1, 4096}, false}, {{4096, 3}, {1, 3}, false}, {{3, 4096}, {3, 1}, true},  {{2, 4096}, {4096, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width << "x" << c.from.height << " to " << c.to.width << "x"
                                        << c.to.height << (c.opaque ? " opaque" : " translucent"));
        const Image source = randomImage(c.from.width, c.from.height, c.opaque, 3);
        const Image out = ImageResampler::resampled(source, c.to.width, c.to.height);
        const auto expectedPixels = reference(source, c.to.width, c.to.height);
        for (int y = 0; y < c.to.height; ++y)
            for (int x = 0; x < c.to.width; ++x) {
                const std::array<double, 4>& expected = expectedPixels[std::size_t(y) * c.to.width + x];
                const Pixel p = pixelAt(out, x, y);
                for (int channel = 0; channel < 4; ++channel)
                    ASSERT_NEAR(p[channel], expected[channel], withinRounding) << "pixel " << x << ", " << y << " channel " << channel;
            }
    }
}

TEST(ImageResampler, ShrinksByAreaAndEnlargesLinearlyWithinRounding) {
    // Random translucent pixels at every scaling against the filter computed in doubles: alpha and
    // colours to within rounding. A colour is the quotient of two rounded sums, and the smaller the
    // alpha the more their rounding shows; a steep shrink weighs many pixels, each weight rounded
    // to 2^-14, and on noise like this their small errors add up to a few hundredths of a level.
    unsigned seed = 10;
    for (const auto& [from, to] : scalings) {
        SCOPED_TRACE(testing::Message() << from.width << "x" << from.height << " to " << to.width << "x" << to.height);
        const Image source = randomImage(from.width, from.height, false, seed++);
        const Image out = ImageResampler::resampled(source, to.width, to.height);
        const auto expectedPixels = reference(source, to.width, to.height);
        const double steep = (std::max(1.0, double(from.width) / to.width) + std::max(1.0, double(from.height) / to.height)) / 2048;
        for (int y = 0; y < to.height; ++y)
            for (int x = 0; x < to.width; ++x) {
                const std::array<double, 4>& expected = expectedPixels[std::size_t(y) * to.width + x];
                const Pixel p = pixelAt(out, x, y);
                ASSERT_NEAR(p[3], expected[3], withinRounding + steep) << "pixel " << x << ", " << y;
                if (p[3] > 0) {
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(p[c], expected[c], withinRounding + steep + 2 / expected[3])
                            << "pixel " << x << ", " << y << " channel " << c;
                }
            }
    }
}

TEST(ImageResampler, AnOpaquePictureStaysOpaqueAndATranslucentOneDoesNot) {
    const Size sizes[] = {{50, 30}, {7, 90}, {1, 1}, {200, 3}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const Image opaque = ImageResampler::resampled(randomImage(23, 29, true, 4), size.width, size.height);
        EXPECT_TRUE(opaque.opaque);
        for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) ASSERT_EQ(opaque.pixels[i], 255) << "value " << i;
        EXPECT_FALSE(ImageResampler::resampled(randomImage(23, 29, false, 5), size.width, size.height).opaque);
    }
}

TEST(ImageResampler, WritingIntoRowsOfAnotherPitchGivesThePixelsAndLeavesTheGapsAlone) {
    for (bool opaque : {true, false})
        for (const Size& size : {Size{31, 17}, Size{70, 40}, Size{9, 60}, Size{1, 1}}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (opaque ? " opaque" : " translucent"));
            const Image source = randomImage(31, 17, opaque, 7);
            const Image expected = ImageResampler::resampled(source, size.width, size.height);
            const std::ptrdiff_t rowBytes = std::ptrdiff_t(size.width) * 4, pitch = rowBytes + 12;
            std::vector<std::uint8_t> memory(std::size_t(pitch) * size.height, 0xa5);
            ImageResampler::resampleInto(source, size.width, size.height, memory.data(), pitch);
            for (int y = 0; y < size.height; ++y) {
                const std::uint8_t* row = memory.data() + y * pitch;
                ASSERT_TRUE(std::equal(row, row + rowBytes, expected.at(0, y))) << "row " << y;
                ASSERT_TRUE(std::all_of(row + rowBytes, row + pitch, [](std::uint8_t b) { return b == 0xa5; })) << "row " << y;
            }
        }
}

TEST(ImageResampler, SharingTheRowsAmongThreadsChangesNoPixel) {
    engine::DecodePool& pool = engine::DecodePool::instance();
    const unsigned before = pool.maxThreads();
    pool.setMaxThreads(4);
    for (bool opaque : {true, false})
        for (const auto& [from, to] : {std::pair<Size, Size>{{300, 200}, {1000, 700}}, {{1500, 1300}, {700, 600}},
                                       {{640, 360}, {354, 1000}}, {{3000, 2000}, {600, 500}}}) {
            SCOPED_TRACE(testing::Message() << from.width << "x" << from.height << " to " << to.width << "x"
                                            << to.height << (opaque ? " opaque" : " translucent"));
            const Image source = randomImage(from.width, from.height, opaque, 6);
            const Image alone = ImageResampler::resampled(source, to.width, to.height);
            const Image shared = ImageResampler::resampled(source, to.width, to.height, &pool);
            EXPECT_TRUE(shared.pixels == alone.pixels);
        }
    pool.setMaxThreads(before);
}

}  // namespace
