#pragma once
// The settings file a parent or a school leaves for the game: crayonbox.conf, one "key = value" a
// line, read from the user's config folder and then from each system config folder.

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"

namespace desktop {

class SettingsFile {
public:
    // The largest settings file read; one larger is reported and left alone.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr const char* kFileName = "crayonbox.conf";

    // Reads the text of one file (named `fileName` in the warnings) into `into`, over what it
    // already holds. A line that cannot be read adds one warning, "<file>:<line>: <what>", and is
    // skipped; the rest still applies. `home` makes a data-dir of "~/..." (empty: none is known).
    static void parse(const std::string& text, const std::string& fileName, const std::string& home, Settings& into,
                      std::vector<std::string>& warnings);

    // Reads the file at `path` into `into` as parse does. A missing file is silent; anything else
    // that cannot be read (a folder or a FIFO in its place, no permission, too large) is a warning.
    static void readFile(const std::string& path, const std::string& home, Settings& into,
                         std::vector<std::string>& warnings);

    // The files looked at, the one that wins first: the user's ($XDG_CONFIG_HOME, or ~/.config
    // when that is unset or empty), then each of $XDG_CONFIG_DIRS (default /etc/xdg) in order.
    // Relative folders in either are ignored, as the XDG base directory rules say; null is unset.
    static std::vector<std::string> searchPath(const char* xdgConfigHome, const char* xdgConfigDirs, const char* home);

    // Every file of `files` (the one that wins first), each over the ones after it.
    static Settings load(const std::vector<std::string>& files, const std::string& home,
                         std::vector<std::string>& warnings);

    // load() of searchPath() from this process's environment.
    static Settings loadFromEnvironment(std::vector<std::string>& warnings);
};

}  // namespace desktop
