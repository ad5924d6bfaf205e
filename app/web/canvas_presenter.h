#pragma once
// The page's canvas as the game's screen at the device's own pixels: the canvas's backing store
// is its CSS size times the pixel density (SDL sizes it so), and the game draws at that size and
// puts only the boxes that changed onto it, each straight from the module's memory.

#include "engine/sdl/screen_presenter.h"

namespace web {

class CanvasPresenter : public engine::sdl::ScreenPresenter {
public:
    // The canvas's backing store, in device pixels.
    void pixelSize(int& width, int& height) override;
    void show(const engine::PixelBox& box, const std::uint8_t* rgba) override;
    // Every resize of the browser's window sets the canvas's size again, which wipes it even
    // when the size stays.
    bool takeWiped() override;
};

}  // namespace web
