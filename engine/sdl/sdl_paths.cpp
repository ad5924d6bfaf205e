// Where the desktop game keeps its files: the per-user data directory of this system.

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/sdl/sdl_platform.h"

namespace engine::sdl {

std::string SdlPlatform::userDataDir() {
    // No organisation part: the directory is just the game's name under the user's data home.
    if (char* path = SDL_GetPrefPath("", "crayonbox")) {
        std::string dir(path);
        SDL_free(path);
        return dir;
    }
    // SDL could not make it: still name the usual place, so that the failure to create it is
    // reported with its path and the game plays on without saving.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return std::string(data) + "/crayonbox/";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) return std::string(home) + "/.local/share/crayonbox/";
    return {};
}

}  // namespace engine::sdl
