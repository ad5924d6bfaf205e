#pragma once
// Building the gallery with ten saved pictures (listing, decoding, textures, thumbnails, the first
// frame drawn) beside decoding the same ten files at full size with SDL_image into textures; and
// the gallery with nine pictures too costly to decode, beside the same gallery without them.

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
    EngineStage& stage_;
    int builds_;
};

}  // namespace bench
