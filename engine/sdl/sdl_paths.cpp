// Where the desktop game keeps its files: the per-user data directory SDL knows for this system.

#include <SDL.h>

#include "engine/sdl/sdl_platform.h"

namespace engine::sdl {

std::string SdlPlatform::userDataDir() {
    // No organisation part: the directory is just the game's name under the user's data home.
    char* path = SDL_GetPrefPath("", "crayonbox");
    if (!path) return {};
    std::string dir(path);
    SDL_free(path);
    return dir;
}

}  // namespace engine::sdl
