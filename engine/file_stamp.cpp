#include "engine/file_stamp.h"

#include <sys/stat.h>

namespace engine {

namespace {

std::int64_t nanoseconds(const struct timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

FileStamp FileStamp::of(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = std::uint64_t(st.st_dev);
    stamp.inode = std::uint64_t(st.st_ino);
    stamp.size = std::uint64_t(st.st_size);
    stamp.mtimeNs = nanoseconds(st.st_mtim);
    // The change time moves with every write, rename into place and change of times, and
    // cannot be set back: a file restored with its old modification time still differs.
    stamp.ctimeNs = nanoseconds(st.st_ctim);
    return stamp;
}

}  // namespace engine
