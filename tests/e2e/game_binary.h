#pragma once
// The built game binary and its assets, as the end-to-end tests use them.

#include <string>
#include <utility>
#include <vector>

#include "devkit/run_result.h"
#include "engine/platform.h"

namespace e2e {

// The crayonbox binary under test.
std::string gameBinary();
// The asset directory the build wrote (beside the binary).
std::string builtAssets();

// Runs the game with these arguments (no program name) to its end.
devkit::RunResult runGame(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {},
                          const std::string& workingDir = "");

// Decodes a PNG or JPEG with the game's own image codec; false when it does not load.
bool loadImage(const std::string& path, engine::Image& out);

}  // namespace e2e
