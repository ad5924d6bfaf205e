#pragma once
// How big a reliability run is. CI runs the short version; scripts/reliability sets
// CRAYONBOX_RELIABILITY_LONG=1 for the long one. A single number can be overridden by its own
// variable, so that a failure found with one seed replays with exactly that seed.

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
    // The built assets (the random play generator reads the buttons' sizes there).
    static std::string assetDir();
};

}  // namespace reliability
