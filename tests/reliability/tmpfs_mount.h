#pragma once
// A small memory file system mounted on a directory, for the full-disk and read-only checks.
// Mounting needs root (and the right to mount, which some containers withhold); without it the
// checks that need one skip with the reason.

#include <cstddef>
#include <memory>
#include <string>

namespace reliability {

class TmpfsMount {
public:
    // Mounts a tmpfs of `bytes` on the existing directory `dir`; null with `why` when it cannot.
    static std::unique_ptr<TmpfsMount> mount(const std::string& dir, std::size_t bytes, std::string& why);
    // Unmounts (lazily, so a file still open elsewhere cannot keep it).
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    const std::string& dir() const { return dir_; }
    // Makes the whole file system read-only, or writable again; false with `why` when it cannot.
    bool setReadOnly(bool readOnly, std::string& why);
    // Bytes still free for files on it.
    std::size_t freeBytes() const;

private:
    TmpfsMount(std::string dir, std::size_t bytes) : dir_(std::move(dir)), bytes_(bytes) {}
    std::string dir_;
    std::size_t bytes_;
};

}  // namespace reliability
