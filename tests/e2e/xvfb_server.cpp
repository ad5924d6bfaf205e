/*
 * Runs Xvfb as a child process and learns its display number through a pipe, then talks to that
 * display as an ordinary X client. start() has to succeed first, because it fills display_, which
 * requestClose() uses to open a short-lived connection of its own. When no number arrives after
 * the launch, the child is stopped again.
 */
#include "tests/e2e/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>

namespace e2e {

bool XvfbServer::start(std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe";
        return false;
    }
    // -displayfd: Xvfb picks a free display number and writes it once it is ready for clients.
    ChildProcess::Setup setup;
    setup.args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"};
    setup.keepFds = {{fds[1], 3}};
    const bool started = server_.start(setup, error);
    // The child has its own write end by now; with this one closed, the read below sees the end of
    // the pipe if the server exits without writing.
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // Waiting in 100 ms slices lets a server that died early end the loop long before the 30 s
        // are up.
        if (poll(&p, 1, 100) <= 0) {
            if (!server_.running()) break;
            continue;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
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

bool XvfbServer::requestClose(unsigned long window) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

}  // namespace e2e
