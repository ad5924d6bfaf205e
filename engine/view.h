#pragma once
// The surface the game is shown on: its physical size, and how the design space is stretched onto it.

#include <string>

#include "engine/engine_settings.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class View : public Ref {
public:
    // A view named `name` over a screen of the given physical size.
    static View* create(const std::string& name, int screenWidth, int screenHeight);
    const std::string& getName() const { return name_; }
    void setDesignResolution(float width, float height, ScalePolicy policy);
    Size getDesignSize() const { return design_; }
    ScalePolicy getPolicy() const { return policy_; }
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    // Screen pixel (origin top-left, y down) to design point (origin bottom-left, y up).
    Vec2 screenToDesign(float px, float py) const;

private:
    View(std::string name, int w, int h) : name_(std::move(name)), screenW_(w), screenH_(h) {}
    std::string name_;
    Size design_ = kDefaultDesignSize;
    ScalePolicy policy_ = ScalePolicy::Stretch;
    int screenW_, screenH_;
};

// The design size of `view`; the default one while there is no view yet.
inline Size designSizeOf(const View* view) { return view ? view->getDesignSize() : kDefaultDesignSize; }

}  // namespace engine
