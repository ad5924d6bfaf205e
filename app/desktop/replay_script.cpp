#include "app/desktop/replay_script.h"

#include <cfloat>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "kit/game_layout.h"

namespace desktop {

namespace {

// Frames of exactly 1/60 s: the game's own frame rate, which outside tools rely on.
constexpr double kFramesPerSecond = kit::kFramesPerSecond;
static_assert(kit::kFramesPerSecond == 60, "replay scripts count frames of 1/60 s");
// How much of a word an error message quotes.
constexpr std::size_t kQuotedLength = 32;

// A word as an error message shows it: in quotes, at most kQuotedLength bytes of it (a huge word
// is cut, and its length told), and every byte that is not printable written as \xNN, so that
// nothing raw reaches the terminal.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (std::size_t i = 0; i < word.size() && i < kQuotedLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (word.size() > kQuotedLength) return out + "...' (" + std::to_string(word.size()) + " bytes)";
    return out + "'";
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A whole number from 0 up.
bool parseCount(const std::string& word, int& out) {
    long long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0 || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// A finite decimal number (no "inf" or "nan").
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    const char* begin = word.data();
    if (*begin == '+') ++begin;  // from_chars takes no plus sign
    const char* end = word.data() + word.size();
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Reads one line's words into a command; returns an error text (empty when it is fine).
std::string parseCommand(const std::vector<std::string>& words, const std::string& rest, ScriptCommand& cmd) {
    const std::string& name = words[0];
    const std::size_t args = words.size() - 1;
    using Kind = ScriptCommand::Kind;

    auto expectArgs = [&](std::size_t n, const char* form) -> std::string {
        if (args == n) return {};
        return quoted(name) + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments") + " (" + form +
               "), got " + std::to_string(args);
    };
    auto point = [&](std::size_t first, float& x, float& y) -> std::string {
        double vx = 0, vy = 0;
        if (!parseNumber(words[first], vx)) return quoted(words[first]) + " is not a number";
        if (!parseNumber(words[first + 1], vy)) return quoted(words[first + 1]) + " is not a number";
        // A finite double can still be too large for a float point.
        if (std::fabs(vx) > FLT_MAX) return quoted(words[first]) + " is out of range";
        if (std::fabs(vy) > FLT_MAX) return quoted(words[first + 1]) + " is out of range";
        x = static_cast<float>(vx);
        y = static_cast<float>(vy);
        return {};
    };

    if (name == "frames") {
        cmd.kind = Kind::Frames;
        if (auto e = expectArgs(1, "frames N"); !e.empty()) return e;
        if (!parseCount(words[1], cmd.count)) return quoted(words[1]) + " is not a number of frames";
        return {};
    }
    if (name == "wait") {
        cmd.kind = Kind::Frames;
        if (auto e = expectArgs(1, "wait SECONDS"); !e.empty()) return e;
        double seconds = 0;
        if (!parseNumber(words[1], seconds) || seconds < 0 || seconds * kFramesPerSecond > INT_MAX)
            return quoted(words[1]) + " is not a number of seconds";
        cmd.count = static_cast<int>(std::lround(seconds * kFramesPerSecond));
        return {};
    }
    if (name == "down" || name == "move" || name == "up" || name == "tap") {
        cmd.kind = name == "down" ? Kind::Down : name == "move" ? Kind::Move : name == "up" ? Kind::Up : Kind::Tap;
        if (auto e = expectArgs(2, (name + " X Y").c_str()); !e.empty()) return e;
        return point(1, cmd.x, cmd.y);
    }
    if (name == "drag") {
        cmd.kind = Kind::Drag;
        if (auto e = expectArgs(5, "drag X1 Y1 X2 Y2 N"); !e.empty()) return e;
        if (auto e = point(1, cmd.x, cmd.y); !e.empty()) return e;
        if (auto e = point(3, cmd.toX, cmd.toY); !e.empty()) return e;
        if (!parseCount(words[5], cmd.count)) return quoted(words[5]) + " is not a number of moves";
        return {};
    }
    if (name == "cancel" || name == "background" || name == "foreground") {
        cmd.kind = name == "cancel" ? Kind::Cancel : name == "background" ? Kind::Background : Kind::Foreground;
        return expectArgs(0, name.c_str());
    }
    if (name == "key") {
        cmd.kind = Kind::Key;
        if (auto e = expectArgs(1, "key back, or key N"); !e.empty()) return e;
        if (words[1] == "back") {
            cmd.key = int(kit::kBackKey);
            return {};
        }
        if (!parseCount(words[1], cmd.key)) return quoted(words[1]) + " is neither 'back' nor a key code";
        return {};
    }
    if (name == "screenshot") {
        cmd.kind = Kind::Screenshot;
        // The file is the rest of the line, so a name may hold spaces.
        cmd.file = trim(rest);
        if (cmd.file.empty()) return "'screenshot' needs a file name";
        return {};
    }
    return "unknown command " + quoted(name);
}

// Reads a whole file, up to one byte past ReplayScript::kMaxBytes; false with the system's reason,
// or with `tooLarge` set, when it cannot.
bool readWhole(const std::string& path, std::string& text, std::string& reason, bool& tooLarge) {
    text.clear();
    tooLarge = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    // Read in pieces up to one byte past the cap: a pipe or a device has no size to look at first.
    char buffer[65536];
    bool failed = false;
    while (text.size() <= ReplayScript::kMaxBytes) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, n);
        if (n < sizeof buffer) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    const int readError = errno;
    std::fclose(file);
    if (text.size() > ReplayScript::kMaxBytes) {
        tooLarge = true;
        text.clear();
        return false;
    }
    if (failed) {
        reason = std::strerror(readError);
        text.clear();
        return false;
    }
    return true;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// What an included path is known by when looking for a cycle: the file itself, whichever way the
// path reaches it (through "..", a link), when it can be found; else the path made plain.
std::string identity(const std::string& path) {
    std::error_code failed;
    std::filesystem::path known = std::filesystem::weakly_canonical(path, failed);
    if (failed) known = std::filesystem::path(path).lexically_normal();
    return known.string();
}

// An included file's path: as written when it is absolute, else from the including script's folder.
std::string includedPath(const std::string& includer, const std::string& file) {
    if (!file.empty() && file[0] == '/') return file;
    const std::size_t slash = includer.rfind('/');
    return slash == std::string::npos ? file : includer.substr(0, slash + 1) + file;
}

// Reads a script and, through its include lines, the scripts it includes, into one list of
// commands. Every script read is named once in `sources`; a command points at its own.
class ScriptReader {
public:
    ScriptReader(const ReplayScript::IncludeReader& read, std::vector<ScriptCommand>& commands,
                 std::vector<std::string>& sources)
        : read_(read), commands_(commands), sources_(sources) {}

    // False with `error_` set at the first line that cannot be understood, here or in an included script.
    bool script(const std::string& text, const std::string& name) {
        const int source = static_cast<int>(sources_.size());
        sources_.push_back(name);
        chain_.push_back(name);
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            const auto words = splitWords(line);
            if (words.empty()) continue;
            const std::string rest = line.substr(line.find(words[0]) + words[0].size());
            if (words[0] == "include") {
                if (!include(trim(rest), name, number)) return false;
                continue;
            }
            ScriptCommand cmd;
            cmd.line = number;
            cmd.source = source;
            if (std::string what = parseCommand(words, rest, cmd); !what.empty()) return fail(name, number, what);
            commands_.push_back(std::move(cmd));
        }
        chain_.pop_back();
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool include(const std::string& file, const std::string& name, int number) {
        if (file.empty()) return fail(name, number, "'include' needs a file name");
        if (chain_.size() > ReplayScript::kMaxIncludeDepth)
            return fail(name, number,
                        "cannot include " + quoted(file) + ": includes nest at most " +
                            std::to_string(ReplayScript::kMaxIncludeDepth) + " deep");
        if (++included_ > ReplayScript::kMaxIncludes)
            return fail(name, number,
                        "cannot include " + quoted(file) + ": a script includes at most " +
                            std::to_string(ReplayScript::kMaxIncludes) + " files in all");
        const std::string path = includedPath(name, file);
        const std::string known = identity(path);
        // Looked up only here, so that a script without includes never touches the disk.
        for (const std::string& open : chain_)
            if (identity(open) == known) return fail(name, number, "cannot include " + quoted(file) + ": it includes itself");
        std::string text, reason;
        if (!read_(path, text, reason)) return fail(name, number, "cannot include " + quoted(file) + ": " + reason);
        bytes_ += text.size();
        if (bytes_ > ReplayScript::kMaxBytes)
            return fail(name, number,
                        "cannot include " + quoted(file) + ": the included scripts add up to more than " +
                            megabytes(ReplayScript::kMaxBytes));
        sites_.push_back(name + ":" + std::to_string(number));
        if (!script(text, path)) return false;
        sites_.pop_back();
        return true;
    }

    // "name:line: what", and when the line is in an included script, where it was included from.
    bool fail(const std::string& name, int number, const std::string& what) {
        error_ = name + ":" + std::to_string(number) + ": " + what;
        for (auto site = sites_.rbegin(); site != sites_.rend(); ++site)
            error_ += (site == sites_.rbegin() ? " (included from " : ", from ") + *site;
        if (!sites_.empty()) error_ += ")";
        return false;
    }

    const ReplayScript::IncludeReader& read_;
    std::vector<ScriptCommand>& commands_;
    std::vector<std::string>& sources_;
    std::vector<std::string> chain_;  // the names of the scripts being read, outermost first
    std::vector<std::string> sites_;  // "name:line" of each include being read, outermost first
    std::size_t included_ = 0;
    std::size_t bytes_ = 0;
    std::string error_;
};

}  // namespace

bool ReplayScript::readFile(const std::string& path, std::string& text, std::string& error) {
    std::string reason;
    bool tooLarge = false;
    if (readWhole(path, text, reason, tooLarge)) return true;
    error = tooLarge ? "the script " + path + " is larger than " + megabytes(kMaxBytes)
                     : "cannot read the script " + path + ": " + reason;
    return false;
}

bool ReplayScript::readIncluded(const std::string& path, std::string& text, std::string& reason) {
    bool tooLarge = false;
    if (readWhole(path, text, reason, tooLarge)) return true;
    if (tooLarge) reason = "larger than " + megabytes(kMaxBytes);
    return false;
}

bool ReplayScript::parse(const std::string& text, const std::string& name, std::string& error,
                         const IncludeReader& read) {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> sources;
    ScriptReader reader(read, commands, sources);
    if (!reader.script(text, name)) {
        error = reader.error();
        return false;
    }
    commands_ = std::move(commands);
    sources_ = std::move(sources);
    return true;
}

}  // namespace desktop
