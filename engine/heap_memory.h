#pragma once
// What the game asks of the C library's allocator, so that pictures decoded and freed over a long
// session leave the resident memory level instead of creeping up. Where the allocator offers no
// such controls, both do nothing.

namespace engine {

class HeapMemory {
public:
    // Blocks of a screen picture's size (read-backs, full decodes, surfaces: a 1024x576 picture
    // is 2.3 MB) get pages of their own, handed back the moment they are freed. Made once, at
    // the start of the process, by the program's entry point (a later call changes nothing).
    static void keepPicturesOutOfTheHeap();
    // Hands the heap's free pages back to the system, in every arena (after whole pictures were
    // freed, partly in the decode helpers' arenas).
    static void handBackFreePages();
};

}  // namespace engine
