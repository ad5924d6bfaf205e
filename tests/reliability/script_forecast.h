#pragma once
// What a replay script will show, worked out by the game model: the scenes in order and the
// pictures in the store at the end. Checks use it to know what a run must show when nothing
// goes wrong, without writing the list of scenes out by hand.

#include <string>
#include <vector>

#include "tests/reliability/screen_layout.h"

namespace reliability {

struct Forecast {
    std::vector<std::string> scenes;  // the title first
    int pictures = 0;                 // in the store at the end, if every save works
    bool ends = false;                // the game ends itself
};

class ScriptForecast {
public:
    // The forecast of the script's text for a store holding `pictures` at the start, on a data
    // directory that takes writes or not; false with `error` when the script does not parse.
    static bool of(const std::string& script, int pictures, bool writable, const ScreenLayout& layout,
                   Forecast& out, std::string& error);
};

}  // namespace reliability
