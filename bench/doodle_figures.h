#pragma once
// The doodle's two heavy moments, each beside its raw baseline in the same run: one finger
// movement at the thinnest brush (50 points, 502 stamps) and at the thickest (100 points, 18
// stamps), and a whole save touch (capture of the screen, the store's count with nine pictures
// there, JPEG encoding, the checked write and rename), warm and as the first save of a fresh
// process.

#include <string>

#include "bench/engine_stage.h"
#include "bench/figure_table.h"

namespace bench {

class DoodleFigures {
public:
    DoodleFigures(EngineStage& stage, int strokes, int saves) : stage_(stage), strokes_(strokes), saves_(saves) {}
    void run(FigureTable& table);
    // The child's side of the cold save: in this fresh process, one save into the store at
    // `dataDir`; prints its time in ms. The exit status (0 when it saved).
    static int coldSaveChild(EngineStage& stage, const std::string& dataDir);

private:
    void stroke(FigureTable& table, float brushScale, float length, int expectedStamps);
    void save(FigureTable& table);
    // The first save in a fresh process, with nine pictures there and with none.
    void coldSave(FigureTable& table);

    EngineStage& stage_;
    int strokes_, saves_;
};

}  // namespace bench
