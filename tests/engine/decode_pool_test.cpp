// The decode helpers: every item of a batch is done exactly once, on more than one thread when
// allowed and on the caller's alone when not, however the batches and the thread caps follow
// each other (helpers that a batch does not need must sit it out, not run a stale one).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/decode_pool.h"

namespace {

struct Batch {
    std::size_t items;
    unsigned maxThreads;
};

TEST(DecodePool, EachItemIsDoneOnceWhateverTheBatchesAndThreadCaps) {
    engine::DecodePool& pool = engine::DecodePool::instance();
    const unsigned before = pool.maxThreads();
    const bool severalCores = std::thread::hardware_concurrency() >= 2;
    const Batch batches[] = {{0, 4}, {1, 4}, {40, 4}, {40, 2}, {3, 4}, {40, 1}, {200, 4}, {2, 2}, {40, 4}};
    for (const Batch& batch : batches) {
        SCOPED_TRACE(testing::Message() << batch.items << " items on at most " << batch.maxThreads << " threads");
        pool.setMaxThreads(batch.maxThreads);
        std::vector<std::atomic<int>> done(batch.items);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        pool.forEach(batch.items, [&](std::size_t i) {
            done[i].fetch_add(1);
            // Long enough that the helpers woken for the batch take a share of it.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < batch.items; ++i) EXPECT_EQ(done[i].load(), 1) << "item " << i;
        EXPECT_LE(threads.size(), std::size_t(batch.maxThreads));
        if (batch.maxThreads == 1 && batch.items > 0) {
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        }
        if (batch.maxThreads > 1 && batch.items >= 40 && severalCores) {
            EXPECT_GE(threads.size(), 2u) << "no helper took a share";
        }
    }
    pool.setMaxThreads(before);
}

}  // namespace
