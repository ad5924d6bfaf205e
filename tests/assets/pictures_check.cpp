/*
 * Loads a picture's PNGs into RGBA buffers, stacks them on one canvas and counts the pixels where
 * the result is faulty. load fills a PictureImages, the Composite constructor turns that into
 * per-pixel layers, and check walks the canvas, comparing what shows with what regionAt answers.
 * The layers build on each other: depth_ is computed through showingAt, which reads line_,
 * outside_ and top_, so it has to come last. Images and canvas count y downwards while table
 * positions and points count it upwards; regionCorner and pointOf convert between the two.
 */
#include "pictures_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>

namespace picturecheck {

bool PictureCheck::loadPng(const std::string& path, RgbaImage& image, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot load " + path + ": " + IMG_GetError();
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, which puts alpha at offset
    // 3, where RgbaImage::alpha reads it.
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
        // Copied row by row because a surface's pitch may exceed width * 4, while the target
        // buffer is tightly packed.
        std::memcpy(image.pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool PictureCheck::load(const PictureEntry& entry, const std::string& assetDir, PictureImages& images,
                        std::string& error) {
    // Starts from an empty value so that nothing of an earlier picture remains. After a failure it
    // holds only what was loaded before the failing file.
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

// Top-left corner of a region image in outline pixels, y down. Region sizes are even, so the
// corner is a whole pixel; with an odd size the image is half a pixel off and rounds down.
void regionCorner(const PictureImages& images, const PlacedRegion& r, int& left, int& top) {
    // With an outline 100 high, a 20 x 20 region centred at (40, 50) gets left 40 - 10 = 30 and
    // top 100 - 50 - 10 = 40.
    left = static_cast<int>(std::floor(r.x - r.pixels.width / 2.0));
    top = static_cast<int>(std::floor(images.outline.height - r.y - r.pixels.height / 2.0));
}

bool inRectangle(const PlacedRegion& r, double x, double y) {
    const double halfW = r.pixels.width / 2.0;
    const double halfH = r.pixels.height / 2.0;
    return x >= r.x - halfW && x <= r.x + halfW && y >= r.y - halfH && y <= r.y + halfH;
}

}  // namespace

int PictureCheck::regionByRectangles(const PictureImages& images, double x, double y) {
    int best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < images.regions.size(); ++i) {
        const PlacedRegion& r = images.regions[i];
        if (!inRectangle(r, x, y)) continue;
        const double distance = std::hypot(x - r.x, y - r.y);
        // The <= lets a later region replace an equally near one: with centres at x 40 and 50, a
        // point at 45 is 5 from both and the second wins.
        if (best < 0 || distance <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

int PictureCheck::regionAt(const PictureImages& images, double x, double y) {
    // Runs from the last region to the first, so the one drawn on top is asked first. Testing
    // before the decrement ends the unsigned count at 0 without wrapping.
    for (size_t i = images.regions.size(); i-- > 0;) {
        const PlacedRegion& r = images.regions[i];
        if (!inRectangle(r, x, y)) continue;
        // The region's own pixel under the point, its rows top-down.
        const int px = static_cast<int>(std::floor(x - (r.x - r.pixels.width / 2.0)));
        const int py = static_cast<int>(std::floor((r.y + r.pixels.height / 2.0) - y));
        // inRectangle includes the far edges, where there is no pixel: at r.x + 10 a region 20
        // wide gives px 20. Such a point can still be matched by the rectangles below.
        if (px < 0 || py < 0 || px >= r.pixels.width || py >= r.pixels.height) continue;
        if (r.pixels.alpha(px, py) >= kOpaque) return static_cast<int>(i);
    }
    return regionByRectangles(images, x, y);
}

Composite::Composite(const PictureImages& images) {
    const RgbaImage& outline = images.outline;
    outlineHeight_ = outline.height;
    // The bounds start as the outline's own rectangle and only grow, so minX and minY are never
    // above 0.
    int minX = 0, minY = 0, maxX = outline.width, maxY = outline.height;
    for (const PlacedRegion& r : images.regions) {
        int left = 0, top = 0;
        regionCorner(images, r, left, top);
        minX = std::min(minX, left);
        minY = std::min(minY, top);
        maxX = std::max(maxX, left + r.pixels.width);
        maxY = std::max(maxY, top + r.pixels.height);
    }
    // An empty margin of 3 pixels on each side. It keeps lines and regions off the canvas edge, so
    // the fill from there can run all the way around the picture.
    const int border = PictureCheck::kLineTolerance + 2;
    // A region reaching 5 pixels left of the outline makes minX -5 and outlineLeft_ 8, so that
    // region's first column lands on canvas column 3.
    outlineLeft_ = border - minX;
    outlineTop_ = border - minY;
    width_ = maxX - minX + 2 * border;
    height_ = maxY - minY + 2 * border;
    const size_t count = static_cast<size_t>(width_) * height_;

    // Lines: opaque outline pixels.
    line_.assign(count, 0);
    for (int y = 0; y < outline.height; ++y) {
        for (int x = 0; x < outline.width; ++x) {
            if (outline.alpha(x, y) >= PictureCheck::kOpaque) line_[at(x + outlineLeft_, y + outlineTop_)] = 1;
        }
    }
    // Regions: the alpha of all of them stacked, and which one is on top at each pixel.
    cover_.assign(count, 0.0f);
    top_.assign(count, -1);
    for (size_t i = 0; i < images.regions.size(); ++i) {
        const PlacedRegion& r = images.regions[i];
        int left = 0, topEdge = 0;
        regionCorner(images, r, left, topEdge);
        for (int y = 0; y < r.pixels.height; ++y) {
            for (int x = 0; x < r.pixels.width; ++x) {
                const int a = r.pixels.alpha(x, y);
                if (a == 0) continue;
                const size_t p = at(x + left + outlineLeft_, y + topEdge + outlineTop_);
                // What still shines through is multiplied layer by layer, so soft edges add up:
                // two layers of alpha 100 leave 0.61 * 0.61 = 0.37 and cover 0.63. That pixel
                // counts as covered although neither layer reaches kOpaque and top_ stays -1.
                cover_[p] = 1.0f - (1.0f - cover_[p]) * (1.0f - a / 255.0f);
                if (a >= PictureCheck::kOpaque) top_[p] = static_cast<int>(i);
            }
        }
    }
    // Outside: reachable from the canvas border without crossing a line.
    outside_.assign(count, 0);
    std::deque<std::pair<int, int>> queue;
    // Marks a pixel when it is queued, not when it is taken out, so each one enters the queue at
    // most once.
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        const size_t p = at(x, y);
        if (outside_[p] || line_[p]) return;
        outside_[p] = 1;
        queue.emplace_back(x, y);
    };
    for (int x = 0; x < width_; ++x) {
        visit(x, 0);
        visit(x, height_ - 1);
    }
    for (int y = 0; y < height_; ++y) {
        visit(0, y);
        visit(width_ - 1, y);
    }
    // Spreads in the four straight directions only. A line whose pixels touch just at their
    // corners therefore still holds the fill back; diagonal steps would leak through it.
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    // Depth: a two-pass chamfer distance (3 straight, 4 diagonal) to the nearest pixel that
    // does not show the same part; the composite's border never shows one.
    const int far = 1 << 28;
    depth_.assign(count, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) depth_[at(x, y)] = showingAt(x, y) >= 0 ? far : 0;
    auto relax = [&](int x, int y, int nx, int ny, int step) {
        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) return;
        int& d = depth_[at(x, y)];
        // A neighbour showing something else counts as distance 0, even if its own depth is large,
        // so depth is measured to the boundary between two parts as well as to lines.
        const int other = showingAt(nx, ny) == showingAt(x, y) ? depth_[at(nx, ny)] : 0;
        d = std::min(d, other + step);
    };
    // The first pass carries distances from the left and above, the second from the right and
    // below, each using neighbours it has already settled. Across a tall strip five pixels wide
    // the values end as 3, 6, 9, 6, 3.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!depth_[at(x, y)]) continue;
            relax(x, y, x - 1, y, 3);
            relax(x, y, x, y - 1, 3);
            relax(x, y, x - 1, y - 1, 4);
            relax(x, y, x + 1, y - 1, 4);
        }
    for (int y = height_ - 1; y >= 0; --y)
        for (int x = width_ - 1; x >= 0; --x) {
            if (!depth_[at(x, y)]) continue;
            relax(x, y, x + 1, y, 3);
            relax(x, y, x, y + 1, 3);
            relax(x, y, x + 1, y + 1, 4);
            relax(x, y, x - 1, y + 1, 4);
        }
}

int Composite::showingAt(int x, int y) const {
    const size_t p = at(x, y);
    return line_[p] || outside_[p] ? -1 : top_[p];
}

PicturePoint Composite::pointOf(int x, int y) const {
    // The half pixel gives the centre: with an outline 100 high, its top-left pixel becomes (0.5,
    // 99.5).
    return {x - outlineLeft_ + 0.5, outlineHeight_ - (y - outlineTop_ + 0.5)};
}

std::vector<PicturePoint> Composite::touchPoints(int region, double inset) const {
    // The deepest pixel, then the pixel farthest along each of eight directions.
    const int directions[][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    // A first of -1 marks a direction for which no pixel qualified. If the region shows nowhere as
    // deep as inset, all stay so and the result is empty.
    std::vector<std::pair<int, int>> best(std::size(directions), {-1, -1});
    std::vector<double> score(std::size(directions), -1e18);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (showingAt(x, y) != region || depthAt(x, y) < inset) continue;
            for (size_t d = 0; d < std::size(directions); ++d) {
                // Entry 0 scores by depth, the others by the dot product with their direction, in
                // canvas coordinates where +y is down. The strict > below keeps the first pixel in
                // row order on a tie.
                const double s = d == 0 ? depthAt(x, y) : directions[d][0] * x + directions[d][1] * y;
                if (s > score[d]) {
                    score[d] = s;
                    best[d] = {x, y};
                }
            }
        }
    std::vector<PicturePoint> points;
    for (size_t d = 0; d < best.size(); ++d) {
        // In a small region one pixel can win several directions; only its first occurrence is
        // kept.
        if (best[d].first < 0 || std::find(best.begin(), best.begin() + d, best[d]) != best.begin() + d) continue;
        points.push_back(pointOf(best[d].first, best[d].second));
    }
    return points;
}

// Reads top_ directly because showingAt gives -1 under every line, whatever region lies beneath.
std::vector<PicturePoint> Composite::inkPoints() const {
    std::vector<PicturePoint> points;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (line_[at(x, y)] && top_[at(x, y)] < 0) points.push_back(pointOf(x, y));
    return points;
}

CheckReport PictureCheck::check(const PictureImages& images) {
    const Composite composite(images);
    CheckReport report;
    report.showing.assign(images.regions.size(), 0);
    report.across.assign(images.regions.size(), 0);
    report.deepMisses.assign(images.regions.size(), 0);
    std::vector<int> touched(images.regions.size(), 0);
    for (int y = 0; y < composite.height(); ++y) {
        for (int x = 0; x < composite.width(); ++x) {
            // Near a line: within the tolerance of a line pixel.
            bool nearLine = false;
            // Searches the 3 x 3 square around the pixel, skipping neighbours off the canvas, and
            // stops at the first line pixel.
            for (int dy = -kLineTolerance; dy <= kLineTolerance && !nearLine; ++dy)
                for (int dx = -kLineTolerance; dx <= kLineTolerance && !nearLine; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    nearLine = nx >= 0 && ny >= 0 && nx < composite.width() && ny < composite.height() &&
                               composite.lineAt(nx, ny);
                }
            const PicturePoint p = composite.pointOf(x, y);
            const bool outside = composite.outsideAt(x, y), covered = composite.coveredAt(x, y);
            if (!outside && !composite.lineAt(x, y) && !nearLine && !covered) {
                // The canvas is walked row by row from the top, so the position kept is the
                // topmost gap, leftmost in its row. The cast cuts the centre 12.5 down to pixel
                // 12.
                if (report.gaps++ == 0) {
                    report.firstGapX = static_cast<int>(p.x);
                    report.firstGapY = static_cast<int>(p.y);
                }
            }
            if (outside && !nearLine && covered) {
                if (report.spills++ == 0) {
                    report.firstSpillX = static_cast<int>(p.x);
                    report.firstSpillY = static_cast<int>(p.y);
                    const int top = regionAt(images, p.x, p.y);
                    report.firstSpillRegion = top >= 0 ? images.regions[top].image : "";
                }
            }
            const int shows = composite.showingAt(x, y);
            if (shows < 0) continue;
            ++report.showing[shows];
            // Depth acts as a radius, so the width is twice the greatest one, with the fraction
            // dropped: a chamfer value of 32 is 10.67 pixels deep and gives 21.
            report.across[shows] = std::max(report.across[shows], static_cast<int>(2 * composite.depthAt(x, y)));
            const bool hit = regionAt(images, p.x, p.y) == shows;
            if (hit) ++touched[shows];
            if (!hit && composite.depthAt(x, y) >= kDeepInside && report.deepMisses[shows]++ == 0) {
                report.firstDeepMissX = static_cast<int>(p.x);
                report.firstDeepMissY = static_cast<int>(p.y);
            }
        }
    }
    for (size_t i = 0; i < images.regions.size(); ++i) {
        // A region that shows nowhere gets a share of 0 instead of a division by zero; 180 touched
        // of 200 showing gives 0.9.
        report.touchShare.push_back(report.showing[i] ? static_cast<double>(touched[i]) / report.showing[i] : 0.0);
    }
    return report;
}

}  // namespace picturecheck
