#pragma once
// Where assets are read from and where the game may write, and the one safe way to write a file there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // The writable directory, ending with a separator. Set by the shell (created if missing).
    const std::string& getWritablePath() const { return writable_; }
    void setWritablePath(const std::string& dir);
    // The asset directory, ending with a separator.
    const std::string& getAssetPath() const { return assets_; }
    void setAssetPath(const std::string& dir);
    // A full path for a file name: absolute paths stay, others are looked up among the assets.
    std::string fullPathForFilename(const std::string& name) const;

    // Writes `data` to `name` (relative to the writable directory) through a temporary file in the
    // same directory and a rename, so a crash or a full disk leaves the old content or the new,
    // never a torn file. Returns false (and leaves any old file untouched) when it cannot write.
    // Emits the trace's file event. With `synced` false the file and the directory are not
    // flushed to the disk: a crash of the game still leaves the old content or the new, but a
    // power cut may leave either or an empty file; for small files that can be rebuilt from
    // others (the picture counter), where a flush would cost more than the rest of the write.
    bool writeFileAtomically(const std::string& name, const std::uint8_t* data, std::size_t size, bool synced = true);
    bool writeFileAtomically(const std::string& name, const std::string& text, bool synced = true);
    // The whole content of `name` in the writable directory, at most maxBytes; empty when it cannot be read.
    std::optional<std::string> readWritableFile(const std::string& name, std::size_t maxBytes = 1 << 16) const;
    bool writableFileExists(const std::string& name) const;
    // Removes `name` from the writable directory; false when it could not. Emits the trace's file event.
    bool removeWritableFile(const std::string& name);
    // Names of the regular files directly in the writable directory.
    std::vector<std::string> listWritableFiles() const;

private:
    // Removes what writes cut short by a crash or a kill left behind: only files named as this
    // class names its temporary files (".<name>.XXXXXX"); nothing else in the directory.
    void removeInterruptedWrites() const;

    std::string writable_, assets_;
};

}  // namespace engine
