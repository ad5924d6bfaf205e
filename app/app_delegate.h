#pragma once
// The game's application object: sets up the display and runs the title scene at launch, and
// stops or restarts the frame loop, the analytics session and the music when the app leaves
// the screen and comes back. One per process.

#include "engine/application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // The display (1024x576 stretched, 2D, no stats, 60 frames a second), the title scene,
    // the analytics session, then the title scene runs. Always true.
    bool launchFinished() override;
    // Frame loop stopped, analytics told, music paused (whatever "isp" holds).
    void enteredBackground() override;
    // Frame loop restarted, analytics told, music resumed only when "isp" is 1 (on).
    void willEnterForeground() override;
    // Red, green, blue and alpha 8 bits each, depth 24, stencil 8.
    void declareContextAttributes() override;
};
