/*
 * Turns JSON Lines text into parallel lists of raw lines and parsed events, which tests search by
 * position. load reads the whole file and hands it to parse, which starts from empty lists and
 * sorts each finished line into the accepted or the malformed ones. The searches look only at
 * accepted events, so an index from indexOf fits both events() and lines(), but it is not the
 * file's line number once a malformed line came before.
 */
#include "tests/e2e/trace_log.h"

#include <fstream>
#include <sstream>

namespace e2e {

bool TraceLog::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A failed open returns before parse, so what an earlier load read stays in place.
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    parse(text.str());
    return true;
}

void TraceLog::parse(const std::string& text) {
    events_.clear();
    lines_.clear();
    malformed_.clear();
    tornTail_ = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            tornTail_ = true;  // a line still being written
            break;
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        // The parsed object sorts its keys, so the order frame, t, ev can be checked only on the
        // raw line.
        const bool wellFormed = !event.is_discarded() && event.is_object() && line.rfind("{\"frame\":", 0) == 0 &&
                                event.contains("frame") && event["frame"].is_number_unsigned() &&
                                event.contains("t") && event["t"].is_number() && event.contains("ev") &&
                                event["ev"].is_string() && line.find(",\"t\":") < line.find(",\"ev\":");
        if (!wellFormed) {
            malformed_.push_back(line);
            continue;
        }
        lines_.push_back(line);
        events_.push_back(std::move(event));
    }
}

int TraceLog::indexOf(const nlohmann::json& pattern, int from) const {
    // A negative start counts as 0, so the -1 of a failed search can be passed on as from.
    for (int i = std::max(from, 0); i < static_cast<int>(events_.size()); ++i) {
        bool all = true;
        for (auto it = pattern.begin(); it != pattern.end() && all; ++it)
            all = events_[i].contains(it.key()) && events_[i][it.key()] == it.value();
        if (all) return i;
    }
    return -1;
}

int TraceLog::count(const nlohmann::json& pattern) const {
    int n = 0;
    for (int i = indexOf(pattern); i >= 0; i = indexOf(pattern, i + 1)) ++n;
    return n;
}

int TraceLog::countLogLines(const std::string& part) const {
    int n = 0;
    for (const auto& e : events_)
        if (e["ev"] == "log" && e.contains("text") && e["text"].is_string() &&
            e["text"].get<std::string>().find(part) != std::string::npos)
            ++n;
    return n;
}

std::string TraceLog::text() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    for (const auto& l : malformed_) all += "(malformed) " + l + "\n";
    return all;
}

}  // namespace e2e
