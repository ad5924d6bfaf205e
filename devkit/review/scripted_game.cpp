#include "devkit/review/scripted_game.h"

#include <cstdio>
#include <filesystem>

#include "devkit/run_result.h"
#include "devkit/temp_dir.h"
#include "engine/sdl/sdl_image_codec.h"

namespace devkit {

namespace {

// A coordinate as the script reads it: exact for the halves and quarters that places come in.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string point(engine::Vec2 at) { return number(at.x) + " " + number(at.y); }

std::string shotName(int number) { return "shot" + std::to_string(number) + ".png"; }

}  // namespace

ScriptedGame::ScriptedGame(Setup setup) : setup_(std::move(setup)), dir_(std::make_unique<TempDir>("crayonbox-review")) {}

ScriptedGame::~ScriptedGame() = default;

void ScriptedGame::line(const std::string& text) { script_ += text + "\n"; }

void ScriptedGame::frames(int count) { line("frames " + std::to_string(count)); }

void ScriptedGame::wait(double seconds) { line("wait " + number(seconds)); }

void ScriptedGame::tap(engine::Vec2 at) { line("tap " + point(at)); }

void ScriptedGame::drag(engine::Vec2 from, engine::Vec2 to, int moves) {
    line("drag " + point(from) + " " + point(to) + " " + std::to_string(moves));
}

void ScriptedGame::back() { line("key back"); }

int ScriptedGame::screenshot() {
    // Relative to the run's working directory, which is the temporary one.
    line("screenshot " + shotName(screenshots_));
    return screenshots_++;
}

bool ScriptedGame::run(std::string& error) {
    const std::string script = dir_->write("review.txt", script_);
    // The game runs in the temporary directory, where its screenshots land: the paths it is
    // given must not depend on ours.
    const auto absolute = [](const std::string& p) { return std::filesystem::absolute(p).string(); };
    ChildProcess::Setup child;
    child.args = {absolute(setup_.binary), "--headless", "--script", script, "--size",
                  std::to_string(setup_.width) + "x" + std::to_string(setup_.height), "--lang", setup_.language,
                  "--data-dir", dir_->file("data")};
    if (!setup_.assets.empty()) {
        child.args.push_back("--assets");
        child.args.push_back(absolute(setup_.assets));
    }
    // The language comes from --lang alone, whatever the machine's locale says.
    child.env = {{"LC_ALL", "C"}};
    child.workingDir = dir_->path();
    const RunResult result = runToEnd(child, setup_.timeoutSeconds);
    if (result.status != 0) {
        error = setup_.binary + " (" + setup_.language + ", " + std::to_string(setup_.width) + "x" +
                std::to_string(setup_.height) + ") ended with status " + std::to_string(result.status) + ": " +
                result.err;
        return false;
    }
    engine::sdl::SdlImageCodec codec;
    shots_.assign(screenshots_, engine::Image{});
    for (int n = 0; n < screenshots_; ++n) {
        if (!codec.load(dir_->file(shotName(n)), shots_[n]) || shots_[n].width != setup_.width ||
            shots_[n].height != setup_.height) {
            error = "the game's screenshot " + std::to_string(n) + " is missing or not " +
                    std::to_string(setup_.width) + "x" + std::to_string(setup_.height);
            return false;
        }
    }
    return true;
}

}  // namespace devkit
