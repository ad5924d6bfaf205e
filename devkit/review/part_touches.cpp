#include "devkit/review/part_touches.h"

#include <algorithm>
#include <cmath>

#include "engine/image.h"
#include "engine/sdl/sdl_image_codec.h"

namespace devkit {

namespace {

// What the game counts as a part's own pixel: at least half opaque.
constexpr int kOpaqueAlpha = 128;

struct Part {
    engine::Image image;
    float left, bottom;  // its image's bottom-left corner in the outline's coordinates
};

// Whether the part's image is opaque at the point (outline coordinates), read as the game's
// sprites read their own pixels: rows top-down, the point's row counted from the image's top.
bool opaqueAt(const Part& part, float u, float v) {
    const float x = u - part.left, y = v - part.bottom;
    const int w = part.image.width, h = part.image.height;
    if (x < 0 || y < 0 || x >= float(w) || y >= float(h)) return false;
    const int column = int(x), row = std::min(int(float(h) - y), h - 1);
    return part.image.at(column, row)[3] >= kOpaqueAlpha;
}

}  // namespace

bool PartTouches::find(const std::string& assets, const colouring::PictureSpec& picture, Result& result,
                       std::string& error) {
    engine::sdl::SdlImageCodec codec;
    engine::Image outline;
    if (!codec.load(assets + "/" + picture.outline, outline)) {
        error = std::string("cannot read ") + picture.outline + " in " + assets;
        return false;
    }
    std::vector<Part> parts(picture.regions.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const colouring::RegionSpec& region = picture.regions[k];
        if (!codec.load(assets + "/" + region.image, parts[k].image)) {
            error = std::string("cannot read ") + region.image + " in " + assets;
            return false;
        }
        parts[k].left = region.x - float(parts[k].image.width) / 2;
        parts[k].bottom = region.y - float(parts[k].image.height) / 2;
    }

    // For every outline pixel (its centre; row 0 at the bottom), the part a finger there fills.
    const int width = outline.width, height = outline.height;
    std::vector<int> top(std::size_t(width) * height, -1);
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u)
            for (int k = int(parts.size()) - 1; k >= 0; --k)
                if (opaqueAt(parts[k], float(u) + 0.5f, float(v) + 0.5f)) {
                    top[std::size_t(v) * width + u] = k;
                    break;
                }

    result.outline = engine::Size(float(width), float(height));
    result.points.assign(parts.size(), {});
    result.hidden.assign(parts.size(), false);
    std::vector<int> depth(top.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // How far each pixel of what shows of the part lies from anything else (a 3-4 chamfer
        // distance, two passes), and the first of the deepest.
        constexpr int kInside = 1 << 20;
        for (std::size_t i = 0; i < top.size(); ++i) depth[i] = top[i] == int(k) ? kInside : 0;
        auto at = [&](int u, int v) { return u < 0 || v < 0 || u >= width || v >= height ? 0 : depth[std::size_t(v) * width + u]; };
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < width; ++u) {
                int& d = depth[std::size_t(v) * width + u];
                if (d) d = std::min({d, at(u - 1, v) + 3, at(u, v - 1) + 3, at(u - 1, v - 1) + 4, at(u + 1, v - 1) + 4});
            }
        int best = 0, bestU = 0, bestV = 0;
        for (int v = height - 1; v >= 0; --v)
            for (int u = width - 1; u >= 0; --u) {
                int& d = depth[std::size_t(v) * width + u];
                if (d) d = std::min({d, at(u + 1, v) + 3, at(u, v + 1) + 3, at(u + 1, v + 1) + 4, at(u - 1, v + 1) + 4});
            }
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < width; ++u)
                if (depth[std::size_t(v) * width + u] > best) {
                    best = depth[std::size_t(v) * width + u];
                    bestU = u;
                    bestV = v;
                }
        if (best == 0) {
            result.hidden[k] = true;
            result.points[k] = {picture.regions[k].x, picture.regions[k].y};
        } else {
            result.points[k] = {float(bestU) + 0.5f, float(bestV) + 0.5f};
        }
    }
    return true;
}

}  // namespace devkit
