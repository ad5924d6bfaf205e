#include "app/desktop/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/file_utils.h"

namespace desktop {

namespace {

std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// A '#' at the start of a line or after a blank starts a comment; one inside a word (a folder
// named "class#2") is part of it.
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Quoted short, so that a binary file read by mistake gives readable warnings.
std::string quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    for (unsigned char c : text.substr(0, kShown)) shown += c < 0x20 || c == 0x7f ? '?' : char(c);
    return "'" + shown + (text.size() > kShown ? "...'" : "'");
}

bool readBool(const std::string& value, std::optional<bool>& out) {
    if (value == "true") out = true;
    else if (value == "false") out = false;
    else return false;
    return true;
}

bool isAbsolute(const std::string& dir) { return !dir.empty() && dir.front() == '/'; }

std::string fileIn(std::string dir) {
    if (dir.back() != '/') dir += '/';
    return dir + "crayonbox/" + SettingsFile::kFileName;
}

}  // namespace

void SettingsFile::parse(const std::string& text, const std::string& fileName, const std::string& home,
                         Settings& into, std::vector<std::string>& warnings) {
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // a byte order mark some editors write
    for (int number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string line = trimmed(withoutComment(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        const auto warn = [&](const std::string& what) {
            warnings.push_back(fileName + ":" + std::to_string(number) + ": " + what);
        };
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            warn("no '=' in " + quoted(line) + " (a setting is key = value)");
            continue;
        }
        const std::string key = trimmed(std::string_view(line).substr(0, equals));
        const std::string value = trimmed(std::string_view(line).substr(equals + 1));
        const auto badValue = [&](const std::string& expected) {
            warn(key + ": " + quoted(value) + " is not " + expected);
        };
        if (key == "fullscreen" || key == "mute" || key == "kiosk") {
            std::optional<bool>& flag = key == "fullscreen" ? into.fullscreen : key == "mute" ? into.mute : into.kiosk;
            if (!readBool(value, flag)) badValue("true or false");
        } else if (key == "window") {
            PixelSize size;
            const CommandLine::SizeReading reading = CommandLine::parseSize(value, size);
            if (reading == CommandLine::SizeReading::Ok) into.window = size;
            else if (reading == CommandLine::SizeReading::TooLarge)
                warn("window: " + quoted(value) + " is too large (each side at most " +
                     std::to_string(CommandLine::kLargestSide) + ")");
            else badValue("a size like 1024x576");
        } else if (key == "language") {
            if (value == "en" || value == "zh") into.language = value;
            else badValue("a language of the game (en or zh)");
        } else if (key == "data-dir" || key == "pictures-dir") {
            std::optional<std::string>& dir = key == "data-dir" ? into.dataDir : into.picturesDir;
            if (value.empty()) {
                badValue(key == "data-dir" ? "a folder" : "a folder or none");
            } else if (value == "~" || value.rfind("~/", 0) == 0) {
                if (home.empty()) warn(key + ": " + quoted(value) + " starts with ~ but no home folder is known");
                else dir = (home.back() == '/' ? home.substr(0, home.size() - 1) : home) + value.substr(1);
            } else {
                dir = value;
            }
        } else {
            warn("unknown setting " + quoted(key));
        }
    }
}

void SettingsFile::readFile(const std::string& path, const std::string& home, Settings& into,
                            std::vector<std::string>& warnings) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Not there, or a folder on the way is not a folder: no settings, which is the usual case.
        if (errno == ENOENT || errno == ENOTDIR) return;
        warnings.push_back(path + ": cannot be read: " + std::strerror(errno));
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        warnings.push_back(path + ": is a folder, not a settings file");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        warnings.push_back(path + ": is not a plain file");
        return;
    }
    if (std::uint64_t(st.st_size) > kMaxBytes) {
        warnings.push_back(path + ": is too large for a settings file (at most " + std::to_string(kMaxBytes / 1024) +
                           " KB)");
        return;
    }
    errno = 0;
    const auto text = engine::FileUtils::readRegularFile(path, kMaxBytes);
    if (!text) {
        warnings.push_back(path + ": cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : ""));
        return;
    }
    parse(*text, path, home, into, warnings);
}

std::vector<std::string> SettingsFile::searchPath(const char* xdgConfigHome, const char* xdgConfigDirs,
                                                  const char* home) {
    std::vector<std::string> files;
    const std::string configHome = xdgConfigHome ? xdgConfigHome : "";
    if (!configHome.empty()) {
        if (isAbsolute(configHome)) files.push_back(fileIn(configHome));
    } else if (home && isAbsolute(home)) {
        files.push_back(fileIn(std::string(home) + "/.config"));
    }
    const std::string dirs = xdgConfigDirs && *xdgConfigDirs ? xdgConfigDirs : "/etc/xdg";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        const std::string dir = dirs.substr(start, colon - start);
        if (isAbsolute(dir)) files.push_back(fileIn(dir));
        start = colon + 1;
    }
    return files;
}

Settings SettingsFile::load(const std::vector<std::string>& files, const std::string& home,
                            std::vector<std::string>& warnings) {
    // The ones that win are read last, over the others; the warnings still come in the files' order.
    Settings settings;
    std::vector<std::vector<std::string>> perFile(files.size());
    for (std::size_t i = files.size(); i-- > 0;) readFile(files[i], home, settings, perFile[i]);
    for (auto& w : perFile) warnings.insert(warnings.end(), w.begin(), w.end());
    return settings;
}

Settings SettingsFile::loadFromEnvironment(std::vector<std::string>& warnings) {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && isAbsolute(home) ? home : "";
    return load(searchPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_CONFIG_DIRS"), home), homeDir, warnings);
}

}  // namespace desktop
