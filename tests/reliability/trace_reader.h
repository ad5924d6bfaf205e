#pragma once
// The trace a run of the binary wrote, read by the end-to-end tests' reader and seen as the
// entries these tests look at. A run killed mid-write may leave its last line torn; that one
// line is skipped.

#include <cstdint>
#include <string>
#include <vector>

namespace reliability {

struct TraceEntry {
    std::uint64_t frame = 0;
    std::string ev;    // "scene", "file", "log", ...
    std::string name;  // scene: the scene; file: the file
    std::string op;    // file: "write" or "remove"
    bool ok = false;   // file: whether it worked
};

class TraceReader {
public:
    // Reads the file; false with `error` when it cannot be read or a whole line is not a trace
    // event.
    bool read(const std::string& path, std::string& error);

    const std::vector<TraceEntry>& entries() const { return entries_; }
    // The names of the scenes in the order they started running.
    std::vector<std::string> scenes() const;
    // The files whose write finished with `ok` (in order, repeats kept).
    std::vector<std::string> writes(bool ok) const;
    // Whether the game ended itself ({"ev":"end"}).
    bool ended() const;
    // The frame of the last whole line (0 when there is none).
    std::uint64_t lastFrame() const;
    // Whether the last line was torn (the run was killed while writing it).
    bool tornTail() const { return tornTail_; }

private:
    std::vector<TraceEntry> entries_;
    bool tornTail_ = false;
};

}  // namespace reliability
