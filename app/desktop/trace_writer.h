#pragma once
// Writes the engine's trace as JSON Lines: {"frame":N,"t":T,"ev":...,fields...}, one event a line,
// flushed at every line so that a reader (a test, a tool) sees each event as it happens.

#include <cstdio>
#include <functional>
#include <string>

#include "engine/trace.h"

namespace desktop {

class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Opens FILE for writing ("-" is standard output); false with `error` when it cannot. Once a
    // write fails (its reader has gone, the disk is full) tracing stops and the game plays on.
    bool open(const std::string& path, std::string& error);
    // Stamps events with this clock's seconds instead of the director's simulated time (a window run).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Makes this writer the engine's trace sink (until close or destruction).
    void install();
    // Removes the sink and closes the file.
    void close();

    // Writes one event as a line.
    void write(const engine::TraceEvent& event);
    // One event as a JSON object (no line end); `t` is written with at most 6 significant digits.
    static std::string format(const engine::TraceEvent& event, double t);

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool installed_ = false;
    bool failed_ = false;
    std::function<double()> clock_;
};

}  // namespace desktop
