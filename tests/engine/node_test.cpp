// Node transforms (clockwise rotation in y-up space, anchors, nested parents), point conversion,
// children and what leaving the scene stops.
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine_fixture.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// The node comes back held only by the autorelease pool. A test that drains the pool or removes
// the node from its parent must retain it first if it still needs it.
Node* makeNode(Size size, Vec2 anchor, Vec2 position, float scaleX, float scaleY, float rotation) {
    Node* node = Node::create();
    node->setContentSize(size);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setRotation(rotation);
    return node;
}

// Compares the four edges instead of origin and size, so a wrong width or height fails on the max
// side even when the corner is right. The text in what names the failing case of a table.
void expectRectNear(const Rect& actual, const Rect& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << what;
    EXPECT_NEAR(actual.maxX(), expected.maxX(), tolerance) << what;
    EXPECT_NEAR(actual.maxY(), expected.maxY(), tolerance) << what;
}

}  // namespace

class NodeTest : public enginetest::EngineTest {};

// Each expected box is origin then size. In the centred quarter turn the half extents 50 and 25
// swap, so the box starts at 512 - 25 = 487 and 288 - 50 = 238 and measures 50 by 100. The
// mirrored case flips about its anchor at x 50 and covers 40..50, so the box must still report the
// smaller x as its minimum.
TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* what;
        Size size;
        Vec2 anchor, position;
        float scaleX, scaleY, rotation;
        Rect box;
    } cases[] = {
        {"centred", {100, 50}, {0.5f, 0.5f}, {512, 288}, 1, 1, 0, {462, 263, 100, 50}},
        {"centred, quarter turn", {100, 50}, {0.5f, 0.5f}, {512, 288}, 1, 1, 90, {487, 238, 50, 100}},
        // Clockwise in y-up space: the right-hand edge swings down below the anchor.
        {"corner anchor, quarter turn", {100, 50}, {0, 0}, {100, 100}, 1, 1, 90, {100, 0, 50, 100}},
        {"corner anchor, minus a quarter", {100, 50}, {0, 0}, {100, 100}, 1, 1, -90, {50, 100, 50, 100}},
        {"top-right anchor, doubled", {10, 20}, {1, 1}, {200, 200}, 2, 2, 0, {180, 160, 20, 40}},
        {"uneven scale", {10, 20}, {0.5f, 0.5f}, {0, 0}, 3, 0.5f, 0, {-15, -5, 30, 10}},
        {"mirrored", {10, 10}, {0, 0}, {50, 0}, -1, 1, 0, {40, 0, 10, 10}},
        {"half turn", {100, 50}, {0, 0}, {0, 0}, 1, 1, 180, {-100, -50, 100, 50}},
        {"eighth turn", {100, 100}, {0.5f, 0.5f}, {0, 0}, 1, 1, 45, {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        // A flat line of 10 turned 30 degrees clockwise ends at (8.66, -5).
        {"thirty degrees", {10, 0}, {0, 0}, {0, 0}, 1, 1, 30, {0, -5, 8.66025f, 5}},
    };
    for (const Case& c : cases) {
        Node* node = makeNode(c.size, c.anchor, c.position, c.scaleX, c.scaleY, c.rotation);
        // The 30 and 45 degree cases have irrational corners that a float only approximates, hence
        // the tolerance.
        expectRectNear(node->getBoundingBox(), c.box, 1e-3f, c.what);
    }
}

TEST_F(NodeTest, QuarterTurnsKeepExactCornersForEdgeHits) {
    // Hit tests include the edges, so a rotated button's box must not shrink by a rounding error.
    Node* node = makeNode({100, 50}, {0.5f, 0.5f}, {512, 288}, 1, 1, 270);
    const Rect box = node->getBoundingBox();
    // Turned by 270 degrees, the box spans x 487..537 and y 238..338. Both points are its exact
    // corners, so an inward error in the last bit of a float would fail here where a tolerance
    // would hide it.
    EXPECT_TRUE(box.containsPoint({487, 238}));
    EXPECT_TRUE(box.containsPoint({537, 338}));
}

TEST_F(NodeTest, NestedTransformsCarryChildrenAndConvertBothWays) {
    // Parent: at (100, 100), doubled, a quarter turn clockwise. Child: at (10, 0) in the parent.
    Node* parent = makeNode({50, 50}, {0, 0}, {100, 100}, 2, 2, 90);
    Node* child = makeNode({4, 2}, {0, 0}, {10, 0}, 1, 1, 0);
    parent->addChild(child);
    // Its anchor is its own bottom-left corner, so its scale and turn leave its origin at (4, 2)
    // in the child. They matter only for its other points, which the round trip below uses.
    Node* grandchild = makeNode({0, 0}, {0, 0}, {4, 2}, 0.5f, 0.5f, -90);
    child->addChild(grandchild);

    // (10, 0) doubled is (20, 0), turned clockwise (0, -20), moved: (100, 80).
    const Vec2 childOrigin = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(childOrigin.x, 100, 1e-4);
    EXPECT_NEAR(childOrigin.y, 80, 1e-4);
    // (14, 2) in the parent -> (28, 4) -> (4, -28) -> (104, 72).
    const Vec2 corner = grandchild->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 104, 1e-4);
    EXPECT_NEAR(corner.y, 72, 1e-4);
    // The child's bounding box is in the parent's space, untouched by the parent's own transform.
    EXPECT_EQ(child->getBoundingBox(), Rect(10, 0, 4, 2));

    // The grandchild's half scale and minus quarter turn cancel the parent's doubling and quarter
    // turn, leaving a pure shift: (3, -7) goes to (107, 65) and must come back through all three
    // levels.
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(512, 288)}) {
        const Vec2 back = grandchild->convertToNodeSpace(grandchild->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // The inverse of the first conversion: (100, 80) less the parent's position is (0, -20),
    // turned back (20, 0), halved (10, 0).
    const Vec2 inParent = parent->convertToNodeSpace({100, 80});
    EXPECT_NEAR(inParent.x, 10, 1e-4);
    EXPECT_NEAR(inParent.y, 0, 1e-4);
}

TEST_F(NodeTest, ChildrenAreOwnedAndFoundByTag) {
    Node* parent = Node::create();
    Node* child = Node::create();
    // The second argument is the z-order, the third the tag.
    parent->addChild(child, 3, 42);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(child->referenceCount(), 2u);  // the pool's and the parent's

    // This raises the count to three; the removal below then gives up the parent's reference,
    // which brings it back to two.
    engine::RefPtr<Node> keep(child);
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_EQ(child->referenceCount(), 2u);  // the pool's and ours
}

TEST_F(NodeTest, AutoreleasedNodesLiveUntilTheDrainUnlessRetained) {
    engine::AutoreleasePool& pool = engine::AutoreleasePool::current();
    Node* kept = Node::create();
    engine::RefPtr<Node> holder(kept);
    Node::create();
    // Retaining a node does not take it out of the pool, so both nodes are pending. The exact
    // count also relies on the pool being empty when the test begins.
    EXPECT_EQ(pool.pending(), 2u);
    pool.drain();
    EXPECT_EQ(pool.pending(), 0u);
    EXPECT_EQ(kept->referenceCount(), 1u);
}

TEST_F(NodeTest, EnteringAndLeavingTheRunningSceneIsRecursive) {
    engine::Layer* layer = startScene();
    Node* branch = Node::create();
    Node* leaf = Node::create();
    // The branch is joined up before it reaches the layer, so the leaf can only start running if
    // entering is passed down to descendants.
    branch->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    layer->addChild(branch);
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    // The layer gives up its reference on removal, and the checks after it still need a live
    // branch, which in turn owns the leaf.
    engine::RefPtr<Node> keep(branch);
    layer->removeChild(branch);
    EXPECT_FALSE(branch->isRunning());
    EXPECT_FALSE(leaf->isRunning());
}

TEST_F(NodeTest, RemovingAChildStopsItsSubtreesActionsTimersAndListeners) {
    engine::Layer* layer = startScene();
    Node* branch = Node::create();
    Node* leaf = Node::create();
    branch->addChild(leaf);
    layer->addChild(branch);

    int timerRuns = 0, touches = 0;
    leaf->runAction(engine::MoveBy::create(1, {100, 0}));
    leaf->scheduleOnce([&](float) { ++timerRuns; }, 0.1f, "later");
    branch->schedule([&](float) { ++timerRuns; }, "every");
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { ++touches; return true; };
    director().getEventDispatcher().addListener(listener, leaf);

    // Keeps the branch, and the leaf through it, alive off stage so that the same nodes can be
    // added back.
    engine::RefPtr<Node> keep(branch);
    branch->removeFromParent();
    EXPECT_EQ(leaf->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(leaf->isScheduled("later"));
    EXPECT_FALSE(branch->isScheduled("every"));

    // Even back on stage, what was stopped stays stopped.
    layer->addChild(branch);
    // Gives any survivor time to show itself: a timer would raise the counter, and the move would
    // shift the leaf away from (0, 0).
    frames(30);
    director().getEventDispatcher().touchBegan({1, 1});
    EXPECT_EQ(timerRuns, 0);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(leaf->getPosition(), Vec2(0, 0));
}

TEST_F(NodeTest, ADestroyedNodeTakesItsActionsTimersAndListenersWithIt) {
    startScene();
    auto& dispatcher = director().getEventDispatcher();
    {
        Node* loose = Node::create();  // never added: only the pool holds it
        loose->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
        loose->schedule([](float) {}, "tick");
        dispatcher.addListener(engine::KeyListener::create(), loose);
        EXPECT_EQ(director().getActionManager().countFor(loose), 1u);
        EXPECT_EQ(dispatcher.listenerCount(), 1u);
    }
    // The pool holds the last reference, so the drain destroys the node. If the action, the timer
    // or the listener retained it, it would outlive the drain and its listener would still be
    // counted.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(dispatcher.listenerCount(), 0u);
    frames(2);  // nothing left to step on a dead node
}

TEST_F(NodeTest, DrawingLeavesTheChildListInTheOrderAdded) {
    engine::Layer* layer = startScene();
    Node* high = Node::create();
    Node* low = Node::create();
    Node* middle = Node::create();
    // The z-orders 3, -1, 1 are neither rising nor falling, and stay so after the middle node
    // moves to 7. A drawing pass that sorted the child list in place would therefore change the
    // order compared below.
    layer->addChild(high, 3);
    layer->addChild(low, -1);
    layer->addChild(middle, 1);
    frames(2);
    middle->setLocalZOrder(7);
    frames(1);
    EXPECT_EQ(layer->getChildren(), (std::vector<Node*>{high, low, middle}));
}
