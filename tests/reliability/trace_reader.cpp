#include "tests/reliability/trace_reader.h"

#include <nlohmann/json.hpp>

#include "tests/reliability/file_helpers.h"

namespace reliability {

bool TraceReader::read(const std::string& path, std::string& error) {
    entries_.clear();
    tornTail_ = false;
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read the trace " + path;
        return false;
    }
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object() || !event.contains("ev") || !event.contains("frame")) {
            // Only a line without its line end can be torn by a kill; any other bad line is a fault.
            if (last) {
                tornTail_ = true;
                break;
            }
            error = path + ":" + std::to_string(lineNumber) + ": not a trace event: " + line.substr(0, 200);
            return false;
        }
        TraceEntry entry;
        entry.frame = event["frame"].get<std::uint64_t>();
        entry.ev = event["ev"].get<std::string>();
        if (event.contains("name") && event["name"].is_string()) entry.name = event["name"].get<std::string>();
        if (event.contains("op") && event["op"].is_string()) entry.op = event["op"].get<std::string>();
        if (event.contains("ok") && event["ok"].is_boolean()) entry.ok = event["ok"].get<bool>();
        if (event.contains("text") && event["text"].is_string()) entry.text = event["text"].get<std::string>();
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

std::uint64_t TraceReader::lastFrame() const { return entries_.empty() ? 0 : entries_.back().frame; }

}  // namespace reliability
