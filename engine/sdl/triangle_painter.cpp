#include "engine/sdl/triangle_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::sdl {

namespace {

// Texture coordinates beyond this many texels are held here, so that 16.16 fixed point never
// overflows (no picture is that large; a wild coordinate only shows the picture's edge).
constexpr double kMaxTexel = 16384;
constexpr double kFixedOne = 65536;

// The first pixel whose centre is at or right of (below) `edge`, kept within [lo, hi].
int firstCentreFrom(double edge, int lo, int hi) {
    const double first = std::ceil(edge - 0.5);
    if (!(first > lo)) return lo;  // also NaN
    if (first > hi) return hi;
    return int(first);
}

// x * y / 255, rounded, for bytes.
inline std::uint32_t mul255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The texel tinted by (r, g, b, a).
inline std::uint32_t tint(std::uint32_t texel, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return pack(mul255(texel >> 24, a), mul255((texel >> 16) & 255, r), mul255((texel >> 8) & 255, g),
                mul255(texel & 255, b));
}

// x / 255 rounded down in each of the two 16-bit lanes of x, exactly for lane values up to 65534.
inline std::uint32_t div255Lanes(std::uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Straight alpha blending of `src` over `dst`: each channel (target * (255 - a) + source * a +
// 127) / 255, two channels at a time, and alpha added over the target's the same way. A colour
// over itself stays exactly itself, so stamps laid over stamps never drift darker.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const std::uint32_t keep = 255 - sa;
    const std::uint32_t rb = div255Lanes((dst & 0xff00ffu) * keep + (src & 0xff00ffu) * sa + 0x007f007fu);
    // Alpha in the upper lane with 255 as its source value, green in the lower.
    const std::uint32_t agSource = 0x00ff0000u | ((src >> 8) & 255);
    const std::uint32_t ag = div255Lanes(((dst >> 8) & 0xff00ffu) * keep + agSource * sa + 0x007f007fu);
    return rb | ag << 8;
}

// p and q mixed, q weighing w of 256, two channels of each at a time; equal texels mix to
// themselves exactly.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t keep = 256 - w;
    const std::uint32_t rb = (((p & 0xff00ffu) * keep + (q & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const std::uint32_t ag = (((p >> 8) & 0xff00ffu) * keep + ((q >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// The four texels around a point (16.16 texel coordinates) mixed by their nearness, the way
// linear filtering shows a picture scaled.
inline std::uint32_t bilinear(const std::uint8_t* texels, int pitch, std::int32_t fu, std::int32_t fv, int maxU,
                              int maxV) {
    // Texel centres lie at half texels.
    const std::int32_t u = fu - 32768, v = fv - 32768;
    const int x0 = std::clamp(u >> 16, 0, maxU), y0 = std::clamp(v >> 16, 0, maxV);
    const int x1 = std::min(std::max((u >> 16) + 1, 0), maxU), y1 = std::min(std::max((v >> 16) + 1, 0), maxV);
    const std::uint32_t wx = (std::uint32_t(u) >> 8) & 255, wy = (std::uint32_t(v) >> 8) & 255;
    const auto* top = reinterpret_cast<const std::uint32_t*>(texels + std::ptrdiff_t(y0) * pitch);
    const auto* bottom = reinterpret_cast<const std::uint32_t*>(texels + std::ptrdiff_t(y1) * pitch);
    return mix(mix(top[x0], top[x1], wx), mix(bottom[x0], bottom[x1], wx), wy);
}

// A value that varies linearly over the triangle: its value at (x0, y0) and its steps.
struct Plane {
    double at = 0, dx = 0, dy = 0;
    double valueAt(double x, double y, double x0, double y0) const { return at + dx * (x - x0) + dy * (y - y0); }
};

Plane planeOf(double a0, double a1, double a2, double ex1, double ey1, double ex2, double ey2, double det) {
    return Plane{a0, ((a1 - a0) * ey2 - (a2 - a0) * ey1) / det, ((a2 - a0) * ex1 - (a1 - a0) * ex2) / det};
}

// One span of an upright picture, filtered and blended: the two texel rows and their weight are
// the same all along it (a stamp, a scaled sprite), so only the columns are worked out per pixel.
void blendRowFiltered(std::uint32_t* __restrict out, int n, const std::uint8_t* __restrict texels, int pitch,
                      std::int32_t fu, std::int32_t fv, std::int32_t du, int maxU, int maxV) {
    const std::int32_t v = fv - 32768;
    const int y0 = std::clamp(v >> 16, 0, maxV), y1 = std::min(std::max((v >> 16) + 1, 0), maxV);
    const std::uint32_t wy = (std::uint32_t(v) >> 8) & 255;
    const auto* top = reinterpret_cast<const std::uint32_t*>(texels + std::ptrdiff_t(y0) * pitch);
    const auto* bottom = reinterpret_cast<const std::uint32_t*>(texels + std::ptrdiff_t(y1) * pitch);
    std::int32_t u = fu - 32768;
    for (int k = 0; k < n; ++k, u += du) {
        const int x = u >> 16;
        const int x0 = std::clamp(x, 0, maxU), x1 = std::clamp(x + 1, 0, maxU);
        const std::uint32_t wx = (std::uint32_t(u) >> 8) & 255;
        const std::uint32_t texel = mix(mix(top[x0], top[x1], wx), mix(bottom[x0], bottom[x1], wx), wy);
        if (texel >> 24) out[k] = over(texel, out[k]);
    }
}

// On x86-64 the span loop is built twice, the second time for processors that fetch eight texels
// with one instruction (AVX2, picked at load time); it then runs at about twice the speed.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CRAYONBOX_SPAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CRAYONBOX_SPAN_CLONES
#endif
// A function built in several versions is never inlined anyway; clang refuses to be told so too.
#if defined(__clang__)
#define CRAYONBOX_SPAN_NOINLINE
#else
#define CRAYONBOX_SPAN_NOINLINE [[gnu::noinline]]
#endif

// The texels along one span as they are: the common case (an opaque picture turned), kept to
// plain 32-bit arithmetic on unaliased pointers so that the compiler does several pixels at once.
// Not inlined: inside the painter's row loop the compiler no longer sees it as a loop of its own.
CRAYONBOX_SPAN_NOINLINE CRAYONBOX_SPAN_CLONES void copySpan(std::uint32_t* __restrict out, int n,
                                                      const std::uint32_t* __restrict texels, int rowLength,
                                                      std::int32_t fu, std::int32_t fv, std::int32_t du,
                                                      std::int32_t dv, int maxU, int maxV) {
    for (int k = 0; k < n; ++k) {
        const int iu = std::clamp(fu >> 16, 0, maxU), iv = std::clamp(fv >> 16, 0, maxV);
        out[k] = texels[iv * rowLength + iu];
        fu += du;
        fv += dv;
    }
}

// Straight alpha blending as over() does it, with no shortcut: over()'s two early answers (a source
// alpha of 255 or 0) are what this formula gives anyway, and without branches a span of these runs
// several pixels at a time.
inline std::uint32_t overAlways(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24, keep = 255 - sa;
    const std::uint32_t rb = div255Lanes((dst & 0xff00ffu) * keep + (src & 0xff00ffu) * sa + 0x007f007fu);
    const std::uint32_t agSource = 0x00ff0000u | ((src >> 8) & 255);
    const std::uint32_t ag = div255Lanes(((dst >> 8) & 0xff00ffu) * keep + agSource * sa + 0x007f007fu);
    return rb | ag << 8;
}

// The texels along one span of a picture turned (the title's bear), filtered and blended as
// bilinear() and over() do it, written without branches so that the compiler fetches and mixes
// several pixels at once (eight with AVX2).
CRAYONBOX_SPAN_NOINLINE CRAYONBOX_SPAN_CLONES void blendSpanFiltered(std::uint32_t* __restrict out, int n,
                                                               const std::uint32_t* __restrict texels,
                                                               int rowLength, std::int32_t fu, std::int32_t fv,
                                                               std::int32_t du, std::int32_t dv, int maxU, int maxV) {
    for (int k = 0; k < n; ++k) {
        const std::int32_t u = fu + k * du - 32768, v = fv + k * dv - 32768;
        const int x = u >> 16, y = v >> 16;
        const int x0 = std::min(std::max(x, 0), maxU), y0 = std::min(std::max(y, 0), maxV);
        const int x1 = std::min(std::max(x + 1, 0), maxU), y1 = std::min(std::max(y + 1, 0), maxV);
        const std::uint32_t a = texels[y0 * rowLength + x0], b = texels[y0 * rowLength + x1];
        const std::uint32_t c = texels[y1 * rowLength + x0], d = texels[y1 * rowLength + x1];
        const std::uint32_t wx = (std::uint32_t(u) >> 8) & 255, wy = (std::uint32_t(v) >> 8) & 255;
        out[k] = overAlways(mix(mix(a, b, wx), mix(c, d, wx), wy), out[k]);
    }
}

bool finite(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v); }

}  // namespace

UprightQuad uprightRectOf(const Quad& quad) {
    UprightQuad rect;
    rect.minX = std::min({quad.tl.x, quad.tr.x, quad.bl.x, quad.br.x});
    rect.maxX = std::max({quad.tl.x, quad.tr.x, quad.bl.x, quad.br.x});
    rect.minY = std::min({quad.tl.y, quad.tr.y, quad.bl.y, quad.br.y});
    rect.maxY = std::max({quad.tl.y, quad.tr.y, quad.bl.y, quad.br.y});
    // The top-left corner is on the left (top) unless the quad is mirrored.
    const bool leftIsTl = std::fabs(quad.tl.x - rect.minX) <= Quad::kSameCorner;
    const bool topIsTl = std::fabs(quad.tl.y - rect.minY) <= Quad::kSameCorner;
    rect.u0 = leftIsTl ? quad.tl.u : quad.tr.u;
    rect.u1 = leftIsTl ? quad.tr.u : quad.tl.u;
    rect.v0 = topIsTl ? quad.tl.v : quad.bl.v;
    rect.v1 = topIsTl ? quad.bl.v : quad.tl.v;
    return rect;
}

bool TrianglePainter::coveredRect(const Quad* quads, int count, int width, int height, int& x, int& y, int& w,
                                  int& h) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    auto take = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
        if (!finite(a) || !finite(b) || !finite(c)) return;
        for (const Vertex* v : {&a, &b, &c}) {
            if (!any) {
                minX = maxX = v->x;
                minY = maxY = v->y;
                any = true;
            }
            minX = std::min(minX, double(v->x));
            maxX = std::max(maxX, double(v->x));
            minY = std::min(minY, double(v->y));
            maxY = std::max(maxY, double(v->y));
        }
    };
    for (int i = 0; i < count; ++i) {
        take(quads[i].tl, quads[i].tr, quads[i].bl);
        take(quads[i].bl, quads[i].tr, quads[i].br);
    }
    if (!any) return false;
    x = firstCentreFrom(minX, 0, width);
    y = firstCentreFrom(minY, 0, height);
    w = firstCentreFrom(maxX, 0, width) - x;
    h = firstCentreFrom(maxY, 0, height) - y;
    return w > 0 && h > 0;
}

void TrianglePainter::paint(const Quad* quads, int count) const {
    if (!source_.pixels || source_.width <= 0 || source_.height <= 0 || !into_.pixels || count <= 0) return;
    // One tint for every quad (a stroke's stamps): the picture is tinted once, which costs less
    // than tinting every pixel it covers when it is small, as a stamp is.
    const Vertex& first = quads[0].tl;
    const bool white = first.r == 255 && first.g == 255 && first.b == 255 && first.a == 255;
    auto sameTint = [&](const Vertex& v) { return v.r == first.r && v.g == first.g && v.b == first.b && v.a == first.a; };
    const bool oneTint = std::all_of(quads, quads + count, [&](const Quad& q) {
        return sameTint(q.tl) && sameTint(q.tr) && sameTint(q.bl) && sameTint(q.br);
    });
    constexpr int kTintOnceUpTo = 256 * 256;  // texels
    if (oneTint && !white && source_.width * source_.height <= kTintOnceUpTo) {
        std::vector<std::uint32_t> tinted(std::size_t(source_.width) * source_.height);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(source_.pixels);
        for (int y = 0; y < source_.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + std::ptrdiff_t(y) * source_.pitch);
            for (int x = 0; x < source_.width; ++x)
                tinted[std::size_t(y) * source_.width + x] = tint(row[x], first.r, first.g, first.b, first.a);
        }
        std::vector<Quad> untinted(quads, quads + count);
        for (Quad& q : untinted)
            for (Vertex* v : {&q.tl, &q.tr, &q.bl, &q.br}) v->r = v->g = v->b = v->a = 255;
        const PixelSource once{tinted.data(), source_.width * 4, source_.width, source_.height};
        TrianglePainter(once, blend_, smooth_, into_).paint(untinted.data(), count);
        return;
    }
    if (blend_ && smooth_ && white && paintStamps(quads, count)) return;
    for (int i = 0; i < count; ++i) {
        paintTriangle(quads[i].tl, quads[i].tr, quads[i].bl);
        paintTriangle(quads[i].bl, quads[i].tr, quads[i].br);
    }
}

namespace {

int toPixel(float v) { return int(std::floor(v + 0.5f)); }

}  // namespace

bool TrianglePainter::paintStamps(const Quad* given, int count) const {
    // Upright rectangles all showing the same part of the picture (a stroke's stamps): placed on
    // whole pixels as copies are, so that a rectangle of each size is filtered once and only
    // blended at each place. Anything else is painted triangle by triangle.
    std::vector<UprightQuad> quads(static_cast<std::size_t>(count));
    for (std::size_t q = 0; q < quads.size(); ++q) {
        if (!given[q].upright) return false;
        quads[q] = uprightRectOf(given[q]);
        const UprightQuad& a = quads[q];
        const UprightQuad& b = quads[0];
        if (std::fabs(a.u0 - b.u0) > 1e-5f || std::fabs(a.u1 - b.u1) > 1e-5f || std::fabs(a.v0 - b.v0) > 1e-5f ||
            std::fabs(a.v1 - b.v1) > 1e-5f)
            return false;
        if (!(std::fabs(a.minX) < 1e7f && std::fabs(a.maxX) < 1e7f && std::fabs(a.minY) < 1e7f && std::fabs(a.maxY) < 1e7f))
            return false;
    }
    // The filtered rectangle of each size (whole pixels make the sizes differ by one at most).
    struct Filtered {
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Filtered> sizes;
    const UprightQuad& shape = quads[0];
    for (const UprightQuad& q : quads) {
        const int x = toPixel(q.minX), y = toPixel(q.minY), w = toPixel(q.maxX) - x, h = toPixel(q.maxY) - y;
        if (w <= 0 || h <= 0) continue;
        if (w > 1024 || h > 1024) return false;  // not a stamp: painted as triangles instead
        auto it = std::find_if(sizes.begin(), sizes.end(), [&](const Filtered& f) { return f.w == w && f.h == h; });
        if (it == sizes.end()) {
            Filtered made;
            made.w = w, made.h = h;
            made.pixels.assign(std::size_t(w) * h, 0);
            const Vertex tl{0, 0, shape.u0, shape.v0, 255, 255, 255, 255}, tr{float(w), 0, shape.u1, shape.v0, 255, 255, 255, 255};
            const Vertex bl{0, float(h), shape.u0, shape.v1, 255, 255, 255, 255},
                br{float(w), float(h), shape.u1, shape.v1, 255, 255, 255, 255};
            const PixelRect into{made.pixels.data(), w * 4, 0, 0, w, h};
            const TrianglePainter filter(source_, false, true, into);
            filter.paintTriangle(tl, bl, tr);
            filter.paintTriangle(tr, bl, br);
            sizes.push_back(std::move(made));
            it = sizes.end() - 1;
        }
        // Blended at its place, clipped to the rectangle at hand.
        const int left = std::max(x, into_.x), right = std::min(x + w, into_.x + into_.width);
        const int topRow = std::max(y, into_.y), bottomRow = std::min(y + h, into_.y + into_.height);
        for (int row = topRow; row < bottomRow; ++row) {
            const std::uint32_t* from = it->pixels.data() + std::size_t(row - y) * w + (left - x);
            auto* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(into_.pixels) +
                                                         std::ptrdiff_t(row - into_.y) * into_.pitch) +
                        (left - into_.x);
            for (int k = 0; k < right - left; ++k) out[k] = over(from[k], out[k]);
        }
    }
    return true;
}

void TrianglePainter::paintTriangle(const Vertex& a, const Vertex& b, const Vertex& c) const {
    if (!finite(a) || !finite(b) || !finite(c)) return;
    const double x0 = a.x, y0 = a.y;
    const double ex1 = double(b.x) - x0, ey1 = double(b.y) - y0, ex2 = double(c.x) - x0, ey2 = double(c.y) - y0;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (!(std::fabs(det) > 1e-9)) return;  // no area

    auto texelU = [&](const Vertex& v) { return std::clamp(double(v.u) * source_.width, -kMaxTexel, kMaxTexel); };
    auto texelV = [&](const Vertex& v) { return std::clamp(double(v.v) * source_.height, -kMaxTexel, kMaxTexel); };
    const Plane u = planeOf(texelU(a), texelU(b), texelU(c), ex1, ey1, ex2, ey2, det);
    const Plane v = planeOf(texelV(a), texelV(b), texelV(c), ex1, ey1, ex2, ey2, det);
    const bool oneColour = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b &&
                           a.a == b.a && a.a == c.a;
    Plane colour[4];
    const std::uint8_t Vertex::*channels[4] = {&Vertex::r, &Vertex::g, &Vertex::b, &Vertex::a};
    for (int k = 0; k < 4; ++k)
        colour[k] = planeOf(a.*channels[k], b.*channels[k], c.*channels[k], ex1, ey1, ex2, ey2, det);
    const bool plain = oneColour && a.r == 255 && a.g == 255 && a.b == 255 && a.a == 255;

    // Edges from their upper end down, so that two triangles find the same crossings on an edge they share.
    struct Edge {
        double x, y, slope, endY;
    };
    Edge edges[3];
    int edgeCount = 0;
    const Vertex* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Vertex* p = corners[k];
        const Vertex* q = corners[(k + 1) % 3];
        if (p->y == q->y) continue;  // level: crossed by no row centre that the other two edges miss
        if (q->y < p->y) std::swap(p, q);
        edges[edgeCount++] = Edge{p->x, p->y, (double(q->x) - p->x) / (double(q->y) - p->y), q->y};
    }

    // A picture shown texel for pixel, upright and on whole pixels (every sprite at its own size
    // at the design size) needs no filtering: the nearest texel is what the four would mix to.
    auto whole = [](double t) { return std::fabs(t - std::round(t)) < 1e-3; };
    const bool oneToOne = std::fabs(u.dx - 1) < 1e-6 && std::fabs(u.dy) < 1e-6 && std::fabs(v.dx) < 1e-6 &&
                          std::fabs(v.dy - 1) < 1e-6 && whole(u.valueAt(0, 0, x0, y0)) &&
                          whole(v.valueAt(0, 0, x0, y0));
    const bool filter = smooth_ && !oneToOne;

    const double top = std::min({y0, double(b.y), double(c.y)}), bottom = std::max({y0, double(b.y), double(c.y)});
    const int rowEnd = firstCentreFrom(bottom, into_.y, into_.y + into_.height);
    const int columnEnd = into_.x + into_.width;
    const int maxU = source_.width - 1, maxV = source_.height - 1;
    const auto* sourceBytes = reinterpret_cast<const std::uint8_t*>(source_.pixels);
    const int sourcePitch = source_.pitch;
    for (int row = firstCentreFrom(top, into_.y, into_.y + into_.height); row < rowEnd; ++row) {
        const double yc = row + 0.5;
        double left = 0, right = 0;
        int crossings = 0;
        for (int k = 0; k < edgeCount; ++k) {
            const Edge& e = edges[k];
            if (yc < e.y || yc >= e.endY) continue;
            const double x = e.x + (yc - e.y) * e.slope;
            if (crossings++ == 0) left = right = x;
            else left = std::min(left, x), right = std::max(right, x);
        }
        if (crossings < 2) continue;
        // The texture coordinates are stepped from where the span begins on the whole target, so
        // that a span cut short on the left by a clip shows exactly the texels it shows uncut.
        const int start = firstCentreFrom(left, 0, std::numeric_limits<int>::max());
        const int first = std::clamp(start, into_.x, columnEnd);
        const int end = firstCentreFrom(right, into_.x, columnEnd);
        if (first >= end) continue;

        const double xc = start + 0.5;
        auto fixed = [&](const Plane& p) {
            return std::int32_t(std::llround(p.valueAt(xc, yc, x0, y0) * kFixedOne));
        };
        const std::int32_t du = std::int32_t(std::llround(u.dx * kFixedOne)), dv = std::int32_t(std::llround(v.dx * kFixedOne));
        const std::int64_t skipped = first - start;
        std::int32_t fu = std::int32_t(fixed(u) + skipped * du), fv = std::int32_t(fixed(v) + skipped * dv);
        std::uint32_t* out =
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(into_.pixels) +
                                             std::ptrdiff_t(row - into_.y) * into_.pitch) +
            (first - into_.x);
        const int n = end - first;
        auto texel = [&](std::int32_t pu, std::int32_t pv) {
            if (filter) return bilinear(sourceBytes, sourcePitch, pu, pv, maxU, maxV);
            const int iu = std::clamp(pu >> 16, 0, maxU), iv = std::clamp(pv >> 16, 0, maxV);
            return reinterpret_cast<const std::uint32_t*>(sourceBytes + std::ptrdiff_t(iv) * sourcePitch)[iu];
        };
        if (plain && !blend_ && !filter) {
            copySpan(out, n, source_.pixels, source_.pitch / 4, fu, fv, du, dv, maxU, maxV);
        } else if (plain && blend_ && filter && dv == 0) {
            blendRowFiltered(out, n, sourceBytes, sourcePitch, fu, fv, du, maxU, maxV);
        } else if (plain && blend_ && filter) {
            blendSpanFiltered(out, n, source_.pixels, source_.pitch / 4, fu, fv, du, dv, maxU, maxV);
        } else if (plain && blend_) {
            for (int k = 0; k < n; ++k) {
                out[k] = over(texel(fu, fv), out[k]);
                fu += du;
                fv += dv;
            }
        } else if (oneColour) {
            const std::uint32_t r = a.r, g = a.g, bl = a.b, al = a.a;
            for (int k = 0; k < n; ++k) {
                std::uint32_t s = texel(fu, fv);
                if (!plain) s = tint(s, r, g, bl, al);
                out[k] = blend_ ? over(s, out[k]) : s;
                fu += du;
                fv += dv;
            }
        } else {
            for (int k = 0; k < n; ++k) {
                const double px = first + 0.5 + k;
                std::uint32_t m[4];
                for (int ch = 0; ch < 4; ++ch)
                    m[ch] = std::uint32_t(std::clamp(std::lround(colour[ch].valueAt(px, yc, x0, y0)), 0L, 255L));
                const std::uint32_t s = tint(texel(fu, fv), m[0], m[1], m[2], m[3]);
                out[k] = blend_ ? over(s, out[k]) : s;
                fu += du;
                fv += dv;
            }
        }
    }
}

}  // namespace engine::sdl
