#pragma once
// A virtual X display for the window runs: Xvfb on a display number it picks itself, waited for
// until it takes clients, and stopped at the end.

#include <string>

#include "devkit/child_process.h"

namespace devkit {

class XvfbServer {
public:
    XvfbServer() = default;
    // Stops the server.
    ~XvfbServer() { server_.stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb with one screen (1280x800 unless asked otherwise) and waits until it takes
    // connections; false with `error` when it is not installed or does not come up.
    bool start(std::string& error, int width = 1280, int height = 800);
    // The display name for DISPLAY, ":N" (empty before a start).
    const std::string& display() const { return display_; }

private:
    ChildProcess server_;
    std::string display_;
};

}  // namespace devkit
