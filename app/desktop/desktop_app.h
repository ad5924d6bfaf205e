#pragma once
// The desktop binary from its command line to its exit status.

namespace desktop {

class DesktopApp {
public:
    // Parses the options and runs the game in a window or headless. Returns the exit status:
    // 0 when it ran to its end, 2 for a bad command line or script, 1 for any other failure
    // (with a message on standard error).
    static int run(int argc, const char* const* argv);
};

}  // namespace desktop
