#include "bench/present_counter.h"

#include "bench/sample_set.h"

#ifndef CRAYONBOX_BENCH_XDAMAGE

namespace bench {

PresentCounter::~PresentCounter() = default;

bool PresentCounter::start(const std::string&, unsigned long, std::string& error) {
    error = "built without the X DAMAGE headers (libxdamage-dev) that count the frames shown";
    return false;
}

void PresentCounter::follow() {}

PresentCounter::Rate PresentCounter::between(double, double, int) const { return {}; }

}  // namespace bench

#else

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace bench {

namespace {
constexpr unsigned long kSameFrameMs = 5;

// A window that is not there makes Xlib's default handler end the process: a figure fails instead.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

PresentCounter::~PresentCounter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) {
        auto* d = static_cast<Display*>(display_);
        if (damage_) XDamageDestroy(d, damage_);
        XCloseDisplay(d);
    }
}

bool PresentCounter::start(const std::string& display, unsigned long window, std::string& error) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        error = "cannot open the display " + display + " to count its frames";
        return false;
    }
    display_ = d;
    XSetErrorHandler(ignoreErrors);
    int errorBase = 0;
    if (!XDamageQueryExtension(d, &damageEvent_, &errorBase)) {
        error = "the X server has no DAMAGE extension to count frames with";
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, Window(window), &attributes)) {
        error = "the game's window is not on the display";
        return false;
    }
    // Every rectangle as it is drawn, with no region to clear in between.
    damage_ = XDamageCreate(d, Window(window), XDamageReportRawRectangles);
    XSync(d, False);
    thread_ = std::thread([this] { follow(); });
    return true;
}

void PresentCounter::follow() {
    auto* d = static_cast<Display*>(display_);
    pollfd ready{ConnectionNumber(d), POLLIN, 0};
    while (!stop_) {
        if (!XPending(d)) {
            poll(&ready, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != damageEvent_ + XDamageNotify) continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const unsigned long at = damage.timestamp;
        std::lock_guard<std::mutex> lock(mutex_);
        // The server's clock is in ms and wraps after 49 days; a report is never older than the last.
        if (!frames_.empty() && at - frames_.back().lastMs < kSameFrameMs) {
            frames_.back().lastMs = at;
            continue;
        }
        frames_.push_back({nowMs(), at, at});
    }
}

PresentCounter::Rate PresentCounter::between(double from, double to, int fewest) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Rate rate;
    const Frame* first = nullptr;
    const Frame* last = nullptr;
    for (const Frame& f : frames_) {
        if (f.receivedMs < from || f.receivedMs > to) continue;
        if (!first) first = &f;
        last = &f;
        ++rate.frames;
    }
    if (rate.frames >= fewest && last->serverMs > first->serverMs)
        rate.perSecond = double(rate.frames - 1) * 1000.0 / double(last->serverMs - first->serverMs);
    return rate;
}

}  // namespace bench

#endif
