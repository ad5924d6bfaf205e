#pragma once
// Pixels in memory: what a codec decodes, a device uploads and a crop cuts out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Straight-alpha RGBA pixels, rows top-down, 4 bytes a pixel (r, g, b, a in memory order).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool opaque = false;  // every pixel has alpha 255 (JPEGs)
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + (std::size_t(y) * width + x) * 4; }

    // A new image of the rectangle (x, y from the top-left, width and height at least 1) of this
    // one, which must not be empty: where the rectangle reaches past this image, the nearest edge
    // pixel repeats. Safe on any thread; throws std::bad_alloc when the pixels do not fit in memory.
    Image cropped(long x, long y, long width, long height) const;
};

}  // namespace engine
