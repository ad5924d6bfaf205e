/*
 * Plays a parsed script on a GameModel instead of the real game: input commands become model
 * calls, and simulated time passes only through frame(). The scenes, picture count and ending are
 * read from the model after the last command, so the commands must run in script order on one
 * model.
 */
#include "tests/reliability/script_forecast.h"

#include "app/desktop/replay_script.h"
#include "tests/reliability/game_model.h"

namespace reliability {

bool ScriptForecast::of(const std::string& text, int pictures, bool writable, const ScreenLayout& layout,
                        Forecast& out, std::string& error) {
    desktop::ReplayScript script;
    if (!script.parse(text, "script", error)) return false;
    GameModel model(layout, pictures, writable);
    using Kind = desktop::ScriptCommand::Kind;
    for (const desktop::ScriptCommand& c : script.commands()) {
        // Tested between commands only: a Frames or Drag during which the game ends is still
        // played out.
        if (model.ended()) break;
        switch (c.kind) {
            case Kind::Frames:
                for (int i = 0; i < c.count; ++i) model.frame();
                break;
            case Kind::Down: model.down(c.x, c.y); break;
            case Kind::Move: model.move(c.x, c.y); break;
            case Kind::Up: model.up(c.x, c.y); break;
            case Kind::Cancel: model.cancel(); break;
            case Kind::Tap:
                model.down(c.x, c.y);
                model.up(c.x, c.y);
                break;
            case Kind::Drag:
                model.down(c.x, c.y);
                // One move and one frame for each step: from x 200 to 600 in 6 steps, the first
                // move is at about 266.7. The last step uses the end point itself, so rounding
                // can't shift it.
                for (int i = 1; i <= c.count; ++i) {
                    const float f = static_cast<float>(i) / static_cast<float>(c.count);
                    if (i == c.count) model.move(c.toX, c.toY);
                    else model.move(c.x + (c.toX - c.x) * f, c.y + (c.toY - c.y) * f);
                    model.frame();
                }
                model.up(c.toX, c.toY);
                break;
            case Kind::Key: model.key(c.key); break;
            case Kind::Background: model.background(); break;
            case Kind::Foreground: model.foreground(); break;
            case Kind::Screenshot: break;
        }
    }
    model.frame();  // the runner's last frame
    // Reached only after a successful parse; a script that fails leaves the caller's forecast as
    // it was.
    out = Forecast{};
    for (Screen s : model.history())
        if (s != Screen::Ended) out.scenes.push_back(screenName(s));
    out.pictures = model.pictures();
    out.ends = model.ended();
    return true;
}

}  // namespace reliability
