#pragma once
// The game binary playing a replay script headless, through its automation interface
// (docs/automation.md): one run in one language on a screen of one size, from a fresh data
// directory, with the screenshots the script asks for read back as pictures afterwards.

#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/geometry.h"

namespace devkit {

class TempDir;

class ScriptedGame {
public:
    struct Setup {
        std::string binary;        // the game binary
        std::string assets;        // its asset folder; empty for the one it finds itself
        std::string language = "zh";
        int width = 1024, height = 576;  // the screen, in pixels
        double timeoutSeconds = 600;
    };

    explicit ScriptedGame(Setup setup);
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    // Script commands, in design points (origin bottom-left) whatever the screen's size.
    void frames(int count);
    void wait(double seconds);
    void tap(engine::Vec2 at);
    void drag(engine::Vec2 from, engine::Vec2 to, int moves);
    void back();
    // The screen as it was last drawn at this point of the script; returns the number under
    // which shot() gives it after the run.
    int screenshot();

    // Runs the whole script to its end; false with `error` (the game's own message among it) when
    // the game fails, or a screenshot cannot be read.
    bool run(std::string& error);
    // A screenshot of the finished run, at the screen's size.
    const engine::Image& shot(int number) const { return shots_.at(number); }
    const Setup& setup() const { return setup_; }

private:
    void line(const std::string& text);

    Setup setup_;
    std::unique_ptr<TempDir> dir_;
    std::string script_;
    int screenshots_ = 0;
    std::vector<engine::Image> shots_;
};

}  // namespace devkit
