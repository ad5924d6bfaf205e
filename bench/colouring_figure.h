#pragma once
// One touch on the enlarged lion (the most crowded picture, twelve parts): the page's hit test,
// which asks each part under the finger whether its image shows there, beside the same test by
// the parts' rectangles and centres alone.

#include "bench/engine_stage.h"
#include "bench/figure_table.h"

namespace bench {

class ColouringFigure {
public:
    ColouringFigure(EngineStage& stage, int samples) : stage_(stage), samples_(samples) {}
    void run(FigureTable& table);

private:
    EngineStage& stage_;
    int samples_;
};

}  // namespace bench
