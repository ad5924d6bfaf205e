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
    static constexpr int kFlightFrames = 120;  // 2 s at 60 frames a second
    static constexpr int kCallbackFrames = 6;  // the copy is added 0.1 s after the save

    FlightFigure(EngineStage& stage, int flights) : stage_(stage), flights_(flights) {}
    void run(FigureTable& table);
    // The copy in flight in the scene's layer (the tilted child at z-order 10), or null.
    static engine::Node* flyingCopy(engine::Node* layer);

private:
    EngineStage& stage_;
    int flights_;
};

}  // namespace bench
