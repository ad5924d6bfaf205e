/*
 * Measures, scene after scene, what an engine frame costs against the same draw calls replayed
 * raw. Each iteration records and times director.frame, lets RawFrame upload what the commands
 * need, then times only the replay, so both sides draw the same moment of the scene. The medians
 * of the two sample sets become one table row per scene.
 */
#include "bench/scene_frames.h"

#include <cstdio>
#include <functional>
#include <string>

#include "bench/raw_frame.h"
#include "bench/sample_set.h"
#include "colouring/cdongwu.h"
#include "colouring/chaiyang.h"
#include "colouring/ctianse.h"
#include "colouring/czhiwu.h"
#include "doodle/ctuya.h"
#include "engine/director.h"
#include "gallery/cbaocun.h"
#include "gallery/cbaocunci.h"
#include "menu/cselect.h"
#include "menu/hello_world.h"
#include "menu/help.h"

namespace bench {

namespace {

// A frame's cost at 60 frames a second, as a share of the frame's time (for the note).
std::string shareOfFrame(double ms) {
    // A 60 Hz frame lasts 16.67 ms, so 5 ms gives 30%.
    char text[48];
    std::snprintf(text, sizeof text, "%.0f%% of a 60 Hz frame", ms / (1000.0 / 60) * 100);
    return text;
}

// The other cases need only createScene; here the viewer found under tag 1 is also initialised
// with 1 before the scene is shown. Without such a child the scene is returned as it is.
engine::Scene* viewerOfPicture1() {
    engine::Scene* scene = Cbaocunci::createScene();
    if (auto* viewer = dynamic_cast<Cbaocunci*>(scene->getChildByTag(1))) viewer->init(1);
    return scene;
}

}  // namespace

void SceneFrames::run(FigureTable& table) {
    struct Case {
        const char* name;
        std::function<engine::Scene*()> make;
        int pictures;  // saved pictures in the store first
        const char* state;
    };
    const Case cases[] = {
        {"HelloWorld", HelloWorld::createScene, 0, "play button pulsing, bear swaying"},
        {"Cselect", Cselect::createScene, 0, "after the entrance"},
        {"Help", Help::createScene, 0, "first page"},
        {"Ctuya", Ctuya::createScene, 0, "idle canvas and controls"},
        {"Ctianse", Ctianse::createScene, 0, "three cards"},
        {"Cdongwu", Cdongwu::createScene, 0, "five pictures at home"},
        {"Czhiwu", Czhiwu::createScene, 0, "five pictures at home"},
        {"Chaiyang", Chaiyang::createScene, 0, "five pictures at home"},
        {"Cbaocun", Cbaocun::createScene, 10, "ten thumbnails"},
        {"Cbaocunci", viewerOfPicture1, 1, "one picture"},
    };
    engine::Director& director = engine::Director::instance();
    constexpr int kSettle = 60, kWarmUp = 20;
    for (const Case& c : cases) {
        // Clearing comes before saving, and both before make(), so an earlier case's pictures do
        // not carry over into this scene.
        stage_.clearData();
        if (c.pictures > 0) stage_.savePictures(c.pictures);
        stage_.show(c.make());
        stage_.frames(kSettle);
        // The cost of a frame drawn: the game draws none while its screen is still, and every
        // one while something on it moves.
        director.setSkipUnchangedFrames(false);

        // Made anew for each scene, so textures uploaded for the last one are not reused.
        RawFrame raw(EngineStage::kWidth, EngineStage::kHeight);
        SampleSet game, baseline;
        double difference = 0;
        for (int i = 0; i < kWarmUp + frames_; ++i) {
            stage_.device().startRecording();
            const double t0 = nowMs();
            director.frame(EngineStage::kFrame);
            const double t1 = nowMs();
            // A reference to the device's own list, valid until the next startRecording empties
            // it.
            const auto& commands = stage_.device().stopRecording();
            raw.prepare(stage_.device(), commands);
            const double t2 = nowMs();
            raw.draw(commands);
            const double t3 = nowMs();
            // With frames_ at 100, i runs from 0 to 119: the first 20 are dropped and 119 is also
            // compared.
            if (i < kWarmUp) continue;
            game.add(t1 - t0);
            baseline.add(t3 - t2);
            // The comparison reads the screen back, so it stays outside both timings.
            if (i == kWarmUp + frames_ - 1) difference = raw.differenceFrom(stage_.device().screen());
        }
        char note[160];
        std::snprintf(note, sizeof note, "%zu copies; %s; pictures differ in %.1f%% of pixels", raw.copies(),
                      shareOfFrame(game.median()).c_str(), difference * 100);
        table.add(FigureTable::ratio(
            "Frames, software renderer 1024x576: the scene's whole frame / the same pictures as plain SDL copies",
            std::string("frame: ") + c.name + " (" + c.state + ")", game.median(), baseline.median(), 1.3, note));
    }
    director.setSkipUnchangedFrames(true);
    stage_.clearData();
}

}  // namespace bench
