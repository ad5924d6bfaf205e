#pragma once
// Where a desktop window opens: the size asked for, made smaller (keeping its shape) until it fits
// the screen's usable area with its frame, never smaller than a child can still use, and centred
// there, so that no corner button ends up off the screen.

namespace engine::sdl {

// A rectangle in screen coordinates (window pixels), origin top-left.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What the window manager adds around a window (title bar, edges); zero without one.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

class WindowPlacement {
public:
    // The smallest window the game still works in (its buttons stay big enough to touch).
    static constexpr int kMinimumWidth = 320;
    static constexpr int kMinimumHeight = 180;

    // The inside of a window asked to be width x height (both positive) on a screen whose usable
    // area is `usable`: scaled down to fit, scaled up to the minimum, centred with its frame.
    // Where fitting and the minimum disagree (a very flat or very tall shape) the shape gives way;
    // the window never outgrows the usable area.
    static ScreenRect place(int width, int height, const ScreenRect& usable, const FrameBorders& borders = {});
    // The smallest size a user may shrink the window to on that screen.
    static void minimumSize(const ScreenRect& usable, const FrameBorders& borders, int& width, int& height);
};

}  // namespace engine::sdl
