#include "bench/frame_copy.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/sample_set.h"

namespace bench {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

// A buffer of `bytes` on page boundaries, every page touched, so that no copy pays to fault it in.
Buffer pagedBuffer(std::size_t bytes, int fill) {
    const std::size_t rounded = (bytes + 4095) / 4096 * 4096;
    Buffer b(static_cast<std::uint8_t*>(std::aligned_alloc(4096, rounded)));
    if (b) std::memset(b.get(), fill, rounded);
    return b;
}

// Enough other data to push both buffers out of every cache: four times the last level's size,
// and never less than 64 MB (where the size cannot be read).
std::size_t evictionBytes() {
    long cache = 0;
#ifdef _SC_LEVEL3_CACHE_SIZE
    cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
    if (cache <= 0) cache = sysconf(_SC_LEVEL2_CACHE_SIZE);
#endif
    return std::max<std::size_t>(std::size_t(64) << 20, std::size_t(std::max(0L, cache)) * 4);
}

// Sets every thread of this process to `set`; false when none could be set.
bool setAllThreads(const cpu_set_t& set) {
    bool any = false;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            const pid_t tid = pid_t(std::atoi(entry->d_name));
            if (tid > 0 && sched_setaffinity(tid, sizeof set, &set) == 0) any = true;
        }
        closedir(tasks);
    }
    return any;
}

}  // namespace

double frameCopyMs(int width, int height, int samples) {
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    const std::size_t evictBytes = evictionBytes();
    Buffer from = pagedBuffer(bytes, 1), to = pagedBuffer(bytes, 2), evict = pagedBuffer(evictBytes, 3);
    if (!from || !to || !evict) return 0;
    SampleSet copies;
    std::uint64_t sum = 0;
    for (int i = 0; i < samples + 2; ++i) {
        // Reading the other data, a line at a time, pushes both buffers out (and writes back the
        // copy's last lines now rather than during the next copy). Read, not written: a large
        // memset goes round the cache and would leave the buffers in it.
        const std::uint8_t* other = evict.get();
        for (std::size_t at = 0; at < evictBytes; at += 64)
            sum += *reinterpret_cast<const volatile std::uint64_t*>(other + at);
        const double t0 = nowMs();
        std::memcpy(to.get(), from.get(), bytes);
        const double t1 = nowMs();
        sum += to.get()[bytes / 2];
        if (i >= 2) copies.add(t1 - t0);
    }
    // Keeps the copies from being left out as unused.
    if (sum == 0xdeadbeefULL) std::abort();
    return copies.median();
}

OneCore::OneCore() {
    CPU_ZERO(&before_);
    if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    const int here = sched_getcpu();
    if (here < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(here, &one);
    if (setAllThreads(one)) core_ = here;
}

OneCore::~OneCore() {
    if (core_ >= 0) setAllThreads(before_);
}

}  // namespace bench
