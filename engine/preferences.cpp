/*
 * Keeps integers in a map that mirrors a small text file. Both getting and setting first refresh
 * the map if it was dropped or the writable directory has changed since the read. A set then
 * writes the whole map out again, and parsing accepts a file entirely or not at all.
 */
#include "engine/preferences.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

constexpr const char* kFileName = "preferences.txt";
// The store holds a handful of small integers; anything larger is not a file this game wrote.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// A space ends the key and a newline ends the entry, so a key holding either could not be read
// back.
bool validKey(const std::string& key) {
    if (key.empty()) return false;
    for (unsigned char c : key)
        if (std::isspace(c) || std::iscntrl(c)) return false;
    return true;
}

// Parses "key value" lines; false (and nothing kept) when any line is not of that form.
bool parse(const std::string& text, std::map<std::string, int>& out) {
    std::map<std::string, int> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) return false;
        const std::string key = line.substr(0, space);
        const std::string number = line.substr(space + 1);
        if (!validKey(key) || number.empty()) return false;
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(number.c_str(), &end, 10);
        // strtol skips leading blanks, so "a  5" with two spaces is caught by the isspace test; "a
        // 5x" fails at *end, and the int limits matter where long is wider.
        if (errno != 0 || *end != '\0' || end == number.c_str() || std::isspace((unsigned char)number.front()) ||
            value < INT_MIN || value > INT_MAX)
            return false;
        values[key] = int(value);
    }
    out = std::move(values);
    return true;
}

}  // namespace

void Preferences::loadIfStale() {
    if (!loaded_ || loadedFromChange_ != FileUtils::instance().writablePathChanges()) load();
}

void Preferences::load() {
    FileUtils& files = FileUtils::instance();
    // Set before the read, so a missing or damaged file is not tried again at every get.
    loaded_ = true;
    loadedFromChange_ = files.writablePathChanges();
    values_.clear();
    if (!files.writableFileExists(kFileName)) return;
    const std::optional<std::string> text = files.readWritableFile(kFileName, kMaxFileBytes);
    if (!text || !parse(*text, values_)) {
        values_.clear();
        Log::write(LogLevel::Warning, "engine", "damaged %s read as empty; it is replaced at the next write", kFileName);
    }
}

int Preferences::getInteger(const std::string& key, int fallback) {
    loadIfStale();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Preferences::setInteger(const std::string& key, int value) {
    // The write below replaces the file with the map, so keys not loaded first would be lost.
    loadIfStale();
    if (!validKey(key)) {
        Log::write(LogLevel::Error, "engine", "preference key \"%s\" cannot be stored", key.c_str());
        return;
    }
    values_[key] = value;
    std::string text;
    for (const auto& [k, v] : values_) text += k + " " + std::to_string(v) + "\n";
    // The whole file is replaced: a damaged one is gone after the first write.
    FileUtils::instance().writeFileAtomically(kFileName, text);
    Trace::instance().emit("pref", {{"key", key}, {"value", (long long)value}});
}

void Preferences::reload() {
    loaded_ = false;
    values_.clear();
}

}  // namespace engine
