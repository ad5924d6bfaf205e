#include "engine/trace.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// The shortest text that reads back as the same number.
std::string shortestText(double value) {
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
#else
    // A standard library without floating-point to_chars (the web build's): the fewest digits
    // that read back unchanged.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
#endif
}

}  // namespace

std::string TraceEvent::get(const std::string& key) const {
    for (const auto& [name, value] : fields) {
        if (name != key) continue;
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
        if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
        if (const auto* i = std::get_if<long long>(&value)) return std::to_string(*i);
        if (const auto* d = std::get_if<double>(&value)) return shortestText(*d);
    }
    return {};
}

void Trace::emit(const std::string& ev, std::vector<std::pair<std::string, TraceValue>> fields) {
    if (!sink_ && !recording_) return;
    const TraceTime now = clock_ ? clock_() : TraceTime{};
    TraceEvent event{now.frame, now.t, ev, std::move(fields)};
    if (sink_) sink_(event);
    if (recording_) recorded_.push_back(std::move(event));
}

}  // namespace engine
