#pragma once
// The frame loop of a window run: window input to the game, real elapsed time, 60 frames a second.

#include "app/desktop/game_session.h"

namespace desktop {

class WindowLoop {
public:
    explicit WindowLoop(GameSession& session) : session_(session) {}

    // Runs until the window is closed or the game ends itself; returns the exit status (0).
    int run();

private:
    // Hands one window event to the game; false when the window was closed.
    bool deliver(const engine::sdl::ShellInput& input);

    GameSession& session_;
    bool touching_ = false;
};

}  // namespace desktop
