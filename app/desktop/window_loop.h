#pragma once
// The frame loop of a window run: window input to the game, real elapsed time, 60 frames a second.

#include <functional>

#include "app/desktop/game_session.h"

namespace desktop {

class WindowLoop {
public:
    // A kiosk (a school's machine, a child alone at it): the window's close, Ctrl+Q and the
    // title's double back press do not end the game; only Ctrl+Alt+Q does.
    struct Kiosk {
        bool on = false;
        // Sets again, in the services of a game started afresh, what the run set in them.
        std::function<void()> configure;
    };

    explicit WindowLoop(GameSession& session);
    WindowLoop(GameSession& session, Kiosk kiosk);

    // Runs until the window is closed, Ctrl+Q is pressed or the game ends itself; returns the
    // exit status (0; 1 when a kiosk's game could not start again).
    int run();

    // One frame, for a shell whose frames are driven from outside (a browser's animation frames):
    // the window's input, then the game's frame for the real time since the last one. False once
    // the window was closed, Ctrl+Q was pressed or the game ended itself.
    bool frame();

private:
    // Hands one window event to the game; false when the window was closed or Ctrl+Q pressed.
    bool deliver(const engine::sdl::ShellInput& input);

    GameSession& session_;
    Kiosk kiosk_;
    bool failed_ = false;  // a kiosk's game ended itself and could not start again
    bool touching_ = false;
    double last_ = 0;  // when the last frame began
};

}  // namespace desktop
