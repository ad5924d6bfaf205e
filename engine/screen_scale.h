#pragma once
// How many screen pixels a design point covers, across and up, on the screen the director shows:
// the design space is stretched onto the screen, each way on its own. Pictures are made at this
// scale when they load, so that drawing them is a 1:1 copy; at a scale of one they are kept as
// they are.

#include <cmath>

#include "engine/geometry.h"

namespace engine {

struct ScreenScale {
    float x = 1, y = 1;

    // The scale of the director's view now (one while there is none).
    static ScreenScale current();
    // The scale of a target of pixelW x pixelH pixels showing designW x designH points.
    static ScreenScale of(int pixelW, int pixelH, float designW, float designH);

    bool isOne() const { return x == 1 && y == 1; }
    // Whether pictures are shown larger than their own pixels, so that a sharper source helps.
    bool enlarges() const { return x > 1 || y > 1; }
    // The pixels a picture `points` large covers at this scale (at least one).
    int pixelsAcross(float points) const { return whole(points * x); }
    int pixelsUp(float points) const { return whole(points * y); }
    bool operator==(const ScreenScale&) const = default;

private:
    static int whole(float v) { return v >= 1 ? int(std::lround(v)) : 1; }
};

}  // namespace engine
