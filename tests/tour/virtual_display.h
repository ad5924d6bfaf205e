#pragma once
// A virtual X display of 1280x720 for the window tour: Xvfb on a display number it picks
// itself, stopped with this object.

#include <string>

#include "tests/e2e/child_process.h"

namespace tour {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { server_.stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // True when Xvfb is installed (the window tour is skipped without it).
    static bool available();
    // Starts Xvfb and waits until it takes clients; false with `error` when it does not come up.
    bool start(std::string& error);
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    e2e::ChildProcess server_;
    std::string name_;
};

}  // namespace tour
