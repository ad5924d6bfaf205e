#pragma once
// Where a finger goes to fill each part of a colouring picture: the game fills the part drawn
// under the finger (the last one in creation order whose image is at least half opaque there),
// so each part is touched at the point deepest inside what shows of it, away from its edges and
// from every part that lies over it.

#include <string>
#include <vector>

#include "colouring/colouring_page.h"
#include "engine/geometry.h"

namespace devkit {

class PartTouches {
public:
    // The outline's size, and for each part of `picture` in creation order the point to touch, in
    // the outline's own coordinates (points from its bottom-left corner, as the part centres are).
    struct Result {
        engine::Size outline;
        std::vector<engine::Vec2> points;
        std::vector<bool> hidden;  // the part shows nowhere: its point is its centre, as a last resort
    };

    // Reads the outline and the parts' images from the asset folder; false with `error` when one
    // cannot be read.
    static bool find(const std::string& assets, const colouring::PictureSpec& picture, Result& result,
                     std::string& error);
};

}  // namespace devkit
