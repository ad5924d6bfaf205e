#pragma once
// A small key-value store of integers, kept in one file in the writable directory
// ("preferences.txt", one "key value" line each), replaced atomically at every write.
// A damaged or unreadable file reads as empty and is replaced at the next write.

#include <map>
#include <string>

namespace engine {

class Preferences {
public:
    static Preferences& instance();
    // The stored integer, or `fallback` when the key is absent.
    int getInteger(const std::string& key, int fallback = 0);
    // Stores the integer and writes the file; emits the trace's pref event.
    void setInteger(const std::string& key, int value);
    // Forgets what was read, so the next get reads the file again (a new run, in tests).
    void reload();

private:
    void load();
    bool loaded_ = false;
    std::map<std::string, int> values_;
};

}  // namespace engine
