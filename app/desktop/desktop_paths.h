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

    // Refuses, with `error` naming the folder and what is wrong, an asset folder that holds none
    // of the game's pictures: the title's background is looked up as the game looks it up, in
    // the language's folder, then in the common one. A game started on such a folder would show
    // nothing at all.
    static bool checkAssetDir(const std::string& assetDir, const std::string& language, std::string& error);

    // Makes the data folder when it is missing (with every folder on the way, as the file utilities
    // would), then refuses, with `error` naming it and what is wrong, one the game could not keep
    // pictures in: something other than a folder (a file, /dev/null), or a folder it may not read
    // and write. A game started on it would lose every picture the child made.
    static bool prepareDataDir(const std::string& dataDir, std::string& error);

    // The user's pictures folder, as the desktop's user folders name it: XDG_PICTURES_DIR in
    // "user-dirs.dirs" in the user's config folder ($XDG_CONFIG_HOME when it is absolute, else
    // ~/.config), else ~/Pictures. Null is unset; empty when no home folder is known.
    static std::string userPicturesDir(const char* home, const char* xdgConfigHome);

    // Where copies of the saved pictures go, ending with '/': `requested` (--pictures-dir or the
    // settings file), where "none" is nowhere (empty); otherwise a window run's copies go to
    // "Crayonbox" in the user's pictures folder, and a headless run, which is automation, makes
    // none.
    static std::string choosePicturesCopyDir(const std::string& requested, bool headless);
    static constexpr const char* kNoCopies = "none";
    static constexpr const char* kCopiesFolder = "Crayonbox";

    // The picture of the title screen, which every asset folder holds for each language.
    static constexpr const char* kTitleAsset = "mainbg.png";
    // A file every real asset directory holds in its common folder (it carries no words).
    static constexpr const char* kMarkerAsset = "play.png";
};

}  // namespace desktop
