#pragma once
// The one thing a window manager does that the window runs need and an X display alone does not:
// asking a window to close, as a click on its close button does. Built only where Xlib is found.

#include <string>

namespace devkit {

class WindowCloser {
public:
    // Sends the window on `display` the close request (WM_DELETE_WINDOW); false when the display
    // cannot be opened.
    static bool requestClose(const std::string& display, unsigned long window);
};

}  // namespace devkit
