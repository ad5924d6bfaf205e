// Action timing on the frame clock: exact last steps, left-over time carried on, and the
// action manager's tolerance of changes made while it steps.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions.h"
#include "engine/node.h"
#include "engine_fixture.h"

using namespace engine;

// Gives each test a running scene with one fresh node on its layer. Frames are 1/60 s, so a
// duration times 60 is the number of frames an action takes: 0.5 s is 30 frames.
class ActionsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = startScene();
        node = Node::create();
        layer->addChild(node);
    }
    Layer* layer = nullptr;
    Node* node = nullptr;
};

// Targets are compared with ==, not EXPECT_NEAR: the last step has to set the exact target, not a
// sum of small steps. A new node per case keeps the defaults as the start, which is why "move by"
// expects 0 + 10.1f.
TEST_F(ActionsTest, EachKindLandsExactlyOnItsTargetAtItsLastFrameAndNotBefore) {
    struct Case {
        const char* what;
        std::function<Action*()> make;
        int lastFrame;
        std::function<bool(const Node*)> onTarget;
    } cases[] = {
        {"move to", [] { return MoveTo::create(0.5f, {300.3f, -17.7f}); }, 30,
         [](const Node* n) { return n->getPosition() == Vec2(300.3f, -17.7f); }},
        {"move by", [] { return MoveBy::create(0.5f, {10.1f, 20.2f}); }, 30,
         [](const Node* n) { return n->getPosition() == Vec2(0 + 10.1f, 0 + 20.2f); }},
        {"scale to", [] { return ScaleTo::create(0.3f, 1.7f); }, 18,
         [](const Node* n) { return n->getScaleX() == 1.7f && n->getScaleY() == 1.7f; }},
        {"rotate by", [] { return RotateBy::create(2.0f, -33.3f); }, 120,
         [](const Node* n) { return n->getRotation() == -33.3f; }},
        {"fade out", [] { return FadeOut::create(0.25f); }, 15, [](const Node* n) { return n->getOpacity() == 0; }},
        {"delay", [] { return DelayTime::create(0.6f); }, 36, [](const Node*) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        layer->addChild(n);
        n->runAction(c.make());
        frames(c.lastFrame - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "done one frame early";
        // The delay has no target and its check is true at any time, so it cannot be tested for
        // being early.
        if (c.lastFrame > 1 && std::string(c.what) != "delay") {
            EXPECT_FALSE(c.onTarget(n)) << "on target early";
        }
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(c.onTarget(n));
        n->removeFromParent();
    }
}

// Frame 15 of 30 is half way: x is 100 + 60 / 2 = 130 and y is 100 - 60 / 2 = 70.
TEST_F(ActionsTest, MoveIsLinearOnTheWay) {
    node->setPosition(100, 100);
    node->runAction(MoveTo::create(0.5f, {160, 40}));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 70, 1e-3);
}

TEST_F(ActionsTest, FadesStartFromTheCurrentOpacity) {
    node->setOpacity(100);
    node->runAction(FadeIn::create(0.5f));
    frames(15);
    EXPECT_EQ(node->getOpacity(), 178);  // 100 + 155 / 2, rounded
    frames(15);
    EXPECT_EQ(node->getOpacity(), 255);

    // The first fade has ended by now, so the two never work on the opacity together. Half of the
    // way from 200 to 0 is 100; a fade that assumed a start of 255 would be at about 128.
    node->setOpacity(200);
    node->runAction(FadeOut::create(0.5f));
    frames(15);
    EXPECT_EQ(node->getOpacity(), 100);
    frames(15);
    EXPECT_EQ(node->getOpacity(), 0);
}

// The parts last 0.3 + 0 + 0.3 s, so the call is due at frame 36, and the frames below add up to
// 18 + 9 + 8 + 1. The empty delay must not cost a frame of its own, or the call would come at 37.
TEST_F(ActionsTest, SequenceCallsAtTheSumOfItsPartsAndCarriesLeftOverTime) {
    int calledAt = -1;
    node->setOpacity(0);
    node->runAction(Sequence::create({FadeIn::create(0.3f), DelayTime::create(0), FadeOut::create(0.3f),
                                      CallFunc::create([&] { calledAt = int(director().frameCount()); })}));
    const auto start = director().frameCount();
    frames(18);
    EXPECT_EQ(node->getOpacity(), 255);
    frames(9);
    EXPECT_NEAR(node->getOpacity(), 128, 1);  // half way down: 255 - 127.5
    frames(8);
    EXPECT_EQ(calledAt, -1);
    frames(1);
    EXPECT_EQ(calledAt - int(start), 36);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceStartsEachPartFromWhereThePreviousLeftTheNode) {
    // 0.025 s parts are a frame and a half: the second part starts inside a frame.
    node->runAction(Sequence::create({MoveBy::create(0.025f, {30, 0}), MoveTo::create(0.025f, {30, 60})}));
    // The time left for the second part is 0.0333 - 0.025 = 0.0083 s, a third of its length, so y
    // is 60 / 3 = 20. x stays at 30 because MoveTo takes its start when its turn comes; taken when
    // the sequence began, it would give 10 here.
    frames(2);  // 0.0333 s: the first part done, the second a third of the way
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(30, 60));
}

// After 0.25 s the scale is done, the move is half way (25) and the rotation a quarter of the way
// (22.5). The spawn counts as one running action until its longest part, the rotation, ends at
// frame 60.
TEST_F(ActionsTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    node->runAction(Spawn::create({MoveTo::create(0.5f, {50, 50}), ScaleTo::create(0.25f, 2), RotateBy::create(1, 90)}));
    frames(15);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(node->getRotation(), 22.5f, 1e-3);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(50, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftOverTimeIntoTheNextRound) {
    // Rounds of a frame and a half: without the carry each round would lose half a frame.
    node->runAction(RepeatForever::create(MoveBy::create(0.025f, {10, 0})));
    // Three frames are 0.05 s, exactly two rounds. If each round began on a new frame it would
    // take two frames, and the second would be at 3 frames only part of the way to 20; after 60
    // frames there would be 30 rounds, not 40.
    frames(3);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    frames(57);  // one second in all: 40 rounds
    EXPECT_NEAR(node->getPositionX(), 400, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// A round is 30 frames. After 75 frames two rounds are complete and the third is half done, which
// is the moment its first part reaches 1.2.
TEST_F(ActionsTest, RepeatedSequenceCallsOncePerRound) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.25f, 1.2f), ScaleTo::create(0.25f, 1), CallFunc::create([&] { ++calls; })})));
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    frames(45);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getScaleX(), 1.2f, 1e-5);
}

TEST_F(ActionsTest, ActionsOfANodeOffStageWaitUntilItIsOnStage) {
    RefPtr<Node> waiting(Node::create());  // nothing else holds it until it is added
    // The 60 frames off stage are twice the action's length, yet none of them count: once added,
    // the node still needs the full 30 frames to arrive.
    waiting->runAction(MoveTo::create(0.5f, {10, 0}));
    frames(60);
    EXPECT_EQ(waiting->getPosition(), Vec2(0, 0));
    layer->addChild(waiting.get());
    frames(30);
    EXPECT_EQ(waiting->getPosition(), Vec2(10, 0));
}

TEST_F(ActionsTest, ChangesMadeWhileStepping) {
    // An action started from inside a step takes its first step in the next frame; a node that
    // removes itself from inside its own sequence stops it there without harm.
    Node* other = Node::create();
    layer->addChild(other);
    int after = 0;
    // The delay ends in frame 6, and both changes are made inside that step. The other node's move
    // lasts a single frame, so it would already be at 5 after frame 6 if it were stepped at once;
    // it gets there in frame 7. The checks use the layer and the other node, not the removed one.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                          other->runAction(MoveBy::create(1.0f / 60, {5, 0}));
                                          node->removeFromParent();
                                      }),
                                      CallFunc::create([&] { ++after; })}));
    frames(6);
    EXPECT_EQ(layer->getChildren().size(), 1u);
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
    frames(1);
    EXPECT_EQ(other->getPosition(), Vec2(5, 0));
    EXPECT_EQ(after, 0);
}

TEST_F(ActionsTest, StoppingOneActionLeavesTheOthers) {
    // The returned pointer is the handle for stopAction, used here while the action is still
    // running. Stopped after 30 of 60 frames, the move stays at 30 while the rotation goes on to
    // 60.
    Action* move = node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(RotateBy::create(1, 60));
    frames(30);
    node->stopAction(move);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getRotation(), 60.0f);
    // This move is stopped before it has had a frame, so stopAllActions must also drop actions
    // that have not yet stepped.
    node->runAction(MoveBy::create(1, {60, 0}));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
