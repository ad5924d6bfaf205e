#pragma once
// Every scene's frame on the software renderer beside its raw baseline: the same pictures at the
// same places drawn with plain SDL copies, frame by frame in the same run.

#include "bench/engine_stage.h"
#include "bench/figure_table.h"

namespace bench {

class SceneFrames {
public:
    SceneFrames(EngineStage& stage, int frames) : stage_(stage), frames_(frames) {}
    // Adds one row per scene to the table.
    void run(FigureTable& table);

private:
    EngineStage& stage_;
    int frames_;
};

}  // namespace bench
