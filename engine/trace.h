#pragma once
// The record of what the game asks of the world (scenes, sounds, preferences, files, log lines,
// analytics calls, the end), in the order it happens. The headless runner and --trace write it
// as JSON Lines; tests read it back. Each event carries the frame count and time of the clock its
// owner gives it (the director's, wired by the engine context).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One field value of an event.
using TraceValue = std::variant<bool, long long, double, std::string>;

struct TraceEvent {
    std::uint64_t frame = 0;
    double t = 0;
    std::string ev;  // "scene", "effect", "music", "pref", "file", "log", "analytics", "end"
    std::vector<std::pair<std::string, TraceValue>> fields;
    // The field's text or number as text; empty when absent.
    std::string get(const std::string& key) const;
};

// Where an event happens: the frames run and the seconds since launch.
struct TraceTime {
    std::uint64_t frame = 0;
    double t = 0;
};

class Trace {
public:
    // The engine context's trace.
    static Trace& instance();
    // The clock that stamps each event; without one every event is at frame 0, time 0.
    void setClock(std::function<TraceTime()> clock) { clock_ = std::move(clock); }
    // Where events go as they happen (the JSON Lines writer); none by default.
    void setSink(std::function<void(const TraceEvent&)> sink) { sink_ = std::move(sink); }
    // Keeps every event in memory as well (tests).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<TraceEvent>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    // Records an event stamped with the clock.
    void emit(const std::string& ev, std::vector<std::pair<std::string, TraceValue>> fields = {});

private:
    friend class EngineContext;  // makes the one trace and lets it go
    Trace() = default;
    std::function<TraceTime()> clock_;
    std::function<void(const TraceEvent&)> sink_;
    bool recording_ = false;
    std::vector<TraceEvent> recorded_;
};

}  // namespace engine
