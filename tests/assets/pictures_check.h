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
};

class PictureCheck {
public:
    // An alpha of at least this counts as covered; softer pixels are anti-aliasing.
    static constexpr int kOpaque = 128;
    // Pixels this close to a line are the line's soft edge and are not judged.
    static constexpr int kLineTolerance = 1;

    // Loads a PNG as RGBA; false with `error` set when the file is missing or unreadable.
    static bool loadPng(const std::string& path, RgbaImage& image, std::string& error);
    // Loads the outline and every region image of a table entry from the asset directory.
    static bool load(const PictureEntry& entry, const std::string& assetDir, PictureImages& images,
                     std::string& error);
    // Composites and inspects the picture.
    static CheckReport check(const PictureImages& images);
    // The region chosen by the page's hit test at a point in outline pixels (y up): among the
    // regions whose rectangle contains the point, the one with the nearest centre, the later
    // one on a tie; -1 when no rectangle contains it.
    static int regionAt(const PictureImages& images, double x, double y);
};

}  // namespace picturecheck
