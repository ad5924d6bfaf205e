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

std::string RunSettings::screenSize(const char* variable, std::string& error) {
    error.clear();
    const char* value = std::getenv(variable);
    if (!value || !*value) return {};
    const std::string size = parseScreenSize(value, error);
    if (!error.empty()) error = std::string(variable) + ": " + error;
    return size;
}

std::string RunSettings::parseScreenSize(const std::string& value, std::string& error) {
    constexpr long kLargest = 16384;
    error.clear();
    const std::size_t x = value.find('x');
    auto side = [&](const std::string& digits) -> long {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
        return std::strtol(digits.c_str(), nullptr, 10);
    };
    const long width = x == std::string::npos ? 0 : side(value.substr(0, x));
    const long height = x == std::string::npos ? 0 : side(value.substr(x + 1));
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        error = "'" + value + "' is not a screen size WIDTHxHEIGHT, each from 1 to " + std::to_string(kLargest);
        return {};
    }
    return value;
}

std::string RunSettings::assetDir() { return CRAYONBOX_RELIABILITY_ASSET_DIR; }

}  // namespace reliability
