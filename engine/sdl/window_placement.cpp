#include "engine/sdl/window_placement.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

void WindowPlacement::minimumSize(const ScreenRect& usable, const FrameBorders& borders, int& width, int& height) {
    // On a screen smaller than the minimum, the whole usable area is the most there is.
    const int roomW = std::max(1, usable.width - borders.left - borders.right);
    const int roomH = std::max(1, usable.height - borders.top - borders.bottom);
    width = std::min(kMinimumWidth, roomW);
    height = std::min(kMinimumHeight, roomH);
}

ScreenRect WindowPlacement::place(int width, int height, const ScreenRect& usable, const FrameBorders& borders) {
    const double roomW = std::max(1, usable.width - borders.left - borders.right);
    const double roomH = std::max(1, usable.height - borders.top - borders.bottom);
    int minW = 0, minH = 0;
    minimumSize(usable, borders, minW, minH);

    // Smaller to fit, or larger to reach the minimum, by one factor so that the shape stays.
    double w = std::max(1, width), h = std::max(1, height);
    double scale = std::min({1.0, roomW / w, roomH / h});
    if (w * scale < minW || h * scale < minH) scale = std::max(minW / w, minH / h);
    w *= scale;
    h *= scale;
    // A shape too flat or too tall for both: each side on its own between the minimum and the room.
    ScreenRect out;
    out.width = std::clamp(int(std::lround(w)), minW, int(roomW));
    out.height = std::clamp(int(std::lround(h)), minH, int(roomH));
    const int outerW = out.width + borders.left + borders.right;
    const int outerH = out.height + borders.top + borders.bottom;
    out.x = usable.x + std::max(0, (usable.width - outerW) / 2) + borders.left;
    out.y = usable.y + std::max(0, (usable.height - outerH) / 2) + borders.top;
    return out;
}

}  // namespace engine::sdl
