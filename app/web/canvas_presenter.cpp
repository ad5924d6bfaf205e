#include "app/web/canvas_presenter.h"

#include <emscripten.h>

namespace {

// The canvas's 2D context is made once (opaque: the game's screen has no see-through pixel), and
// the pixels are lent to it as they lie in the module's memory, with no copy in between.
EM_JS(void, crayonbox_canvas_show, (int x, int y, int width, int height, const void* rgba), {
    var screen = Module.crayonboxScreen;
    if (!screen || screen.canvas !== Module.canvas) {
        screen = Module.crayonboxScreen = {canvas: Module.canvas, wiped: false};
        screen.context = Module.canvas.getContext('2d', {alpha: false});
        window.addEventListener('resize', function () { screen.wiped = true; });
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    screen.context.putImageData(new ImageData(pixels, width, height), x, y);
});

EM_JS(int, crayonbox_canvas_wiped, (void), {
    var screen = Module.crayonboxScreen;
    if (!screen || !screen.wiped) return 0;
    screen.wiped = false;
    return 1;
});

EM_JS(int, crayonbox_canvas_width, (void), { return Module.canvas.width; });
EM_JS(int, crayonbox_canvas_height, (void), { return Module.canvas.height; });

}  // namespace

namespace web {

void CanvasPresenter::pixelSize(int& width, int& height) {
    width = crayonbox_canvas_width();
    height = crayonbox_canvas_height();
}

void CanvasPresenter::show(const engine::PixelBox& box, const std::uint8_t* rgba) {
    crayonbox_canvas_show(box.x, box.y, box.width, box.height, rgba);
}

bool CanvasPresenter::takeWiped() { return crayonbox_canvas_wiped() != 0; }

}  // namespace web
