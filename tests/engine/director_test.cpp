// The frame loop: scene changes at the next frame, what an old scene leaves behind, the end,
// and the stopped loop.
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Builds a scene with one empty layer. The name is what the tests look for in the "scene" trace
// events; layerOut is for tests that need to hang something on the layer.
Scene* namedScene(const std::string& name, Layer** layerOut = nullptr) {
    Scene* scene = Scene::create();
    scene->setName(name);
    Layer* layer = Layer::create();
    scene->addChild(layer);
    if (layerOut) *layerOut = layer;
    return scene;
}

// Counts what a scene's layer still gets: timers, an action's steps, touches and keys.
struct Probe {
    int timers = 0, steps = 0, touches = 0, keys = 0;
    // The callbacks capture this, so a Probe must stay where it is and outlive whatever can still
    // call them.
    void attach(Layer* layer) {
        // Both timers add to the same count: the first once after 0.1 s (6 frames), the second in
        // each frame.
        layer->scheduleOnce([this](float) { ++timers; }, 0.1f, "later");
        layer->schedule([this](float) { ++timers; }, "every");
        // The zero delay makes a round take no time, and the tests count on one call per frame
        // from it.
        layer->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0), CallFunc::create([this] { ++steps; })})));
        auto* touch = TouchListener::create();
        // Returning true claims the touch, which is what brings its end to this listener as well;
        // one tap therefore counts as 2.
        touch->onTouchBegan = [this](Touch*, Event*) { ++touches; return true; };
        touch->onTouchEnded = [this](Touch*, Event*) { ++touches; };
        auto* key = KeyListener::create();
        key->onKeyReleased = [this](KeyCode, Event*) { ++keys; };
        auto& dispatcher = Director::instance().getEventDispatcher();
        dispatcher.addListener(touch, layer);
        dispatcher.addListener(key, layer);
    }
};

}  // namespace

// Adds nothing to the base fixture and starts no scene, so that the tests can watch the first one
// come in themselves.
class DirectorTest : public enginetest::EngineTest {};

TEST_F(DirectorTest, TheFirstSceneRunsFromTheNextFrame) {
    Scene* scene = namedScene("First");
    // This is only a request: nothing runs until the frame below takes it up. The trace event then
    // carries frame 1, so the counter has already moved on when the change is made.
    director().runFirstScene(scene);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(scene->isRunning());
    director().frame(enginetest::kFrame);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_TRUE(scene->isRunning());
    const auto changes = events("scene");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].get("name"), "First");
    EXPECT_EQ(changes[0].frame, 1u);
}

TEST_F(DirectorTest, ReplacementTakesEffectAtTheNextFrameAndTheOldSceneNeverActsAgain) {
    Layer* oldLayer = nullptr;
    director().runFirstScene(namedScene("Old", &oldLayer));
    frames(1);
    Probe probe;
    probe.attach(oldLayer);
    frames(1);
    EXPECT_EQ(probe.steps, 1);

    Layer* newLayer = nullptr;
    Scene* next = namedScene("New", &newLayer);
    RefPtr<Layer> keepOld(oldLayer);  // to look at it after its scene is gone
    director().replaceScene(next);
    // Until the next frame the old scene is still the one that runs and hears input.
    EXPECT_EQ(director().getRunningScene()->getName(), "Old");
    director().getEventDispatcher().touchBegan({1, 1});
    director().getEventDispatcher().touchEnded({1, 1});
    EXPECT_EQ(probe.touches, 2);

    frames(1);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_FALSE(oldLayer->isRunning());
    EXPECT_EQ(oldLayer->getParent(), nullptr);  // its scene was released with the change
    // Taken after the frame of the change. That timers is still 1, from the one frame before it,
    // shows that the change comes before the timers run: the old scene got nothing in that frame
    // either.
    const int timers = probe.timers, steps = probe.steps;
    // Half a second, well past the 0.1 s at which the one-shot timer would have fired on a live
    // layer.
    frames(30);
    director().getEventDispatcher().touchBegan({1, 1});
    director().getEventDispatcher().touchEnded({1, 1});
    director().getEventDispatcher().keyReleased(KeyCode::Back);
    EXPECT_EQ(probe.timers, timers);
    EXPECT_EQ(probe.steps, steps);
    EXPECT_EQ(probe.touches, 2);
    EXPECT_EQ(probe.keys, 0);
    EXPECT_EQ(timers, 1);  // the 0.1 s timer never came due
}

// A second request before the frame replaces the first. B never runs and leaves no trace event, so
// the list holds just A and C.
TEST_F(DirectorTest, TheLastRequestedSceneWins) {
    director().runFirstScene(namedScene("A"));
    frames(1);
    director().replaceScene(namedScene("B"));
    director().replaceScene(namedScene("C"));
    frames(1);
    EXPECT_EQ(director().getRunningScene()->getName(), "C");
    const auto changes = events("scene");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].get("name"), "C");
}

TEST_F(DirectorTest, EndTearsDownAtTheNextFrame) {
    Layer* layer = nullptr;
    director().runFirstScene(namedScene("Only", &layer));
    frames(1);
    Probe probe;
    probe.attach(layer);
    // Like a scene change, the end waits for the next frame, here the second. It comes before that
    // frame's timers and actions, which is why the probe attached just above counts nothing.
    director().end();
    EXPECT_FALSE(director().hasEnded());
    frames(1);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    ASSERT_EQ(events("end").size(), 1u);
    EXPECT_EQ(events("end")[0].frame, 2u);
    EXPECT_EQ(probe.timers + probe.steps, 0);
    // Frames after the end are ignored, so the count stays at 2.
    frames(5);
    EXPECT_EQ(director().frameCount(), 2u);
}

TEST_F(DirectorTest, AStoppedFrameLoopRunsAndCountsNothing) {
    Layer* layer = nullptr;
    director().runFirstScene(namedScene("Only", &layer));
    frames(1);
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, "t");
    director().stopFrameLoop();
    director().stopFrameLoop();  // a second notice changes nothing
    // These ten frames add neither ticks nor time. After the restart the next one is frame 2 and
    // the clock reads 2/60 s, not 12/60.
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director().frameCount(), 1u);
    director().startFrameLoop();
    director().startFrameLoop();
    frames(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director().frameCount(), 2u);
    EXPECT_NEAR(director().time(), 2.0 / 60, 1e-6);
    // Only the changes are traced, each at the frame it happened in.
    const auto loop = events("loop");
    ASSERT_EQ(loop.size(), 2u);
    EXPECT_EQ(loop[0].get("op"), "stop");
    EXPECT_EQ(loop[1].get("op"), "start");
    // The count stood still while stopped, so the start is traced at frame 1, the last one that
    // ran.
    EXPECT_EQ(loop[1].frame, 1u);
}

TEST_F(DirectorTest, TraceEventsCarryTheFrameAndTime) {
    director().runFirstScene(namedScene("Only"));
    frames(3);
    // Emitted between frames, the event gets the number and time of the last frame run: 3 and 3/60
    // = 0.05 s. The values go in with their own types, and get() returns them as text.
    Trace::instance().emit("effect", {{"file", std::string("click.wav")}, {"loop", false}, {"n", 3LL}, {"x", 0.5}});
    const auto e = events("effect");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].frame, 3u);
    EXPECT_NEAR(e[0].t, 3.0 / 60, 1e-6);
    EXPECT_EQ(e[0].get("file"), "click.wav");
    EXPECT_EQ(e[0].get("loop"), "false");
    EXPECT_EQ(e[0].get("n"), "3");
    EXPECT_EQ(e[0].get("x"), "0.5");
    EXPECT_EQ(e[0].get("absent"), "");
}
