#pragma once
// Helper threads that decode pictures side by side, kept for the life of the process: each
// thread keeps its own malloc arena, and fresh threads for every gallery would leave the memory
// of old arenas behind.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace engine {

class DecodePool {
public:
    static DecodePool& instance();

    // How many threads at most forEach uses, the calling one included (4 unless set; 1 does
    // everything on the calling thread). Never more than the machine has cores.
    void setMaxThreads(unsigned threads) { maxThreads_ = threads < 1 ? 1 : threads; }
    unsigned maxThreads() const { return maxThreads_; }

    // Runs work(0) .. work(count - 1) on this thread and as many helpers as maxThreads allows,
    // and returns when all are done. Each call of work may touch only what belongs to its own
    // index. Called from one thread at a time (the main thread). Helpers that cannot be started
    // leave their share to the others.
    void forEach(std::size_t count, const std::function<void(std::size_t)>& work);

private:
    DecodePool() = default;
    void run(std::size_t count, std::size_t helpers, const std::function<void(std::size_t)>& work);
    void share();
    void serve();

    unsigned maxThreads_ = 4;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::size_t threads_ = 0, wanted_ = 0, taken_ = 0, busy_ = 0, count_ = 0;
    std::uint64_t batch_ = 0;
    std::atomic<std::size_t> next_{0};
    const std::function<void(std::size_t)>* work_ = nullptr;
};

}  // namespace engine
