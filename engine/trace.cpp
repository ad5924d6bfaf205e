#include "engine/trace.h"

#include <charconv>

#include "engine/director.h"

namespace engine {

std::string TraceEvent::get(const std::string& key) const {
    for (const auto& [name, value] : fields) {
        if (name != key) continue;
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
        if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
        if (const auto* i = std::get_if<long long>(&value)) return std::to_string(*i);
        if (const auto* d = std::get_if<double>(&value)) {
            char buffer[64];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
            return ec == std::errc() ? std::string(buffer, end) : std::string();
        }
    }
    return {};
}

Trace& Trace::instance() {
    static auto* trace = new Trace();
    return *trace;
}

void Trace::emit(const std::string& ev, std::vector<std::pair<std::string, TraceValue>> fields) {
    if (!sink_ && !recording_) return;
    const Director& director = Director::instance();
    TraceEvent event{director.frameCount(), director.time(), ev, std::move(fields)};
    if (sink_) sink_(event);
    if (recording_) recorded_.push_back(std::move(event));
}

}  // namespace engine
