/*
 * Creates a uniquely named directory, writes files into it and deletes the tree on destruction
 * unless it was kept. Creation and writing throw on failure, whereas removal swallows errors, so
 * the destructor can run it during unwinding.
 */
#include "devkit/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace devkit {

TempDir::TempDir(const std::string& label) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (label + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so on success the pattern itself holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TempDir::~TempDir() {
    if (!keep_) removeTree(path_);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string p = file(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the check flushes the buffer, so a full disk shows up as a failure here.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + p);
    return p;
}

void removeTree(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links: a dangling link still counts as present, and a link to
    // a directory is removed without touching its target.
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    // A test may have left a directory without write permission: give it back first.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        ::chmod(path.c_str(), 0755);
        // Each directory gets its permissions back before increment tries to descend into it.
        for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path, ec);
}

}  // namespace devkit
