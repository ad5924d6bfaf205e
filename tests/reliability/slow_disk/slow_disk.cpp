// A slow disk for a game run under LD_PRELOAD: every fsync and fdatasync waits
// CRAYONBOX_SLOW_SYNC_MS milliseconds (50 unless set) before doing its work, so that a write's
// temporary file lives long enough for another game started meanwhile to meet it.

#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

namespace {

void waitLikeASlowDisk() {
    static const long milliseconds = [] {
        const char* value = std::getenv("CRAYONBOX_SLOW_SYNC_MS");
        return value ? std::strtol(value, nullptr, 10) : 50L;
    }();
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

template <class Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    waitLikeASlowDisk();
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    waitLikeASlowDisk();
    return next(fd);
}
