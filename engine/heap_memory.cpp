#include "engine/heap_memory.h"

#include <cstdlib>  // names the C library (__GLIBC__) before it is asked which one this is
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

void HeapMemory::keepPicturesOutOfTheHeap() {
#ifdef __GLIBC__
    // Left to itself, glibc raises this threshold after the first such block is freed and serves
    // later pictures from the heap, where they fragment: over a long session the peak then creeps
    // up for minutes. Gallery thumbnails (a quarter of that) stay below it, so the decode helpers
    // keep reusing heap memory for them instead of paying for fresh pages at every visit.
    static const bool once = ::mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)once;
#endif
}

void HeapMemory::handBackFreePages() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

}  // namespace engine
