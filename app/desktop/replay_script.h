#pragma once
// A replay script of a headless run, read whole before the run starts so that a line that
// cannot be understood stops the run before anything happens.
//
// One command a line, '#' starts a comment, blank lines are skipped:
//   frames N | wait S | down X Y | move X Y | up X Y | cancel | tap X Y | drag X1 Y1 X2 Y2 N
//   key back | key N | background | foreground | screenshot FILE
// Coordinates are design points (1024 by 576, origin bottom-left).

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
    // Parses the text of a script; `name` is what error messages call it. On failure `error` says
    // "name:line: what is wrong" and false is returned.
    bool parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace desktop
