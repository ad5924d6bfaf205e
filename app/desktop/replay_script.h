#pragma once
// A replay script of a headless run, read whole before the run starts so that a line that
// cannot be understood stops the run before anything happens.
//
// One command a line, '#' starts a comment, blank lines are skipped:
//   frames N | wait S | down X Y | move X Y | up X Y | cancel | tap X Y | drag X1 Y1 X2 Y2 N
//   key back | key N | background | foreground | screenshot FILE | include FILE
// Coordinates are design points (1024 by 576, origin bottom-left). "include FILE" reads the
// commands of another script in its place (FILE from the including script's folder), so that
// scripts that begin with the same walk through the game share one file of it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace desktop {

// One command of a script, with the line it came from.
struct ScriptCommand {
    enum class Kind { Frames, Down, Move, Up, Cancel, Tap, Drag, Key, Background, Foreground, Screenshot };
    Kind kind = Kind::Frames;
    int line = 0;                        // the line in its script
    int source = 0;                      // its script: an index into ReplayScript::sources()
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

    // Includes nest at most this deep; a cycle of includes stops here if nothing found it sooner.
    static constexpr std::size_t kMaxIncludeDepth = 16;
    // A script and the scripts it includes include at most this many files in all (the same file
    // included over and over could otherwise take forever), of at most kMaxBytes together.
    static constexpr std::size_t kMaxIncludes = 10000;

    // Reads the whole of an included script; false with the reason, in a few words, when it cannot.
    using IncludeReader = std::function<bool(const std::string& path, std::string& text, std::string& reason)>;
    // The file at `path`, as readFile reads it.
    static bool readIncluded(const std::string& path, std::string& text, std::string& reason);

    // Parses the text of a script; `name` is what error messages call it, and its folder is where
    // the files of its include lines are found (through `read`). On failure `error` says
    // "name:line: what is wrong" (a word it quotes is cut short and escaped), followed by
    // " (included from name:line, from name:line)" for a line of an included script, and false
    // is returned.
    bool parse(const std::string& text, const std::string& name, std::string& error,
               const IncludeReader& read = readIncluded);

    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // Every script read, the first the one parsed, each named as error messages name it.
    const std::vector<std::string>& sources() const { return sources_; }

private:
    std::vector<ScriptCommand> commands_;
    std::vector<std::string> sources_;
};

}  // namespace desktop
