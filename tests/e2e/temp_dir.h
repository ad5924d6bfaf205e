#pragma once
// A fresh directory for one test, removed with everything in it at the end.

#include <string>

namespace e2e {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing separator.
    const std::string& path() const { return path_; }
    // A path inside it.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a text file inside it and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

}  // namespace e2e
