/*
 * Reads a run's settings from environment variables afresh at each call and keeps nothing in
 * between; the long-run switch only chooses the fallback, which a number's own variable replaces.
 */
#include "tests/reliability/run_settings.h"

#include <cstdlib>
#include <cstring>

#ifndef CRAYONBOX_RELIABILITY_ASSET_DIR
#error "CRAYONBOX_RELIABILITY_ASSET_DIR must name the built asset directory"
#endif

namespace reliability {

bool RunSettings::longRun() {
    const char* value = std::getenv("CRAYONBOX_RELIABILITY_LONG");
    return value && *value && std::strcmp(value, "0") != 0;
}

std::int64_t RunSettings::number(const char* variable, std::int64_t fallback) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return fallback;
    char* end = nullptr;
    // Base 0 also takes prefixed numbers, so "0x10" gives 16 and "010" gives 8; text left over, as
    // in "20s", gives the fallback.
    const long long n = std::strtoll(value, &end, 0);
    return end && *end == '\0' ? std::int64_t(n) : fallback;
}

std::int64_t RunSettings::pick(const char* variable, std::int64_t shortValue, std::int64_t longValue) {
    return number(variable, longRun() ? longValue : shortValue);
}

std::string RunSettings::assetDir() { return CRAYONBOX_RELIABILITY_ASSET_DIR; }

}  // namespace reliability
