/*
 * Works out the binary's own directory, the asset directory and the writable one. The binary's
 * directory feeds assetCandidates, whose list findAssetDir tries in order unless the user named a
 * directory. The file system is asked through an error_code, so a path that cannot be examined
 * counts as "no" instead of throwing. Asset directories end in '/', because file names are
 * appended to them directly.
 */
#include "app/desktop/desktop_paths.h"

#include <filesystem>
#include <system_error>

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

}  // namespace desktop
