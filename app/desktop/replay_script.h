#pragma once
// A replay script of a headless run, read whole before the run starts so that a line that
// cannot be understood stops the run before anything happens.
//
// One command a line, '#' starts a comment, blank lines are skipped:
//   frames N | wait S | down X Y | move X Y | up X Y | cancel | tap X Y | drag X1 Y1 X2 Y2 N
//   key back | key N | background | foreground | screenshot FILE
// Coordinates are design points (1024 by 576, origin bottom-left).

#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

// One command of a script, with the line it came from.
struct ScriptCommand {
    enum class Kind { Frames, Down, Move, Up, Cancel, Tap, Drag, Key, Background, Foreground, Screenshot };
    Kind kind = Kind::Frames;
    int line = 0;
    int count = 0;                       // Frames: frames to run (wait is turned into frames); Drag: moves
    float x = 0, y = 0;                  // Down, Move, Up, Tap; Drag: the start
    float toX = 0, toY = 0;              // Drag: the end
    int key = 0;                         // Key: the key code (back is 6)
    std::string file;                    // Screenshot: the PNG to write
};

class ReplayScript {
public:
    // A script larger than this is refused unread past it (a device that never ends, a wrong file).
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
    // The whole text of the script at `path` (a file, or a pipe); false with `error` when it
    // cannot be read or is larger than kMaxBytes.
    static bool readFile(const std::string& path, std::string& text, std::string& error);

    // Parses the text of a script; `name` is what error messages call it. On failure `error` says
    // "name:line: what is wrong" (a word it quotes is cut short and escaped) and false is returned.
    bool parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace desktop
