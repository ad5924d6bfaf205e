#pragma once
// Where assets are read from and where the game may write, and the one safe way to write a file there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    // The engine context's file utilities.
    static FileUtils& instance();

    // The writable directory, ending with a separator. Set by the shell (created if missing).
    const std::string& getWritablePath() const { return writable_; }
    void setWritablePath(const std::string& dir);
    // Counts the changes of the writable directory, so that what was read from an earlier one
    // (the preferences) is known to be another directory's.
    std::uint64_t writablePathChanges() const { return writableChanges_; }
    // The asset directory, ending with a separator.
    const std::string& getAssetPath() const { return assets_; }
    void setAssetPath(const std::string& dir);
    // The language of the words on screen ("zh", "en"): images with words exist once per language,
    // in a folder of that name among the assets, under the name the scenes ask for. The game was
    // made in Chinese, so that is the language until the shell says otherwise.
    const std::string& getLanguage() const { return language_; }
    void setLanguage(const std::string& language) { language_ = language; }
    // A full path for a file name: absolute paths stay, others are looked up among the assets, in
    // the language's folder first, then in the common one.
    std::string fullPathForFilename(const std::string& name) const;
    // Where the assets keep the same picture drawn at twice the size, for large screens: in a
    // folder "2x" beside the asset at `fullPath` ("<assets>/en/2x/tuya.png" for
    // "<assets>/en/tuya.png"). Empty for a file outside the assets; the twin may not exist.
    std::string sharperTwin(const std::string& fullPath) const;

    // Writes `data` to `name` (relative to the writable directory) through a temporary file in the
    // same directory and a rename, so a crash or a full disk leaves the old content or the new,
    // never a torn file. Returns false (and leaves any old file untouched) when it cannot write.
    // Emits the trace's file event. With `synced` false the file and the directory are not
    // flushed to the disk: a crash of the game still leaves the old content or the new, but a
    // power cut may leave either or an empty file; for small files that can be rebuilt from
    // others (the picture counter), where a flush would cost more than the rest of the write.
    bool writeFileAtomically(const std::string& name, const std::uint8_t* data, std::size_t size, bool synced = true);
    bool writeFileAtomically(const std::string& name, const std::string& text, bool synced = true);
    // Writes a new file `name` the same way, but only where no file of that name exists: the
    // finished file takes the name in one step that fails when the name is taken (a rename that
    // never replaces, or a second link), so another process writing the same name at the same
    // moment can never be overwritten (nor overwrite). A file system with neither gets a look
    // before the rename, which holds among writers that take the DirectoryLock.
    enum class Created { Yes, NameTaken, Failed };
    Created createFileExclusively(const std::string& name, const std::uint8_t* data, std::size_t size);
    // The same at `path`, anywhere (outside the writable directory too), logged but not traced.
    static Created createFileExclusivelyAt(const std::string& path, const std::uint8_t* data, std::size_t size);
    // The whole content of `name` in the writable directory, at most maxBytes; empty when it cannot be read.
    std::optional<std::string> readWritableFile(const std::string& name, std::size_t maxBytes = 1 << 16) const;
    bool writableFileExists(const std::string& name) const;
    // Removes `name` from the writable directory; false when it could not. Emits the trace's file event.
    bool removeWritableFile(const std::string& name);
    // Names of the regular files directly in the writable directory.
    std::vector<std::string> listWritableFiles() const;

    // The whole content of the file at `path` when it is a regular file of at most maxBytes.
    // It is opened without blocking and its type checked before anything is read, so a FIFO, a
    // device or a socket in its place never hangs the game: it reads as nothing.
    static std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes);
    static bool readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& into);

    // mkdir -p: makes every missing folder on the way (mode 0777, so the umask decides); false with
    // errno when `dir` is not a folder at the end (ENOTDIR when something else has its name).
    static bool makeDirectories(const std::string& dir);

    // Every hidden file of this game starts with this, so that nothing else is ever taken for one.
    static constexpr const char* kOwnPrefix = ".crayonbox-";

private:
    friend class EngineContext;  // makes the one file utilities and lets them go
    FileUtils() = default;
    // Removes what writes cut short by a crash or a kill left behind: only files named as this
    // class names its temporary files (".crayonbox-write-<name>.XXXXXX") that no living process
    // is writing (a writer holds a lock on its temporary until it is renamed); nothing else.
    void removeInterruptedWrites() const;
    enum class Replace { Allowed, Never };
    Created writeThroughTemporary(const std::string& name, const std::uint8_t* data, std::size_t size, bool synced,
                                  Replace replace);

    std::string writable_, assets_;
    std::uint64_t writableChanges_ = 0;
    std::string language_ = "zh";
};

}  // namespace engine
