#pragma once
// The review sheet of the colouring pictures: every picture of the three pages enlarged on its
// board as a child sees it on a large screen (1920x1080, so the game draws it from its art at
// twice the design size), empty, and beside it with every part filled in bright colours, one
// touch a part, as a child would fill it.

#include <string>

#include "devkit/review/scripted_game.h"

namespace devkit {

class ColouringReview {
public:
    // The screen the pictures are seen on, and the share of it each board takes on the sheet.
    static constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
    static constexpr double kCellScale = 1.0;

    struct Options {
        std::string picturesTable;  // the art's table, for the pictures' names; may be empty
        std::string onlyPage;       // one page's class ("Cdongwu") instead of all three
    };

    // Plays every page with the game `game` names (at the review's own size) and writes the
    // sheet to `path`; false with `error`, also when a filled picture looks the same as its empty
    // one (the touches missed). Says on standard output what each picture shows.
    static bool make(const ScriptedGame::Setup& game, const Options& options, const std::string& path,
                     std::string& error);
};

}  // namespace devkit
