/*
 * Cuts a rectangle out of an image by clamping source coordinates, so that parts beyond its
 * borders repeat the nearest edge pixel.
 */
#include "engine/image.h"

#include <algorithm>
#include <cstring>

namespace engine {

Image Image::cropped(long x0, long y0, long w, long h) const {
    Image out;
    out.width = int(w);
    out.height = int(h);
    out.opaque = opaque;
    out.pixels.resize(std::size_t(w) * h * 4);
    const long sourceW = width;
    // The columns that lie inside this image are copied a row at a time.
    const long insideBegin = std::clamp(-x0, 0L, w), insideEnd = std::clamp(sourceW - x0, insideBegin, w);
    for (long y = 0; y < h; ++y) {
        const long sy = std::clamp(y0 + y, 0L, long(height - 1));
        std::uint8_t* to = out.at(0, int(y));
        const std::uint8_t* first = at(0, int(sy));
        const std::uint8_t* last = at(int(sourceW - 1), int(sy));
        // With x0 = -2 and w = 5 on a source 2 pixels wide, insideBegin is 2 and insideEnd is 4:
        // two copies of the first pixel, both source pixels, then one copy of the last.
        for (long x = 0; x < insideBegin; ++x) std::memcpy(to + x * 4, first, 4);
        if (insideEnd > insideBegin)
            std::memcpy(to + insideBegin * 4, at(int(x0 + insideBegin), int(sy)),
                        std::size_t(insideEnd - insideBegin) * 4);
        for (long x = insideEnd; x < w; ++x) std::memcpy(to + x * 4, last, 4);
    }
    return out;
}

}  // namespace engine
