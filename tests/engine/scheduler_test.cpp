// One-shot timers by (owner, key), per-frame functions, and changes made while timers run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine_fixture.h"

using namespace engine;

// Drives timers and per-frame functions by stepping simulated frames, with a layer on stage as
// their usual owner. Callbacks record into local variables, frames(n) moves the engine on, and the
// test then reads those variables, so the frame counts are themselves the timing checks. Callbacks
// capture these locals by reference, so they can write only while the test body is running.
class SchedulerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base fixture must be set up before a scene is started. Being in that scene is what
        // lets the layer's timers run.
        layer = startScene();
    }
    Layer* layer = nullptr;
};

TEST_F(SchedulerTest, AOneShotFiresOnceAtItsFrame) {
    int fired = 0;
    float told = 0;
    layer->scheduleOnce([&](float elapsed) { ++fired; told = elapsed; }, 0.6f, "change");
    // At 60 frames a second 0.6 s takes 36 frames, so after 35 the timer still waits.
    frames(35);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(layer->isScheduled("change"));
    frames(1);
    EXPECT_EQ(fired, 1);
    // The callback is told the whole time waited, not the length of the last frame.
    EXPECT_NEAR(told, 0.6f, 1e-5);
    EXPECT_FALSE(layer->isScheduled("change"));
    frames(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, SchedulingAWaitingOneShotAgainChangesNothing) {
    std::vector<std::string> fired;
    layer->scheduleOnce([&](float) { fired.push_back("first"); }, 0.5f, "tip");
    frames(20);
    // Neither a second timer nor a later deadline nor another function.
    layer->scheduleOnce([&](float) { fired.push_back("second"); }, 0.5f, "tip");
    // Frames 21 to 30 complete the first 0.5 s. Had the second call restarted the wait, nothing
    // would fire before frame 50.
    frames(10);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    // This runs to frame 60, past the point where a second timer would have fired.
    frames(30);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    // Once fired, the key is free again.
    layer->scheduleOnce([&](float) { fired.push_back("third"); }, 0, "tip");
    frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "third"}));
}

TEST_F(SchedulerTest, KeysAreKeptApartByOwner) {
    Node* other = Node::create();
    layer->addChild(other);
    int fired = 0;
    layer->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    other->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    frames(6);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, EveryFrameFunctionsRunInOrderUntilUnscheduled) {
    std::vector<std::string> calls;
    auto& scheduler = director().getScheduler();
    // No owner: process-long work that runs whatever scene is up.
    scheduler.scheduleEveryFrame(nullptr, [&](float dt) { calls.push_back("driver " + std::to_string(dt == enginetest::kFrame)); }, "driver");
    layer->schedule([&](float) { calls.push_back("layer"); }, "tick");
    frames(2);
    // The 1 is the comparison with kFrame turned into text: the step passed in equals it exactly.
    EXPECT_EQ(calls, (std::vector<std::string>{"driver 1", "layer", "driver 1", "layer"}));
    layer->unschedule("tick");
    calls.clear();
    frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"driver 1"});
    // This clears the layer's functions only. The driver is kept under a null owner, so it stays.
    layer->unscheduleAll();
    EXPECT_TRUE(scheduler.isScheduled(nullptr, "driver"));
}

TEST_F(SchedulerTest, TimersAddedWhileRunningWaitForTheNextUpdate) {
    std::vector<int> frameOf;
    layer->scheduleOnce(
        [&](float) {
            frameOf.push_back(int(director().frameCount()));
            // Rescheduling its own key from inside works: the timer is no longer waiting.
            layer->scheduleOnce([&](float) { frameOf.push_back(int(director().frameCount())); }, 0, "again");
            layer->schedule([&](float) { frameOf.push_back(-int(director().frameCount())); }, "each");
        },
        0, "first");
    frames(1);
    ASSERT_EQ(frameOf.size(), 1u);
    frames(1);
    // The first function runs in frame 2, and what it adds runs in frame 3. The minus sign marks
    // the per-frame function's entry.
    EXPECT_EQ(frameOf, (std::vector<int>{2, 3, -3}));
}

TEST_F(SchedulerTest, AFunctionMayUnscheduleItselfAndOthers) {
    int a = 0, b = 0;
    // This runs before "b" and removes it in the middle of the update, so "b" must be skipped even
    // in that first frame.
    layer->schedule([&](float) { ++a; layer->unscheduleAll(); }, "a");
    layer->schedule([&](float) { ++b; }, "b");
    frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, TimersOfANodeOffStageWait) {
    RefPtr<Node> waiting(Node::create());  // nothing else holds it until it is added
    int fired = 0;
    waiting->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
    frames(60);
    EXPECT_EQ(fired, 0);
    layer->addChild(waiting.get());
    // The 60 frames off stage count for nothing: the full 30 frames of the delay start once the
    // node is added.
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}
