/*
 * Runs the built game to its end with given arguments and environment, and decodes images for
 * comparison through a headless platform. The paths of the binary and its assets are macros fixed
 * at build time.
 */
#include "tests/e2e/game_binary.h"

#include <memory>

#include "engine/sdl/sdl_platform.h"

namespace e2e {

std::string gameBinary() { return CRAYONBOX_BINARY; }

std::string builtAssets() { return CRAYONBOX_ASSET_DIR; }

devkit::RunResult runGame(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env, const std::string& workingDir) {
    devkit::ChildProcess::Setup setup;
    setup.args.push_back(gameBinary());
    setup.args.insert(setup.args.end(), args.begin(), args.end());
    // No locale unless the caller gives one: the game speaks Chinese, whatever the machine's locale.
    setup.env = {{"LC_ALL", "C"}};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    setup.workingDir = workingDir;
    return devkit::runToEnd(setup);
}

bool loadImage(const std::string& path, engine::Image& out) {
    // Made on the first call and kept for later ones; if it could not be made, every load returns
    // false.
    static std::unique_ptr<engine::sdl::SdlPlatform> codecs = engine::sdl::SdlPlatform::createHeadless(16, 16, false);
    return codecs && codecs->platform().images->load(path, out);
}

}  // namespace e2e
