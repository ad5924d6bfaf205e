// The allocator keeps pictures out of the heap once asked: a block of a picture's size freed
// earlier no longer lifts the size from which blocks get pages of their own, so the next
// picture's block is mapped apart (and goes back to the system when freed) instead of being cut
// from the heap, where it would fragment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/heap_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define CRAYONBOX_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRAYONBOX_OWN_ALLOCATOR 1
#endif
#endif

TEST(HeapMemory, APictureFreedEarlierDoesNotDrawTheNextIntoTheHeap) {
#if !defined(__GLIBC__) || defined(CRAYONBOX_OWN_ALLOCATOR)
    GTEST_SKIP() << "only glibc's allocator is tuned";
#else
    engine::HeapMemory::keepPicturesOutOfTheHeap();
    // A whole screen picture (1024x576, 4 bytes a pixel), freed: left to itself, glibc would now
    // serve blocks up to its size from the heap.
    void* screen = std::malloc(1024 * 576 * 4);
    ASSERT_NE(screen, nullptr);
    std::memset(screen, 1, 1024 * 576 * 4);
    std::free(screen);
    const std::size_t mappedBefore = mallinfo2().hblks;
    void* next = std::malloc(1200 * 1024);  // a little more than the threshold of 1 MiB
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1) << "the picture's block was cut from the heap";
    std::free(next);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "the picture's pages stayed after it was freed";
#endif
}

}  // namespace
