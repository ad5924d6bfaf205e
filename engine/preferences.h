#pragma once
// A small key-value store of integers, kept in one file in the writable directory
// ("preferences.txt", one "key value" line each), replaced atomically at every write.
// A damaged or unreadable file reads as empty and is replaced at the next write.

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class Preferences {
public:
    // The engine context's preferences.
    static Preferences& instance();
    // The stored integer, or `fallback` when the key is absent.
    int getInteger(const std::string& key, int fallback = 0);
    // Stores the integer and writes the file; emits the trace's pref event.
    void setInteger(const std::string& key, int value);
    // Forgets what was read, so the next get reads the file again (a new run, in tests). Another
    // writable directory is another store: what was read is forgotten as well.
    void reload();

private:
    friend class EngineContext;  // makes the one preference store and lets it go
    Preferences() = default;
    // Reads the file unless what is held was read from the current writable directory.
    void loadIfStale();
    void load();
    bool loaded_ = false;
    std::uint64_t loadedFromChange_ = 0;  // the file utilities' writablePathChanges() at the read
    std::map<std::string, int> values_;
};

}  // namespace engine
