#include "engine/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

namespace {

// The lock this process holds: its descriptor and how many holders share it. One main thread
// takes it, so plain statics do.
int heldFd = -1;
int holders = 0;

// The lock file, opened without following a link or blocking on whatever has taken its name.
int openLockFile(const std::string& path) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    // A folder the game may only read still has a lock to share with the other readers.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace

DirectoryLock::DirectoryLock(double waitSeconds) {
    if (holders > 0) {
        ++holders;
        held_ = true;
        return;
    }
    const std::string path = FileUtils::instance().getWritablePath() + fileName();
    const int fd = openLockFile(path);
    if (fd < 0) {
        Log::write(LogLevel::Warning, "engine", "cannot open the lock %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
            Log::write(LogLevel::Warning, "engine", "the data folder stays locked by another game");
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    heldFd = fd;
    holders = 1;
    held_ = true;
}

DirectoryLock::~DirectoryLock() {
    if (!held_ || --holders > 0) return;
    ::close(heldFd);  // closing the only descriptor lets the lock go
    heldFd = -1;
}

std::string DirectoryLock::fileName() { return FileUtils::ownPrefix() + "lock"; }

}  // namespace engine
