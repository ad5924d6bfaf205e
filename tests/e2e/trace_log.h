#pragma once
// A trace file written by the game binary (JSON Lines), read back for checks.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

class TraceLog {
public:
    // Reads every complete line; false when the file cannot be read. A line that is not a JSON
    // object with an integer "frame", a number "t" and a string "ev", in that order, is noted in
    // malformed(). A last line without its line end is left out: it was still being written, or
    // the run was killed while writing it (tornTail()).
    bool load(const std::string& path);
    // Reads JSON Lines from text (the binary's standard output with --trace -).
    void parse(const std::string& text);

    const std::vector<nlohmann::json>& events() const { return events_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& malformed() const { return malformed_; }
    bool tornTail() const { return tornTail_; }

    // The first event at or after `from` holding every field of `pattern` with equal values; -1 if none.
    int indexOf(const nlohmann::json& pattern, int from = 0) const;
    int count(const nlohmann::json& pattern) const;
    // Log events whose text contains `part`.
    int countLogLines(const std::string& part) const;
    // Every line, for failure messages.
    std::string text() const;

private:
    std::vector<nlohmann::json> events_;
    std::vector<std::string> lines_;
    std::vector<std::string> malformed_;
    bool tornTail_ = false;
};

}  // namespace e2e
