#pragma once
// What a file looks like from outside: a picture replaced or deleted under the same name must not
// be taken for the one seen before.

#include <cstdint>
#include <string>

namespace engine {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;

    // The file's identity now (device, inode, size, modification and change times); one that
    // does not exist, or an empty path, has exists false and nothing else set.
    static FileStamp of(const std::string& path);
};

}  // namespace engine
