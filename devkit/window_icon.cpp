/*
 * Opens its own connection to the display, copies the first icon out of the window property into a
 * WindowIcon, and releases the Xlib buffer and connection before returning.
 */
#include "devkit/window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace devkit {

std::optional<WindowIcon> WindowIcon::read(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<WindowIcon> icon;
    // Xlib hands 32-bit items over as longs: width, height, then the pixels; more icons may follow.
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1L << 24, False, XA_CARDINAL,
                           &type, &format, &items, &remaining, &data) == Success &&
        data && format == 32 && items >= 2) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        WindowIcon found;
        found.width = static_cast<int>(values[0]);
        found.height = static_cast<int>(values[1]);
        // A 16x16 icon needs 256 pixels, so at least 258 items with the two size values; a shorter
        // property yields no icon. The items >= 2 test above keeps items - 2 from wrapping.
        const unsigned long pixels = static_cast<unsigned long>(found.width) * found.height;
        if (found.width > 0 && found.height > 0 && items - 2 >= pixels) {
            found.argb.reserve(pixels);
            // Where long is 64 bits wide, the cast keeps the low 32 bits that hold the pixel.
            for (unsigned long i = 0; i < pixels; ++i) found.argb.push_back(static_cast<std::uint32_t>(values[2 + i]));
            icon = std::move(found);
        }
    }
    // Xlib may return a buffer even when the format or size is rejected, so it is freed outside
    // the checks.
    if (data) XFree(data);
    XCloseDisplay(x);
    return icon;
}

}  // namespace devkit
