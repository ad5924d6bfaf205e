#pragma once
// The frame loop of a window run: window input to the game, real elapsed time, 60 frames a second.

#include "app/desktop/game_session.h"

namespace desktop {

class WindowLoop {
public:
    explicit WindowLoop(GameSession& session);

    // Runs until the window is closed or the game ends itself; returns the exit status (0).
    int run();

    // One frame, for a shell whose frames are driven from outside (a browser's animation frames):
    // the window's input, then the game's frame for the real time since the last one. False once
    // the window was closed or the game ended itself.
    bool frame();

private:
    // Hands one window event to the game; false when the window was closed.
    bool deliver(const engine::sdl::ShellInput& input);

    GameSession& session_;
    bool touching_ = false;
    double last_ = 0;  // when the last frame began
};

}  // namespace desktop
