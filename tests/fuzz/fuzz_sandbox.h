#pragma once
// The writable directory the file readers are fuzzed in: one per process, in memory when
// /dev/shm is there, emptied before each input. With a headless screen for picture loading.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

class FuzzSandbox {
public:
    // The sandbox, set up on first use: the writable directory, quiet logs, and (with `screen`)
    // a small headless SDL platform so that textures can be made.
    static FuzzSandbox& instance(bool screen = false);
    // Removes every file from the writable directory.
    void clear();
    // Writes raw bytes as a file in the writable directory (not through the game's own writer).
    void put(const std::string& name, const std::uint8_t* data, std::size_t size);
    void put(const std::string& name, const std::string& bytes) {
        put(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    // The bytes of a file in the writable directory; false when it cannot be read.
    bool get(const std::string& name, std::string& bytes) const;
    // The writable directory, ending with '/'.
    const std::string& dir() const { return dir_; }

private:
    FuzzSandbox();
    void ensureScreen();
    std::string dir_;
    bool screen_ = false;
};

// Reports a broken promise and aborts.
[[noreturn]] void broken(const char* what, const std::string& detail = "");

}  // namespace fuzzing
