#pragma once
// The icon a window shows, read as a window manager or a task bar reads it (_NET_WM_ICON), for the
// check that the game's window carries the game's icon. Built only where Xlib is found.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devkit {

struct WindowIcon {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // width x height pixels, row by row from the top, 0xAARRGGBB

    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }

    // The first icon the window on `display` offers; nothing when the display cannot be opened or
    // the window has no icon.
    static std::optional<WindowIcon> read(const std::string& display, unsigned long window);
};

}  // namespace devkit
