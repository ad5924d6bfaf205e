#include "app/desktop/command_line.h"

#include <charconv>
#include <sstream>

#include <CLI/CLI.hpp>

#ifndef CRAYONBOX_VERSION
// Has to be a string literal, because the version flag below joins it to "crayonbox " by placing
// the two side by side.
#define CRAYONBOX_VERSION "unknown"
#endif

namespace desktop {

namespace {

const char* const kUsage =
    "usage: crayonbox [--data-dir DIR] [--pictures-dir DIR|none] [--assets DIR] [--window WxH] [--fullscreen]"
    " [--kiosk] [--mute] [--verbose] [--trace FILE] [--lang en|zh]\n"
    "       crayonbox --headless --script FILE [--size WxH] [--trace FILE] [--data-dir DIR]"
    " [--pictures-dir DIR|none] [--assets DIR] [--lang en|zh]\n"
    "       crayonbox --help | --version\n";

// Every usage error is built here, so each one carries status 2 and the same tail: the message,
// the usage lines, then the pointer to --help.
CommandLine::Result badCommandLine(const std::string& what) {
    CommandLine::Result result;
    result.run = false;
    result.exitStatus = 2;
    result.error = "crayonbox: " + what + "\n" + kUsage + "Run 'crayonbox --help' for what each option does.\n";
    return result;
}

using SizeReading = CommandLine::SizeReading;

// Reads one side of a size. "16384" is Ok, "16385" and "99999999999" are TooLarge, and "", "0",
// "+5" and "012" are NotASize. `out` may already hold the number when TooLarge comes back, so
// callers pass a scratch value.
SizeReading parseSide(std::string_view text, int& out) {
    if (text.empty() || text.front() < '1' || text.front() > '9') return SizeReading::NotASize;  // no sign, no leading zero
    // Every character is checked before the conversion, so "99999999999a" is NotASize; from_chars
    // alone would stop at the letter and report a number out of range.
    for (char c : text)
        if (c < '0' || c > '9') return SizeReading::NotASize;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // There are two ways to be too large: the number does not fit an int at all, or it fits but is
    // above kLargestSide.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && out > CommandLine::kLargestSide))
        return SizeReading::TooLarge;
    return ec == std::errc() && ptr == end ? SizeReading::Ok : SizeReading::NotASize;
}

// The message for an option's size that cannot be used.
std::string badSize(const char* option, const std::string& text, SizeReading reading) {
    const std::string largest = std::to_string(CommandLine::kLargestSide);
    if (reading == SizeReading::TooLarge)
        return std::string(option) + ": '" + text + "' is too large (each side at most " + largest + ")";
    return std::string(option) + ": '" + text + "' is not a size like 1024x576";
}

}  // namespace

// Splits at the first 'x', so "1x2x3" leaves "2x3" as the height and is NotASize. A capital 'X'
// does not separate.
SizeReading CommandLine::parseSize(const std::string& text, PixelSize& out) {
    const auto x = text.find('x');
    if (x == std::string::npos) return SizeReading::NotASize;
    // Both sides are read into this local first, so `out` keeps its old value when either of them
    // fails.
    PixelSize size;
    const SizeReading width = parseSide(std::string_view(text).substr(0, x), size.width);
    const SizeReading height = parseSide(std::string_view(text).substr(x + 1), size.height);
    // A text that is no size at all says so, even when one of its sides is also too large.
    if (width == SizeReading::NotASize || height == SizeReading::NotASize) return SizeReading::NotASize;
    if (width == SizeReading::TooLarge || height == SizeReading::TooLarge) return SizeReading::TooLarge;
    out = size;
    return SizeReading::Ok;
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) { return parse(argc, argv, nullptr); }

CommandLine::Result CommandLine::parse(int argc, const char* const* argv, const SettingsReader& readSettings) {
    Options options;
    std::string sizeText, windowText;

    CLI::App app{"Crayonbox: a painting game for young children.\n\n"
                 "Without --headless the game opens in a window (Escape is the back key, F11 switches to full\n"
                 "screen and back, any mouse button is the finger, Ctrl+Q or closing the window ends the game).\n"
                 "With --headless it plays a replay script on a simulated clock, with no window or sound.",
                 "crayonbox"};
    app.set_version_flag("--version", "crayonbox " CRAYONBOX_VERSION, "Print the version and exit");
    app.add_option("--data-dir", options.dataDir,
                   "The writable directory for saved pictures and settings (created if missing; "
                   "default: the per-user data directory)")
        ->type_name("DIR");
    app.add_option("--pictures-dir", options.picturesDir,
                   "Where a copy of every saved picture goes, named by the date and time of the save, or none "
                   "(default: Crayonbox in the user's pictures folder; none in a headless run)")
        ->type_name("DIR|none");
    app.add_option("--assets", options.assetDir,
                   "Where the images and sounds are (default: beside the binary, or under the install prefix)")
        ->type_name("DIR");
    auto* window = app.add_option("--window", windowText, "Window size in pixels (default 1024x576; made smaller, keeping its shape, to fit the screen)")
                       ->type_name("WxH");
    auto* fullscreen = app.add_flag("--fullscreen", options.fullscreen, "Open full screen (F11 switches back to the window)");
    auto* kiosk = app.add_flag("--kiosk", options.kiosk,
                               "Full screen for a machine children use alone: Escape is only the back key, and "
                               "neither the title's double back, closing the window, Ctrl+Q nor F11 ends the game "
                               "or leaves full screen; only Ctrl+Alt+Q ends it");
    app.add_flag("--mute", options.mute, "No sound");
    app.add_flag("--verbose", options.verbose, "Debug lines in the log");
    app.add_option("--trace", options.traceFile,
                   "Write the trace of what the game does as JSON Lines to FILE ('-' for standard output)")
        ->type_name("FILE");
    app.add_flag("--headless", options.headless, "Play a replay script without a window");
    auto* script = app.add_option("--script", options.scriptFile, "The replay script of a headless run")
                       ->check(CLI::ExistingFile.description(""))
                       ->type_name("FILE");
    auto* size = app.add_option("--size", sizeText, "Screen size of a headless run in pixels (default 1024x576)")
                     ->type_name("WxH");
    std::string redraw = "changed";
    app.add_option("--redraw", redraw,
                   "changed (the default): a frame is drawn only where it differs from the last; whole: every "
                   "frame is drawn whole, changed or not (for checks and measurements)")
        ->type_name("changed|whole");
    auto* frameHashes = app.add_option("--frame-hashes", options.frameHashFile,
                                       "Headless: after every frame, write its number and a hash of the screen's "
                                       "colours to FILE, a line a frame")
                            ->type_name("FILE");
    auto* lang = app.add_option("--lang", options.language,
                                "The language of the words on screen, en (English) or zh (Chinese); default: from "
                                "the locale (LC_ALL, LC_MESSAGES, LANG), Chinese when none is set")
                     ->type_name("en|zh");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        Result result;
        result.output = app.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        Result result;
        result.output = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        return badCommandLine(e.what());
    }

    if (options.headless) {
        if (script->count() == 0) return badCommandLine("--headless needs --script FILE");
        if (window->count() > 0) return badCommandLine("--window is for a window run, not --headless (use --size)");
        if (fullscreen->count() > 0) return badCommandLine("--fullscreen is for a window run, not --headless");
        if (kiosk->count() > 0) return badCommandLine("--kiosk is for a window run, not --headless");
    } else {
        if (script->count() > 0) return badCommandLine("--script needs --headless");
        if (size->count() > 0) return badCommandLine("--size is for a --headless run (use --window)");
        if (frameHashes->count() > 0) return badCommandLine("--frame-hashes is for a --headless run");
    }
    if (redraw != "changed" && redraw != "whole")
        return badCommandLine("--redraw: '" + redraw + "' is neither changed nor whole");
    options.redrawWhole = redraw == "whole";
    if (frameHashes->count() > 0 && options.frameHashFile.empty()) return badCommandLine("--frame-hashes needs a file name");
    if (size->count() > 0) {
        const SizeReading reading = parseSize(sizeText, options.headlessSize);
        if (reading != SizeReading::Ok) return badCommandLine(badSize("--size", sizeText, reading));
    }
    if (window->count() > 0) {
        const SizeReading reading = parseSize(windowText, options.windowSize);
        if (reading != SizeReading::Ok) return badCommandLine(badSize("--window", windowText, reading));
    }
    if (app.count("--trace") > 0 && options.traceFile.empty()) return badCommandLine("--trace needs a file name");
    if (app.count("--data-dir") > 0 && options.dataDir.empty()) return badCommandLine("--data-dir needs a directory");
    if (app.count("--pictures-dir") > 0 && options.picturesDir.empty())
        return badCommandLine("--pictures-dir needs a directory (or none)");
    if (app.count("--assets") > 0 && options.assetDir.empty()) return badCommandLine("--assets needs a directory");
    if (lang->count() > 0 && options.language != "en" && options.language != "zh")
        return badCommandLine("--lang: '" + options.language + "' is not a language of the game (en or zh)");

    Result result;
    // What the command line says itself wins over every settings file; a headless run reads
    // none, so that a replay plays the same on every machine.
    if (!options.headless && readSettings) {
        const Settings settings = readSettings(result.warnings);
        if (settings.fullscreen && fullscreen->count() == 0) options.fullscreen = *settings.fullscreen;
        if (settings.kiosk && kiosk->count() == 0) options.kiosk = *settings.kiosk;
        if (settings.mute && app.count("--mute") == 0) options.mute = *settings.mute;
        if (settings.window && window->count() == 0) options.windowSize = *settings.window;
        if (settings.language && lang->count() == 0) options.language = *settings.language;
        if (settings.dataDir && app.count("--data-dir") == 0) options.dataDir = *settings.dataDir;
        if (settings.picturesDir && app.count("--pictures-dir") == 0) options.picturesDir = *settings.picturesDir;
    }
    result.run = true;
    result.options = options;
    return result;
}

}  // namespace desktop
