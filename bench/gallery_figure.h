#pragma once
// Building the gallery with ten saved pictures (listing, decoding, textures, thumbnails, the first
// frame drawn) beside the same work done with libjpeg-turbo and SDL directly, and beside decoding
// the ten files at full size with SDL_image; the gallery with 100 and 1000 pictures beside the
// gallery with ten; and the gallery with nine pictures too costly to decode, beside the same
// gallery without them.

#include <utility>

#include "bench/engine_stage.h"
#include "bench/figure_table.h"

namespace bench {

class GalleryFigure {
public:
    GalleryFigure(EngineStage& stage, int builds) : stage_(stage), builds_(builds) {}
    void run(FigureTable& table);

private:
    // The gallery with pictures it must refuse quickly, beside the same gallery without them.
    void runWithManyScanPictures(FigureTable& table);
    // The median times of building the gallery over `few` and over `many` pictures and drawing
    // its first frame, built alternately.
    std::pair<double, double> buildMs(int few, int many, int builds);

    EngineStage& stage_;
    int builds_;
};

}  // namespace bench
