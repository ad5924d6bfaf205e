#include "pictures_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace picturecheck {

bool PictureCheck::loadPng(const std::string& path, RgbaImage& image, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot load " + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert " + path + ": " + SDL_GetError();
        return false;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool PictureCheck::load(const PictureEntry& entry, const std::string& assetDir, PictureImages& images,
                        std::string& error) {
    images = PictureImages{};
    images.name = entry.name;
    if (!loadPng(assetDir + "/" + entry.outline, images.outline, error)) return false;
    for (const RegionEntry& r : entry.regions) {
        PlacedRegion placed{r.image, r.x, r.y, {}};
        if (!loadPng(assetDir + "/" + r.image, placed.pixels, error)) return false;
        images.regions.push_back(std::move(placed));
    }
    return true;
}

namespace {

// The composite's pixel grid: the outline image plus room for every region rectangle and a
// border of empty pixels from which the outside is flooded.
struct Canvas {
    int width = 0, height = 0;
    int outlineLeft = 0, outlineTop = 0;  // where the outline image's top-left pixel lands
    size_t at(int x, int y) const { return static_cast<size_t>(y) * width + x; }
};

// Top-left corner of a region image in outline pixels, y down. Region sizes are even, so the
// corner is a whole pixel; with an odd size the image is half a pixel off and rounds down.
void regionCorner(const PictureImages& images, const PlacedRegion& r, int& left, int& top) {
    left = static_cast<int>(std::floor(r.x - r.pixels.width / 2.0));
    top = static_cast<int>(std::floor(images.outline.height - r.y - r.pixels.height / 2.0));
}

}  // namespace

int PictureCheck::regionAt(const PictureImages& images, double x, double y) {
    int best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < images.regions.size(); ++i) {
        const PlacedRegion& r = images.regions[i];
        const double halfW = r.pixels.width / 2.0;
        const double halfH = r.pixels.height / 2.0;
        if (x < r.x - halfW || x > r.x + halfW || y < r.y - halfH || y > r.y + halfH) continue;
        const double distance = std::hypot(x - r.x, y - r.y);
        if (best < 0 || distance <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

CheckReport PictureCheck::check(const PictureImages& images) {
    const RgbaImage& outline = images.outline;
    int minX = 0, minY = 0, maxX = outline.width, maxY = outline.height;
    for (const PlacedRegion& r : images.regions) {
        int left = 0, top = 0;
        regionCorner(images, r, left, top);
        minX = std::min(minX, left);
        minY = std::min(minY, top);
        maxX = std::max(maxX, left + r.pixels.width);
        maxY = std::max(maxY, top + r.pixels.height);
    }
    const int border = kLineTolerance + 2;
    Canvas canvas;
    canvas.outlineLeft = border - minX;
    canvas.outlineTop = border - minY;
    canvas.width = maxX - minX + 2 * border;
    canvas.height = maxY - minY + 2 * border;
    const size_t count = static_cast<size_t>(canvas.width) * canvas.height;

    // Lines: opaque outline pixels.
    std::vector<std::uint8_t> line(count, 0);
    for (int y = 0; y < outline.height; ++y) {
        for (int x = 0; x < outline.width; ++x) {
            if (outline.alpha(x, y) >= kOpaque) line[canvas.at(x + canvas.outlineLeft, y + canvas.outlineTop)] = 1;
        }
    }
    // Near a line: within the tolerance of a line pixel.
    std::vector<std::uint8_t> nearLine(count, 0);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (!line[canvas.at(x, y)]) continue;
            for (int dy = -kLineTolerance; dy <= kLineTolerance; ++dy) {
                for (int dx = -kLineTolerance; dx <= kLineTolerance; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < canvas.width && ny < canvas.height) nearLine[canvas.at(nx, ny)] = 1;
                }
            }
        }
    }
    // Regions: the alpha of all of them stacked, and which one is on top at each pixel.
    std::vector<float> cover(count, 0.0f);
    std::vector<int> top(count, -1);
    for (size_t i = 0; i < images.regions.size(); ++i) {
        const PlacedRegion& r = images.regions[i];
        int left = 0, topEdge = 0;
        regionCorner(images, r, left, topEdge);
        for (int y = 0; y < r.pixels.height; ++y) {
            for (int x = 0; x < r.pixels.width; ++x) {
                const int a = r.pixels.alpha(x, y);
                if (a == 0) continue;
                const size_t at = canvas.at(x + left + canvas.outlineLeft, y + topEdge + canvas.outlineTop);
                cover[at] = 1.0f - (1.0f - cover[at]) * (1.0f - a / 255.0f);
                if (a >= kOpaque) top[at] = static_cast<int>(i);
            }
        }
    }
    // Outside: reachable from the canvas border without crossing a line.
    std::vector<std::uint8_t> outside(count, 0);
    std::deque<std::pair<int, int>> queue;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
        const size_t at = canvas.at(x, y);
        if (outside[at] || line[at]) return;
        outside[at] = 1;
        queue.emplace_back(x, y);
    };
    for (int x = 0; x < canvas.width; ++x) {
        visit(x, 0);
        visit(x, canvas.height - 1);
    }
    for (int y = 0; y < canvas.height; ++y) {
        visit(0, y);
        visit(canvas.width - 1, y);
    }
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }

    CheckReport report;
    report.showing.assign(images.regions.size(), 0);
    std::vector<int> touched(images.regions.size(), 0);
    const float opaque = kOpaque / 255.0f;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const size_t at = canvas.at(x, y);
            // The same pixel in outline pixels with y up, at the pixel's centre.
            const double px = x - canvas.outlineLeft + 0.5;
            const double py = outline.height - (y - canvas.outlineTop + 0.5);
            if (!outside[at] && !line[at] && !nearLine[at] && cover[at] < opaque) {
                if (report.gaps++ == 0) {
                    report.firstGapX = static_cast<int>(px);
                    report.firstGapY = static_cast<int>(py);
                }
            }
            if (outside[at] && !nearLine[at] && cover[at] >= opaque) {
                if (report.spills++ == 0) {
                    report.firstSpillX = static_cast<int>(px);
                    report.firstSpillY = static_cast<int>(py);
                    report.firstSpillRegion = top[at] >= 0 ? images.regions[top[at]].image : "";
                }
            }
            if (!line[at] && !outside[at] && top[at] >= 0) {
                ++report.showing[top[at]];
                if (regionAt(images, px, py) == top[at]) ++touched[top[at]];
            }
        }
    }
    for (size_t i = 0; i < images.regions.size(); ++i) {
        report.touchShare.push_back(report.showing[i] ? static_cast<double>(touched[i]) / report.showing[i] : 0.0);
    }
    return report;
}

}  // namespace picturecheck
