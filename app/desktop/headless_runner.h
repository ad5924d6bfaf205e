#pragma once
// Plays a replay script on a launched game, on a simulated clock of exactly 1/60 s a frame.

#include <fstream>
#include <string>

#include "app/desktop/game_session.h"
#include "app/desktop/replay_script.h"

namespace desktop {

class HeadlessRunner {
public:
    explicit HeadlessRunner(GameSession& session) : session_(session) {}

    // After every frame, a line "FRAME HASH HOW" goes to `file`: the frames run so far, the
    // screen's hash in hexadecimal (two runs that show the same pixels write the same hashes),
    // and how the frame was drawn: "whole", "part" (only where it changed) or "kept" (not at all).
    // False, with `error` set, when the file cannot be made.
    bool writeFrameHashes(const std::string& file, std::string& error);

    // Draws the first frame, runs every command in order, then one more frame. Stops early, with
    // success, when the game ends itself. Returns the exit status: 0, or 1 with `error` set
    // (a screenshot that could not be written, named by its script and line, or a frame hash).
    int run(const ReplayScript& script, std::string& error);

private:
    int play(const ReplayScript& script, std::string& error);
    // One frame; false once the game has ended or a frame's hash could not be written.
    bool frame();

    GameSession& session_;
    std::ofstream hashes_;
    bool hashing_ = false;
    std::string hashError_;
};

}  // namespace desktop
