/*
 * Turns the JSON events of a trace into flat entries and answers questions about them by scanning
 * those entries in file order. read() comes first and replaces what an earlier read left. Until it
 * succeeds, the queries see an empty trace.
 */
#include "tests/reliability/trace_reader.h"

#include <nlohmann/json.hpp>

#include "tests/e2e/trace_log.h"

namespace reliability {

bool TraceReader::read(const std::string& path, std::string& error) {
    entries_.clear();
    tornTail_ = false;
    e2e::TraceLog log;
    if (!log.load(path)) {
        error = "cannot read the trace " + path;
        return false;
    }
    // Only the line without its line end can be torn by a kill; any other bad line is a fault.
    if (!log.malformed().empty()) {
        // Quotes the first bad line only, cut to 200 characters to keep the failure message short.
        error = path + ": not a trace event: " + log.malformed().front().substr(0, 200);
        return false;
    }
    tornTail_ = log.tornTail();
    for (const nlohmann::json& event : log.events()) {
        TraceEntry entry;
        // frame and ev are taken without a check, so each event must have them; name, op and ok
        // may be absent.
        entry.frame = event["frame"].get<std::uint64_t>();
        entry.ev = event["ev"].get<std::string>();
        auto text = [&](const char* key) {
            return event.contains(key) && event[key].is_string() ? event[key].get<std::string>() : std::string();
        };
        entry.name = text("name");
        entry.op = text("op");
        // A missing or non-boolean ok becomes false, so writes(false) would list such a write as
        // failed.
        entry.ok = event.contains("ok") && event["ok"].is_boolean() && event["ok"].get<bool>();
        entries_.push_back(std::move(entry));
    }
    return true;
}

std::vector<std::string> TraceReader::scenes() const {
    std::vector<std::string> names;
    for (const TraceEntry& e : entries_)
        if (e.ev == "scene") names.push_back(e.name);
    return names;
}

std::vector<std::string> TraceReader::writes(bool ok) const {
    std::vector<std::string> names;
    for (const TraceEntry& e : entries_)
        if (e.ev == "file" && e.op == "write" && e.ok == ok) names.push_back(e.name);
    return names;
}

bool TraceReader::ended() const {
    for (const TraceEntry& e : entries_)
        if (e.ev == "end") return true;
    return false;
}

// Takes the last entry in file order, not the largest frame number.
std::uint64_t TraceReader::lastFrame() const { return entries_.empty() ? 0 : entries_.back().frame; }

}  // namespace reliability
