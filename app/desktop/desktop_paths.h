#pragma once
// Where a desktop run finds its assets and keeps its files.

#include <string>
#include <vector>

namespace desktop {

class DesktopPaths {
public:
    // The directory holding the running binary (from /proc, or argv[0] when that is unavailable).
    static std::string executableDir(const char* argv0);

    // The places searched for assets when --assets is not given: beside the binary (the build tree),
    // then under the install prefix.
    static std::vector<std::string> assetCandidates(const std::string& executableDir);

    // The asset directory, ending with '/': `requested` when given (it must be a directory), else the
    // first candidate holding the title background. False with `error` naming where it looked.
    static bool findAssetDir(const std::string& requested, const std::string& executableDir, std::string& found,
                             std::string& error);

    // The writable directory: `requested`, or the per-user data directory. The file utilities create
    // it (and log once when they cannot: the game then plays without saving). When the system has no
    // per-user directory at all, `warning` says so and the directory returned is one that can never
    // be made, so nothing is written anywhere unexpected.
    static std::string chooseDataDir(const std::string& requested, std::string& warning);

    // A file every real asset directory holds in its common folder (it carries no words).
    static constexpr const char* kMarkerAsset = "play.png";
};

}  // namespace desktop
