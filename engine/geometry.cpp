/*
 * Does the float geometry behind placing and hit-testing: transforms are chained, inverted to take
 * points back, and applied to points or whole rectangles. Matrix products, determinants and
 * lengths are worked out in double and narrowed to float at the end.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

float Vec2::distance(Vec2 o) const { return (*this - o).length(); }

float Vec2::length() const { return float(std::hypot(double(x), double(y))); }

bool Rect::containsPoint(Vec2 p) const {
    // A negative width or height puts max below min, so such a rectangle contains nothing; a
    // zero-sized one still contains its origin.
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

Affine Affine::operator*(const Affine& f) const {
    // Products in double so that chains of transforms lose as little as possible.
    Affine r;
    r.a = float(double(a) * f.a + double(c) * f.b);
    r.b = float(double(b) * f.a + double(d) * f.b);
    r.c = float(double(a) * f.c + double(c) * f.d);
    r.d = float(double(b) * f.c + double(d) * f.d);
    // The first transform's offset passes through this one's linear part: doubling after a shift
    // of 3 gives tx 6, the reverse order 3.
    r.tx = float(double(a) * f.tx + double(c) * f.ty + tx);
    r.ty = float(double(b) * f.tx + double(d) * f.ty + ty);
    return r;
}

Vec2 Affine::apply(Vec2 p) const {
    return {float(double(a) * p.x + double(c) * p.y + tx), float(double(b) * p.x + double(d) * p.y + ty)};
}

Affine Affine::inverse() const {
    const double det = double(a) * d - double(b) * c;
    if (std::fabs(det) < 1e-12) {
        // A node scaled to nothing has no inside: every converted point is NaN, so no box contains it.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    Affine r;
    r.a = float(d / det);
    r.b = float(-b / det);
    r.c = float(-c / det);
    r.d = float(a / det);
    // Chosen so that (tx, ty) maps back to the origin: scale 2 with tx 10 has det 4 and gives -20
    // / 4 = -5.
    r.tx = float((double(c) * ty - double(d) * tx) / det);
    r.ty = float((double(b) * tx - double(a) * ty) / det);
    return r;
}

Rect Affine::applyToRect(const Rect& r) const {
    // Rotation or mirroring can make any corner the extreme one, so all four are compared.
    const Vec2 corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                             apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
