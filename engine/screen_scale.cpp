#include "engine/screen_scale.h"

#include "engine/director.h"
#include "engine/view.h"

namespace engine {

ScreenScale ScreenScale::of(int pixelW, int pixelH, float designW, float designH) {
    if (pixelW <= 0 || pixelH <= 0 || !(designW > 0) || !(designH > 0)) return {};
    return {float(pixelW) / designW, float(pixelH) / designH};
}

ScreenScale ScreenScale::current() {
    const View* view = Director::instance().getView();
    if (!view) return {};
    const Size design = view->getDesignSize();
    return of(view->screenWidth(), view->screenHeight(), design.width, design.height);
}

}  // namespace engine
