#include "bench/size_frames.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/flight_figure.h"
#include "bench/frame_copy.h"
#include "bench/sample_set.h"
#include "doodle/ctuya.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "gallery/cbaocun.h"
#include "menu/hello_world.h"

namespace bench {

namespace {

// Steps from the start, 1 to `legs` and back again, at frame i of a finger going to and fro.
float toAndFro(int i, int legs) {
    const int along = i % (2 * legs);
    return float(along < legs ? along + 1 : 2 * legs - along - 1);
}

constexpr const char* kGroup = "Headless, one core: what a frame adds to one that changes nothing";
constexpr int kWarmUp = 20;

// Frames with something going on and frames of the same scene with nothing changing, alternately:
// `act` does what happens before a frame (a finger's movement, or nothing), then a frame of 1/60 s
// runs; then a frame in which the clock stands still and nothing is touched.
struct Alternation {
    SampleSet active, still;
    std::uint64_t activeShown = 0, stillShown = 0;

    void run(EngineStage& stage, int pairs, const std::function<void(int)>& act) {
        engine::Director& director = engine::Director::instance();
        for (int i = 0; i < kWarmUp + pairs; ++i) {
            const std::uint64_t p0 = stage.framesPresented();
            const double t0 = nowMs();
            act(i);
            director.frame(EngineStage::kFrame);
            const double t1 = nowMs();
            const std::uint64_t p1 = stage.framesPresented();
            director.frame(0);
            const double t2 = nowMs();
            const std::uint64_t p2 = stage.framesPresented();
            if (i < kWarmUp) continue;
            active.add(t1 - t0);
            still.add(t2 - t1);
            activeShown += p1 - p0;
            stillShown += p2 - p1;
        }
    }
    // Empty, or what was wrong with the frames: a figure whose frames with something going on
    // showed nothing new has measured nothing.
    std::string check(int pairs) const {
        if (activeShown * 10 < std::uint64_t(pairs) * 9)
            return "only " + std::to_string(activeShown) + " of " + std::to_string(pairs) +
                   " frames with it going on were drawn";
        return "";
    }
    double extra() const { return active.median() - still.median(); }
};

}  // namespace

void SizeFrames::declareRows(SizeTable& table) {
    using Goal = SizeTable::Goal;
    const ScreenSize uhd{3840, 2160};
    table.row("copy", kGroup, "one memory copy of the whole ARGB frame (memcpy, not in cache)", "ms");
    table.row("title", kGroup, "title, nothing touched (play button pulsing, bear swaying): extra time a frame", "ms");
    table.row("title/copy", kGroup, "  the same against the memory copy", "x", SizeTable::Judge::AtMost, {Goal{uhd, 0.5}});
    table.row("stroke", kGroup, "doodle stroke (a drag across the paper, 14 points a frame): extra time a frame", "ms");
    table.row("stroke/copy", kGroup, "  the same against the memory copy", "x", SizeTable::Judge::AtMost, {Goal{uhd, 1}});
    table.row("flight", kGroup, "fly-to-gallery copy after a save: extra time a frame, over its 120", "ms");
    table.row("flight/copy", kGroup, "  the same against the memory copy", "x", SizeTable::Judge::AtMost, {Goal{uhd, 3}});
    table.row("drag", kGroup, "gallery drag (the row of ten pictures, 20 points a frame): extra time a frame", "ms");
    table.row("drag/copy", kGroup, "  the same against the memory copy", "x", SizeTable::Judge::AtMost, {Goal{uhd, 3}});
}

void SizeFrames::run(SizeTable& table, const ScreenSize& size) {
    OneCore core;
    const double copy = frameCopyMs(size.width, size.height, copies_);
    if (copy > 0) table.set("copy", size, copy);
    else table.missing("copy", size, "no memory for the buffers");

    EngineStage stage(assetDir_, size.width, size.height, EngineStage::Recording::Off);
    struct Figure {
        const char* key;
        Extra (SizeFrames::*measure)(EngineStage&);
    };
    const Figure figures[] = {
        {"title", &SizeFrames::title},
        {"stroke", &SizeFrames::stroke},
        {"flight", &SizeFrames::flight},
        {"drag", &SizeFrames::galleryDrag},
    };
    for (const Figure& f : figures) {
        const Extra extra = (this->*f.measure)(stage);
        const std::string ratio = std::string(f.key) + "/copy";
        if (!extra.error.empty()) {
            table.missing(f.key, size, extra.error);
            continue;
        }
        if (core.core() < 0) {
            table.missing(f.key, size, "the process could not be held to one core");
            continue;
        }
        table.set(f.key, size, extra.ms);
        if (copy > 0) table.set(ratio, size, extra.ms / copy);
    }
    engine::Director::instance().setSkipUnchangedFrames(true);
    stage.clearData();
}

SizeFrames::Extra SizeFrames::title(EngineStage& stage) {
    stage.clearData();
    stage.show(HelloWorld::createScene());
    stage.frames(60);
    Alternation frames;
    frames.run(stage, pairs_, [](int) {});
    return {frames.extra(), frames.check(pairs_)};
}

SizeFrames::Extra SizeFrames::stroke(EngineStage& stage) {
    stage.clearData();
    stage.show(Ctuya::createScene());
    if (!dynamic_cast<Ctuya*>(stage.layer())) return {-1, "the doodle scene did not build"};
    stage.frames(30);
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    // To and fro across the paper at 14 points a frame (a child's brisk stroke, 840 points a second).
    constexpr float kLeft = 100, kStep = 14, kY = 300;
    constexpr int kLegs = 50;
    input.touchBegan({kLeft, kY});
    stage.frames(1);
    Alternation frames;
    frames.run(stage, pairs_, [&](int i) {
        input.touchMoved({kLeft + kStep * toAndFro(i, kLegs), kY + float(i % 3)});
    });
    input.touchEnded({kLeft, kY});
    stage.frames(1);
    return {frames.extra(), frames.check(pairs_)};
}

SizeFrames::Extra SizeFrames::flight(EngineStage& stage) {
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = director.getEventDispatcher();
    const engine::Vec2 save{955, 50};
    SampleSet extras;
    std::uint64_t shown = 0;
    // One flight more than asked, the first a warm-up.
    for (int flight = 0; flight <= flights_; ++flight) {
        stage.clearData();
        stage.show(Ctuya::createScene());
        stage.frames(30);
        input.touchBegan(save);
        input.touchEnded(save);
        stage.frames(FlightFigure::kCallbackFrames);
        if (!FlightFigure::flyingCopy(stage.layer())) return {-1, "no copy flew after the save"};
        double active = 0, still = 0;
        const std::uint64_t before = stage.framesPresented();
        std::uint64_t stillShown = 0;
        for (int f = 0; f < FlightFigure::kFlightFrames; ++f) {
            const double t0 = nowMs();
            director.frame(EngineStage::kFrame);
            const double t1 = nowMs();
            const std::uint64_t p = stage.framesPresented();
            director.frame(0);
            const double t2 = nowMs();
            stillShown += stage.framesPresented() - p;
            active += t1 - t0;
            still += t2 - t1;
        }
        if (flight == 0) continue;
        shown += stage.framesPresented() - before - stillShown;
        extras.add((active - still) / FlightFigure::kFlightFrames);
    }
    const std::uint64_t wanted = std::uint64_t(flights_) * FlightFigure::kFlightFrames;
    if (shown * 10 < wanted * 9)
        return {-1, "only " + std::to_string(shown) + " of " + std::to_string(wanted) + " frames of the flights were drawn"};
    return {extras.median(), ""};
}

SizeFrames::Extra SizeFrames::galleryDrag(EngineStage& stage) {
    stage.clearData();
    stage.savePictures(10);
    stage.show(Cbaocun::createScene());
    // Until the pictures near the screen have come and the screen is still.
    int quiet = 0;
    for (int f = 0; f < 600 && quiet < 10; ++f) {
        const std::uint64_t before = stage.framesPresented();
        stage.frames(1);
        quiet = stage.framesPresented() == before ? quiet + 1 : 0;
    }
    engine::EventDispatcher& input = engine::Director::instance().getEventDispatcher();
    // 600 points to the left and back at 20 points a frame, over and over; the row never passes
    // its home, where it would stop following the finger.
    constexpr float kStart = 900, kStep = 20, kY = 288;
    constexpr int kLegs = 30;
    input.touchBegan({kStart, kY});
    stage.frames(1);
    Alternation frames;
    frames.run(stage, pairs_, [&](int i) {
        input.touchMoved({kStart - kStep * toAndFro(i, kLegs), kY});
    });
    input.touchEnded({kStart, kY});
    stage.frames(1);
    return {frames.extra(), frames.check(pairs_)};
}

}  // namespace bench
