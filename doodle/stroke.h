#pragma once
// Where the stamps of one finger movement go: a row of dots from the previous point to the
// current one, spaced by the brush scale, drawn only while both points lie on the paper.

#include <vector>

#include "engine/geometry.h"

namespace doodle {

// The part of the screen that takes strokes, edges included; every control lies outside it.
inline constexpr float kAreaMinX = 30, kAreaMaxX = 870, kAreaMinY = 140, kAreaMaxY = 550;

// The point lies in the drawing area, edges included.
bool insideDrawingArea(engine::Vec2 point);
// A movement is drawn only when both of its ends lie in the drawing area; it is never clipped.
bool segmentDrawable(engine::Vec2 from, engine::Vec2 to);

// Points between two stamps for a brush scale s (0 to 1): 6 s + 0.1.
double stampSpacing(float brushScale);
// The number of steps n from `from` to `to`: the whole spacings in the distance, plus one,
// so at least 1. The movement gets n + 1 stamps.
int segmentSteps(engine::Vec2 from, engine::Vec2 to, float brushScale);
// Stamp i (0 to steps) of a movement cut into `steps` steps: the first lies on `from`, the last on `to`.
engine::Vec2 stampPoint(engine::Vec2 from, engine::Vec2 to, int steps, int i);
// How much a stamp is scaled at a brush scale s: s + 0.1, so the thinnest brush still marks.
float stampScale(float brushScale);

// Every stamp position of one movement, in drawing order (n + 1 of them).
std::vector<engine::Vec2> segmentStamps(engine::Vec2 from, engine::Vec2 to, float brushScale);

}  // namespace doodle
