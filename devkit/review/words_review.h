#pragma once
// The review sheet of every screen that shows words: the game walked through by script in
// Chinese and in English, each screen once it has settled, the two languages side by side, so
// that a reviewer sees at a glance whether a thing is named the same way everywhere and whether
// every word fits its place.

#include <string>

#include "devkit/review/scripted_game.h"

namespace devkit {

class WordsReview {
public:
    // Screenshots at the design size, shown at this share of it on the sheet.
    static constexpr double kCellScale = 0.75;

    // Plays the walk in both languages with the game that `game` names (its language and size
    // are the review's own) and writes the sheet to `path`; false with `error`.
    static bool make(const ScriptedGame::Setup& game, const std::string& path, std::string& error);
};

}  // namespace devkit
