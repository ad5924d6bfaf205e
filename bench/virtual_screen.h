#pragma once
// Xvfb for the window figures: a 1280x720 virtual display on a number it picks itself.

#include <string>

#include "bench/spawned_process.h"

namespace bench {

class VirtualScreen {
public:
    // Starts Xvfb; false with `error` when it is not installed or does not come up.
    bool start(std::string& error);
    // ":N" for DISPLAY.
    const std::string& display() const { return display_; }

private:
    SpawnedProcess server_;
    std::string display_;
};

}  // namespace bench
