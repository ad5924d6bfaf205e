#pragma once
// Small file helpers for the reliability checks (their directories are devkit::TempDir).

#include <string>

namespace reliability {

// Copies a directory's regular files (not its subdirectories) into another, created if missing.
bool copyFiles(const std::string& from, const std::string& to);
// Writes bytes to a file, replacing it; false when it cannot.
bool writeFile(const std::string& path, const std::string& bytes);
// The whole content of a file; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes);

}  // namespace reliability
