#pragma once
// The desktop binary's command line: a window run, a headless replay run, --help or --version.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/game_layout.h"

namespace desktop {

// A size in physical pixels, from "WxH"; a point of the design space a pixel unless given.
struct PixelSize {
    int width = int(kit::kDesignWidth);
    int height = int(kit::kDesignHeight);
    bool operator==(const PixelSize&) const = default;
};

// What one run of the binary was asked to do.
struct Options {
    bool headless = false;
    std::string scriptFile;         // headless: the replay script
    PixelSize headlessSize;         // headless: --size
    PixelSize windowSize;           // window: --window
    bool fullscreen = false;
    bool kiosk = false;             // window: full screen, ended only by Ctrl+Alt+Q
    bool mute = false;
    bool verbose = false;
    std::string traceFile;          // empty: no trace; "-": standard output
    std::string dataDir;            // empty: the per-user data directory
    std::string assetDir;           // empty: searched beside the binary
    std::string picturesDir;        // --pictures-dir: copies of saved pictures; "none"; empty: the default
    std::string language;           // --lang: "en" or "zh"; empty: from the locale
    bool redrawWhole = false;       // --redraw whole: every frame drawn whole, changed or not
    std::string frameHashFile;      // headless: --frame-hashes, a line a frame with the screen's hash
};

// What the settings files set; a setting no file names is left empty, for the default to stand.
struct Settings {
    std::optional<bool> fullscreen;
    std::optional<PixelSize> window;
    std::optional<bool> mute;
    std::optional<std::string> language;  // "en" or "zh"
    std::optional<std::string> dataDir;   // "~/" already made the home folder
    std::optional<std::string> picturesDir;  // the same, or "none"
    std::optional<bool> kiosk;
    bool operator==(const Settings&) const = default;
};

class CommandLine {
public:
    // The result of reading the arguments: either options to run with, or an exit status and
    // the text to print (the help or version on standard output, a usage error on standard error).
    struct Result {
        bool run = false;
        int exitStatus = 0;
        std::string output;  // for standard output (help, version)
        std::string error;   // for standard error (what was wrong, then the usage)
        Options options;
        std::vector<std::string> warnings;  // for standard error: settings lines that were skipped
    };

    // Reads argv (argv[0] is the program), reading no settings file. A bad command line gives
    // exit status 2.
    static Result parse(int argc, const char* const* argv);

    // Reads the settings a window run starts from; fills in warnings for what it skipped.
    using SettingsReader = std::function<Settings(std::vector<std::string>& warnings)>;
    // As parse, and a window run (never a headless one, nor --help or --version) also takes from
    // `readSettings` every setting the command line does not give itself.
    static Result parse(int argc, const char* const* argv, const SettingsReader& readSettings);

    // The largest side a size may have, in pixels.
    static constexpr int kLargestSide = 16384;
    enum class SizeReading { Ok, NotASize, TooLarge };
    // Reads "WxH" (each side 1 to kLargestSide); `out` is left alone unless it is Ok. TooLarge
    // when the text is a size but a side is beyond the largest.
    static SizeReading parseSize(const std::string& text, PixelSize& out);
};

}  // namespace desktop
