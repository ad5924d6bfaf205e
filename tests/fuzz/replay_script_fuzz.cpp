// The replay-script parser: any text either parses into commands the runner can carry out (finite
// points, counts from 0, a file for each screenshot, lines in order) or fails naming its line.

#include <cmath>
#include <string>

#include "app/desktop/replay_script.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/fuzz_targets.h"

namespace fuzzing {

int replayScript(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    desktop::ReplayScript script;
    std::string error;
    // An include line reads no file here (the fuzzer must not wander the disk): it fails on its line.
    const auto noFiles = [](const std::string&, std::string&, std::string& reason) {
        reason = "no files while fuzzing";
        return false;
    };
    if (!script.parse(text, "fuzz.txt", error, noFiles)) {
        // "fuzz.txt:<line>: what is wrong"
        if (error.compare(0, 9, "fuzz.txt:") != 0 || error.size() < 11 || !std::isdigit((unsigned char)error[9]))
            broken("a parse error that does not name its line", error);
        if (!script.commands().empty()) broken("a failed parse kept commands");
        return 0;
    }
    using Kind = desktop::ScriptCommand::Kind;
    int line = 0;
    for (const desktop::ScriptCommand& c : script.commands()) {
        if (c.line <= line) broken("commands out of line order");
        line = c.line;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.toX) || !std::isfinite(c.toY))
            broken("a point that is not finite", "line " + std::to_string(c.line));
        if ((c.kind == Kind::Frames || c.kind == Kind::Drag) && c.count < 0) broken("a negative count");
        if (c.kind == Kind::Key && c.key < 0) broken("a negative key code");
        if (c.kind == Kind::Screenshot && c.file.empty()) broken("a screenshot without a file");
    }
    return 0;
}

}  // namespace fuzzing
