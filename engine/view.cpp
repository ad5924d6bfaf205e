#include "engine/view.h"

namespace engine {

View* View::create(const std::string& name, int screenWidth, int screenHeight) {
    auto* view = new View(name, screenWidth, screenHeight);
    view->autorelease();
    return view;
}

void View::setDesignResolution(float width, float height, ScalePolicy policy) {
    design_ = Size(width, height);
    policy_ = policy;
}

void View::setScreenSize(int width, int height) {
    screenW_ = width;
    screenH_ = height;
}

Vec2 View::screenToDesign(float px, float py) const {
    // Stretch: each axis has its own factor, so a point of the design space may be wider than tall.
    const double sx = screenW_ > 0 ? double(design_.width) / screenW_ : 1.0;
    const double sy = screenH_ > 0 ? double(design_.height) / screenH_ : 1.0;
    return {float(px * sx), float(design_.height - py * sy)};
}

}  // namespace engine
