// Rectangles, affine transforms and their composition in the y-up design space.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry.h"

using engine::Affine;
using engine::Rect;
using engine::Vec2;

TEST(RectContains, EdgesAndCornersAreInsideJustOutsideIsNot) {
    const Rect r(100, 50, 200, 80);  // x 100..300, y 50..130
    struct Case { Vec2 p; bool inside; } cases[] = {
        {{100, 50}, true},    {{300, 130}, true},   {{100, 130}, true},  {{300, 50}, true},
        {{200, 50}, true},    {{300, 90}, true},    {{200, 90}, true},
        {{99.99f, 90}, false}, {{300.01f, 90}, false}, {{200, 49.99f}, false}, {{200, 130.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";
}

TEST(Affine, CompositionAppliesTheRightOperandFirst) {
    Affine scale{2, 0, 0, 3, 0, 0};
    Affine move{1, 0, 0, 1, 10, 20};
    // move after scale: (1, 1) -> (2, 3) -> (12, 23)
    EXPECT_EQ((move * scale).apply({1, 1}), Vec2(12, 23));
    // scale after move: (1, 1) -> (11, 21) -> (22, 63)
    EXPECT_EQ((scale * move).apply({1, 1}), Vec2(22, 63));
}

TEST(Affine, InverseUndoesTheTransform) {
    const Affine t{0.6f, -0.8f, 1.6f, 1.2f, 30, -7};  // rotated, scaled unevenly, moved
    const Affine back = t.inverse();
    for (Vec2 p : {Vec2(0, 0), Vec2(5, -3), Vec2(1024, 576)}) {
        const Vec2 q = back.apply(t.apply(p));
        EXPECT_NEAR(q.x, p.x, 1e-3);
        EXPECT_NEAR(q.y, p.y, 1e-3);
    }
}

TEST(Affine, ASingularTransformHasNoInside) {
    const Affine flat{0, 0, 0, 0, 512, 288};  // a node scaled to nothing
    const Vec2 p = flat.inverse().apply({512, 288});
    EXPECT_FALSE(Rect(-1e9f, -1e9f, 2e9f, 2e9f).containsPoint(p));
}

TEST(Affine, RectangleBoundsCoverEveryCorner) {
    // A quarter turn clockwise in y-up space: (x, y) -> (y, -x).
    const Affine quarter{0, -1, 1, 0, 0, 0};
    const Rect box = quarter.applyToRect(Rect(0, 0, 40, 10));
    EXPECT_EQ(box, Rect(0, -40, 10, 40));
}

TEST(Vec2, DistanceIsEuclidean) { EXPECT_FLOAT_EQ(Vec2(1, 2).distance(Vec2(4, 6)), 5.0f); }
