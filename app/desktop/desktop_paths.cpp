#include "app/desktop/desktop_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/game_settings.h"
#include "engine/sdl/sdl_platform.h"

namespace fs = std::filesystem;

namespace desktop {

namespace {

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// mkdir -p with the mode the file utilities give the folders they make (the umask narrows it);
// false with errno when the folder is not there at the end.
bool makeDirectories(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace

std::string DesktopPaths::executableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        if (!argv0 || !*argv0) return "./";
        exe = fs::absolute(argv0, ec);
        if (ec) return "./";
    }
    return withSeparator(exe.parent_path().string());
}

#ifndef CRAYONBOX_INSTALLED_ASSETS
#define CRAYONBOX_INSTALLED_ASSETS "../share/crayonbox/assets"
#endif

std::vector<std::string> DesktopPaths::assetCandidates(const std::string& executableDir) {
    const fs::path exeDir(executableDir);
    return {
        withSeparator((exeDir / "assets").lexically_normal().string()),
        withSeparator((exeDir / CRAYONBOX_INSTALLED_ASSETS).lexically_normal().string()),
    };
}

bool DesktopPaths::findAssetDir(const std::string& requested, const std::string& executableDir, std::string& found,
                                std::string& error) {
    std::error_code ec;
    if (!requested.empty()) {
        // An explicit directory is taken as it is: a file missing from it is reported by name when
        // the game asks for it, and the game plays on without it.
        if (fs::is_directory(requested, ec)) {
            found = withSeparator(requested);
            return true;
        }
        error = "no asset directory: looked in " + requested + " (given with --assets), which is not a directory";
        return false;
    }
    const auto candidates = assetCandidates(executableDir);
    for (const auto& dir : candidates) {
        if (fs::is_regular_file(fs::path(dir) / kMarkerAsset, ec)) {
            found = dir;
            return true;
        }
    }
    error = "no asset directory: looked for " + std::string(kMarkerAsset) + " in";
    for (std::size_t i = 0; i < candidates.size(); ++i) error += (i ? " and " : " ") + candidates[i];
    error += "; name the directory with --assets DIR";
    return false;
}

bool DesktopPaths::checkAssetDir(const std::string& assetDir, const std::string& language, std::string& error) {
    const std::string dir = withSeparator(assetDir);
    const std::string localised = dir + language + "/";
    std::error_code ec;
    // Any file of that name will do: this tells the game's folder from another, and a picture
    // that cannot be read is the loader's to report, by name, as for every other picture.
    if (fs::exists(localised + kTitleAsset, ec) || fs::exists(dir + kTitleAsset, ec)) return true;
    error = "the asset folder " + assetDir + " holds none of the game's pictures (no " + kTitleAsset + " in " +
            localised + " or in " + dir + "); name the folder of the images with --assets DIR";
    return false;
}

bool DesktopPaths::prepareDataDir(const std::string& dataDir, std::string& error) {
    const std::string advice = "; name another folder with --data-dir DIR";
    std::error_code ec;
    const fs::file_status status = fs::status(dataDir, ec);
    if (!fs::exists(status)) {
        // Missing (or below something that is not a folder): made as the file utilities make it.
        if (!makeDirectories(dataDir)) {
            error = "the data folder " + dataDir + " cannot be made: " + std::strerror(errno) + advice;
            return false;
        }
    } else if (!fs::is_directory(status)) {
        error = "the data folder " + dataDir + " is not a folder" + advice;
        return false;
    }
    // access() also hears of a read-only file system, which the folder's mode does not show.
    if (::access(dataDir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "the data folder " + dataDir + " cannot be written and read: " + std::strerror(errno) + advice;
        return false;
    }
    return true;
}

std::string DesktopPaths::chooseDataDir(const std::string& requested, std::string& warning) {
    if (!requested.empty()) return requested;
    std::string dir = engine::sdl::SdlPlatform::userDataDir(gameSettings().gameName);
    if (dir.empty()) {
        warning = "no per-user data directory (no home directory is known): pictures and settings will not be "
                  "saved; name a directory with --data-dir DIR";
        // Under a device file: never a directory, so every write fails cleanly.
        dir = "/dev/null/crayonbox/";
    }
    return dir;
}

}  // namespace desktop
