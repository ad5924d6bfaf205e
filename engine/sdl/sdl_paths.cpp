// Where the desktop game keeps its files: the per-user data directory of this system.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/sdl/sdl_platform.h"

namespace engine::sdl {

std::string SdlPlatform::userDataDir(const std::string& gameName) {
    // No organisation part: the directory is just the game's name under the user's data home.
    // XDG_DATA_HOME counts only when it is an absolute path; a relative one is ignored, as the
    // XDG rules say (it would put the pictures wherever the game happened to be started).
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + (data[std::strlen(data) - 1] == '/' ? "" : "/") + gameName + "/";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) return std::string(home) + "/.local/share/" + gameName + "/";
    return {};
}

}  // namespace engine::sdl
