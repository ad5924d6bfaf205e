/*
 * Mounts a size-limited tmpfs and ties it to an object whose destructor unmounts it. The directory
 * and size are kept so that setReadOnly can remount the same file system with its files in place.
 * Failed mounts and remounts put the system's reason in why.
 */
#include "tests/reliability/tmpfs_mount.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

namespace reliability {

std::unique_ptr<TmpfsMount> TmpfsMount::mount(const std::string& dir, std::size_t bytes, std::string& why) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why = "cannot mount a tmpfs on " + dir + ": " + std::strerror(errno) +
              " (this check needs root and the right to mount)";
        return nullptr;
    }
    return std::unique_ptr<TmpfsMount>(new TmpfsMount(dir, bytes));
}

TmpfsMount::~TmpfsMount() { ::umount2(dir_.c_str(), MNT_DETACH); }

bool TmpfsMount::setReadOnly(bool readOnly, std::string& why) {
    const std::string options = "size=" + std::to_string(bytes_) + ",mode=0755";
    // A remount replaces the mount flags, so nosuid and nodev are given again or they would be
    // lost.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        why = "cannot remount " + dir_ + (readOnly ? " read-only: " : " writable: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::size_t TmpfsMount::freeBytes() const {
    struct statvfs st {};
    if (::statvfs(dir_.c_str(), &st) != 0) return 0;
    // f_bavail counts blocks of f_frsize bytes: 2048 blocks of 4096 give 8 MiB. A result of 0 can
    // also mean that statvfs failed.
    return std::size_t(st.f_bavail) * st.f_frsize;
}

}  // namespace reliability
