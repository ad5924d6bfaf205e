#pragma once
// A fresh directory for one reliability check, removed with everything in it at the end (unless
// kept for a failure to be looked at). Anything mounted on it must be unmounted first.

#include <string>

namespace reliability {

class TempDir {
public:
    // A new directory under the system's temporary directory, named after `label`.
    explicit TempDir(const std::string& label = "crayonbox-reliability");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing separator.
    const std::string& path() const { return path_; }
    // A path inside it.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Leaves the directory in place at the end (its path is then worth printing).
    void keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

// Removes a file or a whole tree, making read-only directories writable on the way; quiet when
// nothing is there.
void removeTree(const std::string& path);
// Copies a directory's regular files (not its subdirectories) into another, created if missing.
bool copyFiles(const std::string& from, const std::string& to);
// Writes bytes to a file, replacing it; false when it cannot.
bool writeFile(const std::string& path, const std::string& bytes);
// The whole content of a file; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes);

}  // namespace reliability
