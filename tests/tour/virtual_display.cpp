#include "tests/tour/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace tour {

bool VirtualDisplay::available() { return e2e::programInPath("Xvfb"); }

bool VirtualDisplay::start(std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot make a pipe for Xvfb";
        return false;
    }
    // -displayfd: Xvfb takes the first free display number and writes it once clients can connect,
    // so tests running side by side never share a display.
    e2e::ChildProcess::Setup setup;
    setup.args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"};
    setup.keepFds = {{fds[1], 3}};
    const bool started = server_.start(setup, error);
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            if (!server_.running()) break;
            continue;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not come up";
        server_.stop();
        return false;
    }
    name_ = ":" + number;
    return true;
}

}  // namespace tour
