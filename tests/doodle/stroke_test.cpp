// The stamp-placement rule on its own: how many stamps a movement gets, where they go, how big
// they are, and which movements are drawn at all.

#include <gtest/gtest.h>

#include "doodle/stroke.h"

namespace {

using engine::Vec2;

// Here stamps counts both ends of the movement, so it is one more than the number of steps.
struct SegmentCase {
    const char* what;
    Vec2 from, to;
    float brushScale;
    int stamps;
};

// The counts fit whole spacings in the length, rounded down, plus one step, plus one stamp for the
// start. At scale 1 the spacing is 6.1: 100 / 6.1 gives 16, so 17 steps and 18 stamps. At scale 0
// it is 0.1: 50 points give 500, so 501 steps and 502 stamps. Length 0 still gives one step, hence
// two stamps.
TEST(StrokeRule, StampCountFollowsLengthOverSpacing) {
    const SegmentCase cases[] = {
        {"length 0 gives two stamps on one point", {400, 300}, {400, 300}, 0.5f, 2},
        {"length 0 at the thinnest brush", {400, 300}, {400, 300}, 0.0f, 2},
        {"thinnest brush over 50 points", {100, 300}, {150, 300}, 0.0f, 502},
        {"thickest brush over 100 points", {100, 300}, {200, 300}, 1.0f, 18},
        {"middle brush over 10 points (3.1 apart)", {100, 300}, {110, 300}, 0.5f, 5},
        {"shorter than one spacing still gives both ends", {100, 300}, {103, 300}, 0.5f, 2},
        {"diagonal 3-4-5 at the thickest brush", {100, 300}, {130, 340}, 1.0f, 10},
        {"backwards movement counts the same", {150, 300}, {100, 300}, 0.0f, 502},
    };
    for (const SegmentCase& c : cases) {
        // The step count and the stamp list come from separate functions, so both are held to the
        // same number.
        EXPECT_EQ(doodle::segmentSteps(c.from, c.to, c.brushScale) + 1, c.stamps) << c.what;
        EXPECT_EQ(int(doodle::segmentStamps(c.from, c.to, c.brushScale).size()), c.stamps) << c.what;
    }
}

TEST(StrokeRule, StampsRunEvenlyFromTheFirstPointToTheLast) {
    const struct {
        Vec2 from, to;
        float brushScale;
    } cases[] = {{{100, 300}, {200, 300}, 1.0f}, {{600, 500}, {580, 140}, 0.5f}, {{30, 140}, {870, 550}, 0.25f}};
    for (const auto& c : cases) {
        const std::vector<Vec2> stamps = doodle::segmentStamps(c.from, c.to, c.brushScale);
        // Stops the test here, because front() and back() need a filled vector and a single stamp
        // would make the division by steps below a division by zero.
        ASSERT_GE(stamps.size(), 2u);
        // The first stamp must equal the start exactly, while the last may differ from the end by
        // float rounding.
        EXPECT_EQ(stamps.front(), c.from);
        EXPECT_FLOAT_EQ(stamps.back().x, c.to.x);
        EXPECT_FLOAT_EQ(stamps.back().y, c.to.y);
        const int steps = int(stamps.size()) - 1;
        const Vec2 step{(c.to.x - c.from.x) / steps, (c.to.y - c.from.y) / steps};
        for (int i = 0; i <= steps; ++i) {
            EXPECT_NEAR(stamps[i].x, c.from.x + step.x * i, 1e-3) << i;
            EXPECT_NEAR(stamps[i].y, c.from.y + step.y * i, 1e-3) << i;
        }
        // No gap is wider than the spacing of the brush.
        EXPECT_LE(Vec2(0, 0).distance(step), doodle::stampSpacing(c.brushScale) + 1e-4);
    }
}

// Both sizes grow linearly from 0.1: the spacing is 0.1 + 6 * scale, the stamp 0.1 + scale. A
// scale of 0.5 gives 3.1 and 0.6.
TEST(StrokeRule, SpacingAndStampSizeFollowTheBrushScale) {
    const struct {
        float brushScale;
        double spacing;
        float stampScale;
    } cases[] = {{0.0f, 0.1, 0.1f}, {0.5f, 3.1, 0.6f}, {1.0f, 6.1, 1.1f}};
    for (const auto& c : cases) {
        // The tolerance is tighter than float precision at 6.1, so the spacing has to be worked
        // out in double.
        EXPECT_NEAR(doodle::stampSpacing(c.brushScale), c.spacing, 1e-9) << c.brushScale;
        EXPECT_FLOAT_EQ(doodle::stampScale(c.brushScale), c.stampScale) << c.brushScale;
    }
}

// The area is x 30 to 870 and y 140 to 550, edges included. Only the two ends count: a movement
// from x 10 to x 900 crosses the whole area and is still not drawn.
TEST(StrokeRule, OnlyMovementsWithBothEndsInTheAreaAreDrawn) {
    const struct {
        const char* what;
        Vec2 from, to;
        bool drawn;
    } cases[] = {
        {"inside", {400, 300}, {410, 310}, true},
        {"corners of the area, edges included", {30, 140}, {870, 550}, true},
        {"other corners", {30, 550}, {870, 140}, true},
        {"along the left edge", {30, 200}, {30, 300}, true},
        {"along the top edge", {100, 550}, {200, 550}, true},
        {"out past the left edge", {30, 300}, {29.9f, 300}, false},
        {"out past the right edge", {870, 300}, {870.1f, 300}, false},
        {"out past the bottom edge", {400, 140}, {400, 139.9f}, false},
        {"out past the top edge", {400, 550}, {400, 550.1f}, false},
        {"coming in from outside", {20, 300}, {40, 300}, false},
        {"both outside, crossing the area", {10, 300}, {900, 300}, false},
        {"on the palette", {185, 48}, {185, 60}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doodle::segmentDrawable(c.from, c.to), c.drawn) << c.what;
        EXPECT_EQ(doodle::segmentDrawable(c.to, c.from), c.drawn) << c.what << " (reversed)";
    }
}

}  // namespace
