// Where the family's copies of saved pictures go: the user's pictures folder as the desktop's
// user folders file names it, a folder the parent chose, or none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop/desktop_paths.h"
#include "devkit/temp_dir.h"

namespace {

using desktop::DesktopPaths;

TEST(DesktopPaths, ThePicturesFolderIsTheOneTheUserFoldersFileNames) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // user-dirs.dirs in ~/.config; none: no file
        std::string expected;             // under the home folder
    };
    const Case cases[] = {
        {"no file", std::nullopt, "/Pictures"},
        {"under the home folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/Bilder"},
        {"a trailing slash", "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "/Bilder"},
        {"the file as the desktop writes it",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Images\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
         "/Images"},
        {"the last of two lines", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/b"},
        {"a quote and a space in the name", "XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Pics\"\n", "/My \"Best\" Pics"},
        {"a commented-out line", "#XDG_PICTURES_DIR=\"$HOME/old\"\n", "/Pictures"},
        {"a relative folder, which the format does not allow", "XDG_PICTURES_DIR=\"Bilder\"\n", "/Pictures"},
        {"no quotes", "XDG_PICTURES_DIR=$HOME/Bilder\n", "/Pictures"},
        {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/Pictures"},
        {"another key that starts the same", "XDG_PICTURES_DIRS=\"$HOME/x\"\n", "/Pictures"},
        {"binary junk", std::string("\0\xff\xfe=\"\n", 6), "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        devkit::TempDir home;
        if (c.file) {
            std::filesystem::create_directories(home.file(".config"));
            home.write(".config/user-dirs.dirs", *c.file);
        }
        EXPECT_EQ(DesktopPaths::userPicturesDir(home.path().c_str(), nullptr), home.path() + c.expected);
    }
}

TEST(DesktopPaths, TheUserFoldersFileIsInTheUsersConfigFolder) {
    devkit::TempDir home, config;
    config.write("user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/family/pictures\"\n");
    EXPECT_EQ(DesktopPaths::userPicturesDir(home.path().c_str(), config.path().c_str()), "/srv/family/pictures");
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say: ~/.config is read.
    EXPECT_EQ(DesktopPaths::userPicturesDir(home.path().c_str(), "relative/config"), home.path() + "/Pictures");
    EXPECT_EQ(DesktopPaths::userPicturesDir(nullptr, config.path().c_str()), "") << "no home: no pictures folder";
}

TEST(DesktopPaths, CopiesGoWhereAskedNowhereForNoneAndHeadlessOnlyWhenAsked) {
    devkit::TempDir home;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DesktopPaths::choosePicturesCopyDir("", false), home.path() + "/Pictures/Crayonbox/");
    EXPECT_EQ(DesktopPaths::choosePicturesCopyDir("", true), "");
    EXPECT_EQ(DesktopPaths::choosePicturesCopyDir("none", false), "");
    EXPECT_EQ(DesktopPaths::choosePicturesCopyDir("none", true), "");
    EXPECT_EQ(DesktopPaths::choosePicturesCopyDir("/srv/copies", true), "/srv/copies/");
    EXPECT_EQ(DesktopPaths::choosePicturesCopyDir("./none", false), "./none/") << "a folder named none, made plain";
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

}  // namespace
