#pragma once
// Puts a colouring picture together as the page does (the outline over its untinted regions,
// each region centred on its table position) and looks for what a child would see go wrong:
// paper showing through inside the picture, white spilling outside its outer line, and parts
// that a touch on them does not colour.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures_table.h"

namespace picturecheck {

// An RGBA image, rows top-down.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A region image with its centre in outline pixels (y up), as in the table.
struct PlacedRegion {
    std::string image;
    int x = 0;
    int y = 0;
    RgbaImage pixels;
};

// Everything a picture is made of.
struct PictureImages {
    std::string name;
    RgbaImage outline;
    std::vector<PlacedRegion> regions;  // in creation order: later ones are drawn on top
};

// What the composite showed. Fault positions are outline pixels with y up, like the table.
struct CheckReport {
    int gaps = 0;    // pixels enclosed by the outline that neither a line nor a region covers
    int spills = 0;  // region pixels reachable from outside the picture without crossing a line
    int firstGapX = 0, firstGapY = 0;
    int firstSpillX = 0, firstSpillY = 0;
    std::string firstSpillRegion;
    std::vector<int> showing;        // per region: pixels where it shows between the lines
    std::vector<double> touchShare;  // per region: share of those where a touch colours it
    std::vector<int> across;         // per region: the widest disc that fits in what shows, in pixels
    std::vector<int> deepMisses;     // per region: pixels deep inside what shows where a touch colours another part
    int firstDeepMissX = 0, firstDeepMissY = 0;
};

// A point in outline pixels (y up), at a pixel's centre.
struct PicturePoint {
    double x = 0, y = 0;
};

// The picture put together: which part shows at each pixel, where the lines are, what lies
// outside. Pixels cover the outline image and every region rectangle, with a border.
class Composite {
public:
    explicit Composite(const PictureImages& images);

    // Showing part at a pixel of the composite (-1: none, under a line, or outside the picture).
    int showingAt(int x, int y) const;
    // How far a showing pixel lies from the nearest pixel where its part does not show, in
    // pixels (0 where nothing shows).
    double depthAt(int x, int y) const { return depth_[at(x, y)] / 3.0; }
    bool lineAt(int x, int y) const { return line_[at(x, y)] != 0; }
    bool outsideAt(int x, int y) const { return outside_[at(x, y)] != 0; }
    bool coveredAt(int x, int y) const { return cover_[at(x, y)] >= kOpaqueShare; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The composite pixel's centre in outline pixels (y up).
    PicturePoint pointOf(int x, int y) const;

    // Points spread over what shows of a region at least `inset` pixels inside its edges: its
    // deepest pixel and the farthest ones each way (left, right, up, down and the diagonals).
    std::vector<PicturePoint> touchPoints(int region, double inset) const;
    // The pixels of the outline's lines where no region is at least half opaque beneath.
    std::vector<PicturePoint> inkPoints() const;

    static constexpr float kOpaqueShare = 128 / 255.0f;

private:
    size_t at(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    int width_ = 0, height_ = 0;
    int outlineLeft_ = 0, outlineTop_ = 0;  // where the outline image's top-left pixel lands
    int outlineHeight_ = 0;
    std::vector<std::uint8_t> line_, outside_;
    std::vector<float> cover_;  // the alpha of every region stacked
    std::vector<int> top_;      // the topmost region at least half opaque
    std::vector<int> depth_;    // chamfer distance (3 a pixel) to where the showing part differs
};

class PictureCheck {
public:
    // An alpha of at least this counts as covered; softer pixels are anti-aliasing.
    static constexpr int kOpaque = 128;
    // Pixels this close to a line are the line's soft edge and are not judged.
    static constexpr int kLineTolerance = 1;
    // Pixels of a part at least this far inside what shows of it are "deep inside": a touch
    // there must colour that part.
    static constexpr double kDeepInside = 3;

    // Loads a PNG as RGBA; false with `error` set when the file is missing or unreadable.
    static bool loadPng(const std::string& path, RgbaImage& image, std::string& error);
    // Loads the outline and every region image of a table entry from the asset directory.
    static bool load(const PictureEntry& entry, const std::string& assetDir, PictureImages& images,
                     std::string& error);
    // Composites and inspects the picture.
    static CheckReport check(const PictureImages& images);
    // The region the page's hit test colours at a point in outline pixels (y up): of the
    // regions whose rectangle holds the point, the topmost (the later) whose own pixel there is
    // at least half opaque; where none is, regionByRectangles. -1 when nothing is coloured.
    static int regionAt(const PictureImages& images, double x, double y);
    // Among the regions whose rectangle contains the point, the one with the nearest centre,
    // the later one on a tie; -1 when no rectangle contains it.
    static int regionByRectangles(const PictureImages& images, double x, double y);
};

}  // namespace picturecheck
