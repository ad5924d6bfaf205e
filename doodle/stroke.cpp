#include "doodle/stroke.h"

namespace doodle {

bool insideDrawingArea(engine::Vec2 point) {
    return point.x >= kAreaMinX && point.x <= kAreaMaxX && point.y >= kAreaMinY && point.y <= kAreaMaxY;
}

bool segmentDrawable(engine::Vec2 from, engine::Vec2 to) { return insideDrawingArea(from) && insideDrawingArea(to); }

// Worked out in double, as the 0.1 is: at s = 0 a 50-point movement must come to exactly 500
// spacings (502 stamps); in float it would fall just short of 500.
double stampSpacing(float brushScale) { return 6 * brushScale + 0.1; }

int segmentSteps(engine::Vec2 from, engine::Vec2 to, float brushScale) {
    const float distance = from.distance(to);
    return static_cast<int>(distance / stampSpacing(brushScale)) + 1;
}

engine::Vec2 stampPoint(engine::Vec2 from, engine::Vec2 to, int steps, int i) {
    return {from.x + (to.x - from.x) / steps * i, from.y + (to.y - from.y) / steps * i};
}

float stampScale(float brushScale) { return brushScale + 0.1f; }

std::vector<engine::Vec2> segmentStamps(engine::Vec2 from, engine::Vec2 to, float brushScale) {
    const int steps = segmentSteps(from, to, brushScale);
    std::vector<engine::Vec2> points;
    points.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) points.push_back(stampPoint(from, to, steps, i));
    return points;
}

}  // namespace doodle
