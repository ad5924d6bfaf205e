#pragma once
// A rectangle of whole pixels on a target (origin top-left, y down), half-open: it holds the
// pixels x <= px < x + width, y <= py < y + height. What the screen recorder redraws is kept in these.

#include <algorithm>
#include <cstdint>

namespace engine {

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    std::int64_t area() const { return empty() ? 0 : std::int64_t(width) * height; }
    // Whether the two share at least one pixel (boxes that only touch do not).
    bool intersects(const PixelBox& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    // Whether every pixel of `o` is in this box (an empty `o` is).
    bool contains(const PixelBox& o) const {
        return o.empty() || (!empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
    }
    // The smallest box holding both.
    PixelBox united(const PixelBox& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    // The pixels both hold (empty when none).
    PixelBox intersected(const PixelBox& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const PixelBox&) const = default;
};

}  // namespace engine
