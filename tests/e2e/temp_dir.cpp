/*
 * Makes a uniquely named directory under the system's temporary path, writes test files into it,
 * and deletes the whole tree when the object goes.
 */
#include "tests/e2e/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace e2e {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crayonbox-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    // mkdtemp has replaced the X's in the string itself, so pattern now holds the real name.
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors go into ec, since an exception leaving a destructor would end the process.
    std::error_code ec;
    // Permissions taken away by a test are given back, so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const std::string p = file(name);
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + p);
    return p;
}

}  // namespace e2e
