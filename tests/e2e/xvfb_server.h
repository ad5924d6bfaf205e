#pragma once
// A virtual X display for the window tests: Xvfb on a free display number, stopped at the end,
// and the one thing a window manager does that the tests need (asking a window to close).

#include <string>

#include "tests/e2e/child_process.h"

namespace e2e {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { server_.stop(); }

    // Starts Xvfb and waits until it takes connections; false with `error` when it does not start.
    bool start(std::string& error);
    // The display name for DISPLAY, ":N".
    const std::string& display() const { return display_; }

    // Sends the window the close request a window manager sends when its close button is clicked
    // (WM_DELETE_WINDOW); false when the display cannot be opened.
    bool requestClose(unsigned long window) const;

private:
    ChildProcess server_;
    std::string display_;
};

}  // namespace e2e
