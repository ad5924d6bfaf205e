#pragma once
// The per-frame step of the usage-analytics client: an engine object whose only work is to pass
// each frame's elapsed time on to the client. Made once at the first launch and kept for the
// rest of the process.

#include "engine/ref.h"

class AnalyticsDriver : public engine::Ref {
public:
    // The process's driver, made on first use and never released.
    static AnalyticsDriver& shared();

    // Puts the per-frame step on the director's scheduler (every frame, not paused), unless it
    // is there already.
    void scheduleEveryFrame();
    // The per-frame step: the frame's elapsed time, in seconds, to the analytics client.
    void step(float dt);

    // The scheduler key of the per-frame step.
    static constexpr const char* kScheduleKey = "analytics_driver";

private:
    AnalyticsDriver() = default;
};
