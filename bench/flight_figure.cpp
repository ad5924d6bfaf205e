#include "bench/flight_figure.h"

#include <cstdio>
#include <functional>
#include <string>

#include "bench/sample_set.h"
#include "colouring/cdongwu.h"
#include "doodle/ctuya.h"
#include "engine/director.h"

namespace bench {

engine::Node* FlightFigure::flyingCopy(engine::Node* layer) {
    if (!layer) return nullptr;
    for (engine::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == 10 && child->getRotation() != 0) return child;
    return nullptr;
}

void FlightFigure::run(FigureTable& table) {
    struct Case {
        const char* name;
        // A factory and not a scene, because every flight shows a newly made one.
        std::function<engine::Scene*()> make;
        engine::Vec2 saveButton;
    };
    const Case cases[] = {
        {"doodle (Ctuya)", Ctuya::createScene, {955, 50}},
        {"colouring page (Cdongwu)", Cdongwu::createScene, {850, 50}},
    };
    char section[160];
    std::snprintf(section, sizeof section,
                  "Fly-to-gallery copy, software renderer %dx%d: the flight's frames / the same frames with the copy "
                  "hidden",
                  stage_.width(), stage_.height());
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = director.getEventDispatcher();
    for (const Case& c : cases) {
        // The 120 is written out here, so it must change together with kFlightFrames.
        const std::string what = std::string("fly-in: ") + c.name + ", mean of the 120 frames";
        SampleSet shown, hidden, firstShown, firstHidden;
        bool measured = true;
        // One flight more than asked, the first of each kind a warm-up.
        for (int i = 0; i < 2 * (flights_ + 1) && measured; ++i) {
            const bool withCopy = i % 2 == 0;
            stage_.clearData();
            stage_.show(c.make());
            stage_.frames(30);
            input.touchBegan(c.saveButton);
            input.touchEnded(c.saveButton);
            // The copy does not exist until these frames have run, so the search has to come after
            // them.
            stage_.frames(kCallbackFrames);
            engine::Node* copy = flyingCopy(stage_.layer());
            if (!copy) {
                table.missing(section, what, "no copy flew after the save");
                measured = false;
                break;
            }
            copy->setVisible(withCopy);
            // Every frame drawn, on both sides: with the copy hidden nothing would change, and the
            // game would draw no frame at all.
            director.setSkipUnchangedFrames(false);
            double total = 0, first = 0;
            for (int f = 0; f < kFlightFrames; ++f) {
                const double t0 = nowMs();
                director.frame(EngineStage::kFrame);
                const double ms = nowMs() - t0;
                total += ms;
                // The first timed frame is also kept apart, as the copy is largest then and a mean
                // over the flight would hide its cost.
                if (f == 0) first = ms;
            }
            if (i < 2) continue;
            (withCopy ? shown : hidden).add(total / kFlightFrames);
            (withCopy ? firstShown : firstHidden).add(first);
        }
        // The break above leaves only the loop over flights; a case without a copy is already
        // listed as missing, and the next case still runs.
        if (!measured) continue;
        char note[200];
        std::snprintf(note, sizeof note,
                      "baseline: the same frames with the copy hidden; the first frame (copy at full size) %.2f ms "
                      "against %.2f ms",
                      firstShown.median(), firstHidden.median());
        // Each sample is one flight's mean frame time, and the medians over flights are compared,
        // so a single disturbed flight has little effect. Medians of 3 ms and 2 ms give 1.50,
        // which just meets the limit.
        table.add(FigureTable::ratio(section, what, shown.median(), hidden.median(), 1.5, note));
    }
    stage_.clearData();
}

}  // namespace bench
