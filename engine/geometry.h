#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms of the design space
// (origin bottom-left, y up, angles in clockwise degrees).

#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
    // Euclidean distance to another point.
    float distance(Vec2 o) const;
    float length() const;
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;  // bottom-left corner in node space; top-left when used as an image rectangle
    Size size;
    Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    // True when p lies inside or exactly on the edge.
    bool containsPoint(Vec2 p) const;
    bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Color3B&) const = default;
    static const Color3B WHITE, BLACK;
};

struct Color4B {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color4B&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine identity() { return {}; }
    // this applied after `first`: (this * first)(p) == this(first(p))
    Affine operator*(const Affine& first) const;
    Vec2 apply(Vec2 p) const;
    Affine inverse() const;
    // Bounding box of a transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
