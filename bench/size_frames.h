#pragma once
// What a frame costs on a screen of a given size, headless, on one core, beside the physical limit
// at that size (one memory copy of the whole frame): the title with nothing touched (its play
// button pulses and its bear sways), a stroke dragged across the doodle's paper, the
// fly-to-gallery copy after a save, and the gallery's row of ten pictures dragged sideways.
//
// Each is the time a frame takes with that going on, less the time a frame of the same scene at
// the same moment takes when nothing on it changes (the clock stands still and nothing is
// touched): what the game spends on top of a screen it need not draw again. The two kinds of
// frame alternate, on the stage as the game runs it (every unchanged frame skipped, nothing
// between the engine and the screen).

#include <string>

#include "bench/engine_stage.h"
#include "bench/size_table.h"

namespace bench {

class SizeFrames {
public:
    // `pairs`: frames of each kind per figure; `flights`: flights of the copy measured.
    SizeFrames(std::string assetDir, int pairs, int flights, int copies)
        : assetDir_(std::move(assetDir)), pairs_(pairs), flights_(flights), copies_(copies) {}
    // The rows these figures fill, in the order they print.
    static void declareRows(SizeTable& table);
    // Every figure at `size`, on a stage of that size made for them.
    void run(SizeTable& table, const ScreenSize& size);

private:
    struct Extra {
        double ms = -1;
        std::string error;
    };
    Extra title(EngineStage& stage);
    Extra stroke(EngineStage& stage);
    Extra flight(EngineStage& stage);
    Extra galleryDrag(EngineStage& stage);

    std::string assetDir_;
    int pairs_, flights_, copies_;
};

}  // namespace bench
