#pragma once
// Paints textured, tinted quads, two triangles each, onto pixels in memory: the software
// renderer's route for every quad that is not an upright copy (turned, sheared, its texture
// turned by its corners), and for runs of stamps blended into a picture.
//
// SDL's own triangle rasteriser (2.26) keeps a triangle's doubled area times a texture coordinate
// in a 32-bit integer: once that passes 2^31 (a 1100x630-pixel quad of an 840-pixel-wide picture,
// any large screen showing the fly-to-gallery copy) it reads far outside the picture and the game
// dies. It also spends two 64-bit divisions on every pixel and never shows the picture's last
// column and row. Here each row of a triangle is one span with texture coordinates stepped in
// 16.16 fixed point, clipped to the pixels at hand, so no size or position can overflow it.
//
// Pixels are ARGB8888 words (alpha in the top byte). A pixel is covered when its centre lies in
// the triangle, with the left and top edges included and the right and bottom ones not, so that
// triangles sharing an edge cover each pixel along it once. Sampling takes the nearest texel, or
// mixes the nearest four.

#include <cstdint>

#include "engine/platform.h"

namespace engine::sdl {

// A rectangle of pixels: `pixels` points at its top-left pixel, which is (x, y) on the target.
struct PixelRect {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int x = 0, y = 0, width = 0, height = 0;
};

// The picture a triangle shows.
struct PixelSource {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;  // bytes
    int width = 0, height = 0;
};

// The rectangle an upright quad covers on the target, and the texture coordinates at its
// (minX, minY) and (maxX, maxY) corners (a mirrored quad has u0 > u1 or v0 > v1).
struct UprightQuad {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Reads that rectangle out of a quad whose `upright` flag is set (its corners are not checked).
UprightQuad uprightRectOf(const Quad& quad);

class TrianglePainter {
public:
    // The rectangle of a width x height target whose pixels the quads can cover, in `x`, `y`,
    // `w`, `h`; false when they cover none (off the target, empty, or not finite).
    static bool coveredRect(const Quad* quads, int count, int width, int height, int& x, int& y, int& w, int& h);

    // `blend`: straight alpha blending (colour by the source's alpha, alpha added over the
    // target's), rounded so that a colour laid over itself stays itself; otherwise the tinted
    // texel replaces the pixel. `smooth`: the four nearest texels mixed (linear filtering)
    // instead of the nearest one.
    TrianglePainter(const PixelSource& source, bool blend, bool smooth, const PixelRect& into)
        : source_(source), blend_(blend), smooth_(smooth), into_(into) {}

    // Paints `count` quads; pixels outside the rectangle are left alone.
    void paint(const Quad* quads, int count) const;

private:
    void paintTriangle(const Vertex& a, const Vertex& b, const Vertex& c) const;
    // Upright quads that all show one part of the picture, untinted: each size filtered once and
    // blended at every place; false (nothing painted) when the quads are not such.
    bool paintStamps(const Quad* quads, int count) const;

    PixelSource source_;
    bool blend_, smooth_;
    PixelRect into_;
};

}  // namespace engine::sdl
