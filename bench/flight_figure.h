#pragma once
// The fly-to-gallery copy on the software renderer: the 120 frames of its flight after a save
// (the tilted picture shrinking from full size into the save button) beside the same 120 frames
// with the copy hidden, in the doodle and on a colouring page. Same scene, same save, same
// actions; only the copy's drawing differs. Whole flights alternate, one with and one without.

#include "bench/engine_stage.h"
#include "bench/figure_table.h"

namespace bench {

class FlightFigure {
public:
    FlightFigure(EngineStage& stage, int flights) : stage_(stage), flights_(flights) {}
    void run(FigureTable& table);

private:
    EngineStage& stage_;
    int flights_;
};

}  // namespace bench
