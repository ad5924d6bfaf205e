/*
 * Launches the server with a pipe on its descriptor 3, reads the display number from that pipe and
 * turns it into a display name. The display name is set only on success.
 */
#include "devkit/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace devkit {

bool XvfbServer::start(std::string& error, int width, int height) {
    if (!programInPath("Xvfb")) {
        error = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    // Close-on-exec keeps the pipe's original descriptors from leaking into programs started by
    // this process.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe to hear from Xvfb";
        return false;
    }
    // -displayfd: Xvfb picks a free display number and writes it once it is ready for clients.
    ChildProcess::Setup setup;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    setup.args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    setup.keepFds = {{fds[1], 3}};
    const bool started = server_.start(setup, error);
    // The parent must drop its write end, or read would never see end of file if Xvfb exits.
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        // Waiting in 100 ms slices lets the loop notice a dead server or the 30 second deadline.
        if (poll(&ready, 1, 100) <= 0) {
            if (!server_.running()) break;
            continue;
        }
        char c = 0;
        // The line end completes the number: "99" and a newline become ":99".
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not report a display";
        server_.stop();
        return false;
    }
    display_ = ":" + number;
    return true;
}

}  // namespace devkit
