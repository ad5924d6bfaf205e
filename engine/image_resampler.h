#pragma once
// Scaling a picture to the size it is drawn at, once, when it is loaded: the design space is
// stretched onto the screen, x and y each by its own factor, and a picture scaled to its place
// beforehand is then drawn as a plain 1:1 copy, sharp at every scale.

#include <cstddef>
#include <cstdint>

#include "engine/image.h"

namespace engine {

class DecodePool;

class ImageResampler {
public:
    // The largest output side; more is a programmer error (asserted), since no screen needs it.
    static constexpr int maxSide = 16384;

    // A new image of width x height (each 1 .. maxSide) showing all of `source` (not empty). Each
    // axis is filtered on its own: a shrinking axis averages the source pixels each output pixel
    // covers, weighted by the area covered (shrinking by 2 averages 2x2 blocks exactly, and no
    // pixel is ever skipped); an enlarging axis interpolates linearly between the nearest two pixel
    // centres, the edges clamped. The filtering is done on premultiplied alpha, so the colour of
    // transparent pixels never bleeds into their neighbours, and the result is straight alpha again
    // (a pixel whose alpha comes to 0 is transparent black). The same size gives an exact copy, a
    // constant colour stays exactly that colour, and an opaque source gives an opaque result.
    //
    // With no pool, everything runs on the calling thread, which may be any thread, a DecodePool
    // job's included. With a pool, a large picture's rows are shared among its threads; that is
    // only for the thread that may call the pool's forEach (the main thread), never from inside one
    // of its jobs. Throws std::bad_alloc when the pixels do not fit in memory, before any work is
    // handed to the pool.
    static Image resampled(const Image& source, int width, int height, DecodePool* pool = nullptr);

    // The same pixels written straight into `rows` (such as a texture's memory), row y starting
    // at rows + y * pitch with width * 4 bytes; the same threads. Throws std::bad_alloc before it
    // writes anything.
    static void resampleInto(const Image& source, int width, int height, std::uint8_t* rows, std::ptrdiff_t pitch,
                             DecodePool* pool = nullptr);
};

}  // namespace engine
