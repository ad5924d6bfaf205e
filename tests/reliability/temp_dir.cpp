/*
 * Gives a check a uniquely named directory and plain helpers to fill, read and clear one. The
 * destructor passes the path to removeTree unless keep() was called. Clean-up errors go
 * unreported, while the copy, write and read helpers answer with a bool.
 */
#include "tests/reliability/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace reliability {

TempDir::TempDir(const std::string& label) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (label + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real name only after this
    // call.
    if (!::mkdtemp(pattern.data())) {
        std::perror("reliability: mkdtemp");
        std::abort();
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    if (keep_) return;
    removeTree(path_);
}

void removeTree(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at a link itself, so a dangling link still counts as there and a linked
    // directory is not walked into.
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    // A test may have left a directory without write permission: give it back first.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        ::chmod(path.c_str(), 0755);
        // The iterator enters a directory on increment, after the body has changed its mode, so
        // locked directories inside locked ones are reached too.
        for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path, ec);
}

bool copyFiles(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return !ec;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only here; the stream is
    // tested afterwards.
    out.close();
    return bool(out);
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    // An empty file sets the fail bit on content, not on in, and so still reads as success.
    return !in.bad();
}

}  // namespace reliability
