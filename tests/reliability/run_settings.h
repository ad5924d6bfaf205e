#pragma once
// How big a reliability run is, and on what. CI runs the short version; scripts/reliability sets
// CRAYONBOX_RELIABILITY_LONG=1 for the long one. A single setting can be overridden by its own
// variable, so that a failure found with one seed (or on one screen) replays with exactly that.

#include <cstdint>
#include <string>

namespace reliability {

class RunSettings {
public:
    // CRAYONBOX_RELIABILITY_LONG is set to something other than "0".
    static bool longRun();
    // The variable's value as a number, or `fallback` when it is not set (or not a number).
    static std::int64_t number(const char* variable, std::int64_t fallback);
    // `shortValue` or `longValue` by longRun(), unless `variable` says otherwise.
    static std::int64_t pick(const char* variable, std::int64_t shortValue, std::int64_t longValue);
    // The screen size the variable names, as the game's --size takes it ("1920x1080"); empty
    // when it is not set. One that is set but is not WIDTHxHEIGHT (each 1 to 16384) is empty too,
    // with `error` saying why, so that a run never goes ahead on another screen than asked for.
    static std::string screenSize(const char* variable, std::string& error);
    // The same for a value already read.
    static std::string parseScreenSize(const std::string& value, std::string& error);
    // The built assets (the random play generator reads the buttons' sizes there).
    static std::string assetDir();
};

}  // namespace reliability
