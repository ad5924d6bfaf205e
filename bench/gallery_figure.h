#pragma once
// Building the gallery with ten saved pictures (listing, decoding, textures, thumbnails, the first
// frame drawn) beside decoding the same ten files at full size with SDL_image into textures.

#include "bench/engine_stage.h"
#include "bench/figure_table.h"

namespace bench {

class GalleryFigure {
public:
    GalleryFigure(EngineStage& stage, int builds) : stage_(stage), builds_(builds) {}
    void run(FigureTable& table);

private:
    EngineStage& stage_;
    int builds_;
};

}  // namespace bench
