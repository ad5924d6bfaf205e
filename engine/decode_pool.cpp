/*
 * Spreads indexed work over the calling thread and detached helpers that sleep between batches.
 * run() publishes a batch under the mutex and raises batch_, which wakes the helpers in serve().
 * They and the caller then draw indexes from the atomic next_ in share() until count_ is reached,
 * and the caller returns once busy_ is zero.
 */
#include "engine/decode_pool.h"

#include <algorithm>
#include <thread>

namespace engine {

DecodePool& DecodePool::instance() {
    static auto* pool = new DecodePool();  // never destroyed: its threads wait for ever
    return *pool;
}

void DecodePool::forEach(std::size_t count, const std::function<void(std::size_t)>& work) {
    // hardware_concurrency() may return 0 when the number is unknown. Ten pictures, a limit of 4
    // and 8 cores give 4 threads, so 3 helpers.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({count, std::size_t(maxThreads_), std::size_t(hardware)});
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    run(count, threads - 1, work);
}

void DecodePool::run(std::size_t count, std::size_t helpers, const std::function<void(std::size_t)>& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (threads_ < helpers) {
        try {
            std::thread([this] { serve(); }).detach();
            ++threads_;
        } catch (...) {
            break;
        }
    }
    work_ = &work;
    count_ = count;
    next_ = 0;
    wanted_ = std::min(helpers, threads_);
    taken_ = 0;
    // Set before any helper wakes: even one that finds no index left must check in, since share()
    // reads work_ and count_ without the lock.
    busy_ = wanted_;
    ++batch_;
    lock.unlock();
    wake_.notify_all();
    share();
    lock.lock();
    done_.wait(lock, [this] { return busy_ == 0; });
    work_ = nullptr;
}

void DecodePool::share() {
    for (std::size_t i = next_++; i < count_; i = next_++) (*work_)(i);
}

void DecodePool::serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return batch_ != seen; });
        seen = batch_;
        if (taken_ >= wanted_) continue;  // this batch needs fewer helpers
        ++taken_;
        lock.unlock();
        share();
        lock.lock();
        if (--busy_ == 0) done_.notify_one();
    }
}

}  // namespace engine
