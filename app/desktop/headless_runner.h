#pragma once
// Plays a replay script on a launched game, on a simulated clock of exactly 1/60 s a frame.

#include <string>

#include "app/desktop/game_session.h"
#include "app/desktop/replay_script.h"

namespace desktop {

class HeadlessRunner {
public:
    explicit HeadlessRunner(GameSession& session) : session_(session) {}

    // Draws the first frame, runs every command in order, then one more frame. Stops early, with
    // success, when the game ends itself. Returns the exit status: 0, or 1 with `error` set
    // (a screenshot that could not be written, named by its script and line).
    int run(const ReplayScript& script, std::string& error);

private:
    // One frame; false once the game has ended.
    bool frame();

    GameSession& session_;
};

}  // namespace desktop
