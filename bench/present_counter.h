#pragma once
// Counts the frames a window shows, from outside the program drawing it: the X server's DAMAGE
// extension reports every change to the window's pixels, and this follows those reports on a
// connection and a thread of its own. A frame is a burst of reports: the rectangles one present
// puts on the screen come back to back, frames at 60 a second come 16 ms apart, so reports less
// than 5 ms after the one before belong to the same frame (two frames that close would count as
// one: the count can only come out low).

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class PresentCounter {
public:
    PresentCounter() = default;
    ~PresentCounter();
    PresentCounter(const PresentCounter&) = delete;
    PresentCounter& operator=(const PresentCounter&) = delete;

    // Follows the window `window` (an X window id) on `display`; false with `error` when the
    // display, the extension or the window is not there.
    bool start(const std::string& display, unsigned long window, std::string& error);
    // The frames shown whose first report reached this process between `from` and `to` (ms on
    // nowMs's clock); their rate in frames a second from the first to the last of them (by the X
    // server's own clock), or a negative number when fewer than `fewest` were shown.
    struct Rate {
        int frames = 0;
        double perSecond = -1;
    };
    Rate between(double from, double to, int fewest = 10) const;

private:
    void follow();

    struct Frame {
        double receivedMs = 0;       // on nowMs's clock
        unsigned long serverMs = 0;  // the X server's time of its first report
        unsigned long lastMs = 0;    // of its last report
    };
    void* display_ = nullptr;  // Display*, used by the thread alone once it runs
    int damageEvent_ = 0;
    unsigned long damage_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Frame> frames_;
};

}  // namespace bench
