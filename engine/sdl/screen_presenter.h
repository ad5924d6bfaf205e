#pragma once
// Where a screen that the game draws off the window is shown: a web page's canvas, whose pixels
// are the device's own (CSS size times the pixel density) while SDL's window surface would have
// the CSS size and sit in its top-left part. The graphics device hands over only the boxes that
// changed, as packed rows in the byte order a canvas takes (R, G, B, A, with A at 255).

#include <cstdint>

#include "engine/pixel_box.h"

namespace engine::sdl {

class ScreenPresenter {
public:
    virtual ~ScreenPresenter() = default;
    // The size the screen has to have now, in device pixels.
    virtual void pixelSize(int& width, int& height) = 0;
    // Puts box.width x box.height pixels at the box's place.
    virtual void show(const PixelBox& box, const std::uint8_t* rgba) = 0;
    // True once after what was shown was wiped (a canvas whose size is set again, even to the
    // same size, loses its pixels): the next frame must be drawn whole.
    virtual bool takeWiped() { return false; }
};

}  // namespace engine::sdl
