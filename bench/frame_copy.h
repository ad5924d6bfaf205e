#pragma once
// The physical limit a frame is held against: one memory copy of a whole ARGB frame (4 bytes a
// pixel) from one buffer to another, neither of them in the cache. No frame that redraws the
// whole screen can cost less; a frame that draws only what changed can.
//
// And one core for the figures taken beside it: the whole process (every thread it has, and every
// thread it starts meanwhile) held on the core it runs on, so that a frame's time is one core's
// work however many threads the engine would spread it over.

#include <sched.h>

#include <vector>

namespace bench {

// The median time (ms) of `samples` copies of width * height * 4 bytes, each after the caches
// have been filled with other data.
double frameCopyMs(int width, int height, int samples);

class OneCore {
public:
    OneCore();
    // Every thread back to the cores it could run on before.
    ~OneCore();
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    // The core held to; -1 when the process could not be held to one.
    int core() const { return core_; }

private:
    int core_ = -1;
    cpu_set_t before_{};
};

}  // namespace bench
