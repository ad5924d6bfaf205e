#pragma once
// A fresh directory for one test or one benchmark run, removed with everything in it at the end
// (unless kept for a failure to be looked at). Anything mounted on it must be unmounted first.

#include <string>

namespace devkit {

class TempDir {
public:
    // A new directory under the system's temporary directory, named after `label`; throws
    // std::runtime_error when none can be made.
    explicit TempDir(const std::string& label = "crayonbox");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing separator.
    const std::string& path() const { return path_; }
    // A path inside it.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file inside it (replacing it) and returns its path; throws when it cannot.
    std::string write(const std::string& name, const std::string& bytes) const;
    // Leaves the directory in place at the end (its path is then worth printing).
    void keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

// Removes a file or a whole tree, making read-only directories writable on the way; quiet when
// nothing is there.
void removeTree(const std::string& path);

}  // namespace devkit
