#include "app/desktop/desktop_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/file_utils.h"
#include "engine/sdl/sdl_platform.h"

namespace fs = std::filesystem;

namespace desktop {

namespace {

// An empty path stays empty, since a lone "/" would mean the root.
std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

std::string DesktopPaths::executableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc, argv[0] is resolved against the current directory: "bin/crayonbox" started in
    // /opt gives "/opt/bin/". If that fails too, the current directory itself is the answer.
    if (ec || exe.empty()) {
        if (!argv0 || !*argv0) return "./";
        exe = fs::absolute(argv0, ec);
        if (ec) return "./";
    }
    return withSeparator(exe.parent_path().string());
}

#ifndef CRAYONBOX_INSTALLED_ASSETS
// A relative value is taken from the binary's directory; an absolute one replaces it, as joining
// paths does.
#define CRAYONBOX_INSTALLED_ASSETS "../share/crayonbox/assets"
#endif

// For "/opt/game/bin/" the default list is "/opt/game/bin/assets/", then
// "/opt/game/share/crayonbox/assets/". Normalising removes the ".." from the paths that error
// messages show.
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
        // The directory alone is not enough here: one without the marker file is passed over and
        // the next is tried.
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
        if (!engine::FileUtils::makeDirectories(dataDir)) {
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
    // Returned as given, with no check and no '/' added.
    if (!requested.empty()) return requested;
    std::string dir = engine::sdl::SdlPlatform::userDataDir();
    if (dir.empty()) {
        warning = "no per-user data directory (no home directory is known): pictures and settings will not be "
                  "saved; name a directory with --data-dir DIR";
        // Under a device file: never a directory, so every write fails cleanly.
        dir = "/dev/null/crayonbox/";
    }
    return dir;
}

namespace {

// The value of `key` in the text of a user-dirs.dirs file, as the shell that reads it would see
// it: the last line KEY="value" whose value is "$HOME" or "$HOME/...", or an absolute path. Lines
// of any other form are passed over. Empty when none.
std::string userDirFromText(const std::string& text, const std::string& key, const std::string& home) {
    std::string found;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        if (line.rfind(key + "=\"", 0) != 0) continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = key.size() + 2; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) value += line[++i];
            else if (line[i] == '"') {
                closed = true;
                break;
            } else value += line[i];
        }
        if (!closed) continue;
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        } else if (value.empty() || value.front() != '/') {
            continue;
        }
        found = value;
    }
    return found;
}

std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string DesktopPaths::userPicturesDir(const char* home, const char* xdgConfigHome) {
    const std::string homeDir = withoutTrailingSlash(home ? home : "");
    if (homeDir.empty() || homeDir.front() != '/') return {};
    const std::string configHome = xdgConfigHome && xdgConfigHome[0] == '/' ? withoutTrailingSlash(xdgConfigHome)
                                                                             : homeDir + "/.config";
    if (std::optional<std::string> text =
            engine::FileUtils::readRegularFile(configHome + "/user-dirs.dirs", std::size_t(64) * 1024)) {
        const std::string dir = userDirFromText(*text, "XDG_PICTURES_DIR", homeDir);
        if (!dir.empty()) return withoutTrailingSlash(dir);
    }
    return homeDir + "/Pictures";
}

std::string DesktopPaths::choosePicturesCopyDir(const std::string& requested, bool headless) {
    if (requested == kNoCopies) return {};
    if (!requested.empty()) return withSeparator(requested);
    if (headless) return {};
    const std::string pictures = userPicturesDir(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
    if (pictures.empty()) return {};
    return withSeparator(pictures + "/" + kCopiesFolder);
}

}  // namespace desktop
