// Touches and keys: scene-graph priority, the claimed touch, previous locations, running nodes
// only, and listener changes made while an event is being delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine_fixture.h"

using namespace engine;

class EventsTest : public enginetest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        layer = startScene();
    }

    // A node on the layer with a touch listener that logs under `name` and claims when asked.
    Node* listening(const std::string& name, int z, bool claims) {
        Node* node = Node::create();
        layer->addChild(node, z);
        auto* listener = TouchListener::create();
        listener->onTouchBegan = [this, name, claims](Touch* t, Event*) {
            log.push_back(name + " began " + where(t->getLocation()));
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch* t, Event*) {
            log.push_back(name + " moved " + where(t->getPreviousLocation()) + "->" + where(t->getLocation()));
        };
        listener->onTouchEnded = [this, name](Touch* t, Event*) { log.push_back(name + " ended " + where(t->getLocation())); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        dispatcher().addListener(listener, node);
        return node;
    }

    static std::string where(Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    Layer* layer = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventsTest, OnlyTheClaimersGetMovesAndTheEndWithThePreviousLocation) {
    listening("bottom", 0, true);
    listening("top", 1, false);
    dispatcher().touchBegan({10, 20});
    dispatcher().touchMoved({15, 25});
    dispatcher().touchMoved({30, 40});
    dispatcher().touchEnded({31, 41});
    EXPECT_EQ(log, (std::vector<std::string>{"top began 10,20", "bottom began 10,20", "bottom moved 10,20->15,25",
                                             "bottom moved 15,25->30,40", "bottom ended 31,41"}));
    log.clear();
    dispatcher().touchMoved({1, 1});  // no touch down: nobody hears it
    dispatcher().touchEnded({1, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, CancelGoesToTheClaimerOnly) {
    listening("claims", 0, true);
    listening("declines", 0, false);
    dispatcher().touchBegan({5, 5});
    dispatcher().touchCancelled();
    dispatcher().touchEnded({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"declines began 5,5", "claims began 5,5", "claims cancelled"}));
}

TEST_F(EventsTest, PriorityFollowsDrawingOrderTopmostFirst) {
    // Higher z first; among equal z the one added later is drawn on top and hears first;
    // a child is drawn over its parent unless its z is negative.
    Node* parent = listening("parent", 2, false);
    listening("z2 later", 2, false);
    listening("z-1", -1, false);
    listening("z5", 5, false);
    Node* child = Node::create();
    parent->addChild(child, 0);
    Node* under = Node::create();
    parent->addChild(under, -3);
    for (auto [node, name] : {std::pair{child, "child"}, std::pair{under, "under"}}) {
        auto* l = TouchListener::create();
        l->onTouchBegan = [this, name = std::string(name)](Touch*, Event*) { log.push_back(name); return false; };
        dispatcher().addListener(l, node);
    }
    dispatcher().touchBegan({0, 0});
    std::vector<std::string> order;
    for (const auto& line : log) order.push_back(line.substr(0, line.find(" began")));
    EXPECT_EQ(order, (std::vector<std::string>{"z5", "z2 later", "child", "parent", "under", "z-1"}));
}

TEST_F(EventsTest, SwallowingStopsTheTouchAtTheClaimer) {
    Node* top = listening("top", 1, true);
    listening("bottom", 0, true);
    (void)top;
    // Off by default: both claim and both hear the end.
    dispatcher().touchBegan({0, 0});
    dispatcher().touchEnded({0, 0});
    EXPECT_EQ(log.size(), 4u);
    log.clear();
    // Turned on for a fresh listener on top.
    Node* swallower = Node::create();
    layer->addChild(swallower, 9);
    auto* l = TouchListener::create();
    l->swallowTouches = true;
    l->onTouchBegan = [this](Touch*, Event*) { log.push_back("swallower"); return true; };
    dispatcher().addListener(l, swallower);
    dispatcher().touchBegan({0, 0});
    EXPECT_EQ(log, std::vector<std::string>{"swallower"});
}

TEST_F(EventsTest, NodesOffStageHearNothing) {
    Node* loose = Node::create();
    auto* l = TouchListener::create();
    l->onTouchBegan = [this](Touch*, Event*) { log.push_back("loose"); return true; };
    dispatcher().addListener(l, loose);
    Node* hidden = listening("hidden", 0, true);
    hidden->setVisible(false);  // invisible but on stage still hears
    dispatcher().touchBegan({0, 0});
    EXPECT_EQ(log, std::vector<std::string>{"hidden began 0,0"});
}

TEST_F(EventsTest, KeyReleasesGoToEveryKeyListener) {
    std::vector<std::string> heard;
    for (auto [name, z] : {std::pair{"low", 0}, std::pair{"high", 3}}) {
        Node* node = Node::create();
        layer->addChild(node, z);
        auto* keys = KeyListener::create();
        keys->onKeyReleased = [&heard, name = std::string(name)](KeyCode code, Event* e) {
            heard.push_back(name + " " + std::to_string(int(code)) + (e->getType() == Event::Type::Keyboard ? " key" : ""));
        };
        dispatcher().addListener(keys, node);
    }
    dispatcher().keyReleased(KeyCode::Back);
    dispatcher().keyReleased(KeyCode(42));
    EXPECT_EQ(heard, (std::vector<std::string>{"high 6 key", "low 6 key", "high 42 key", "low 42 key"}));
}

// A listener's handler changes the listeners while the event is being delivered. What was
// removed hears nothing more; what was added hears from the next event on.
TEST_F(EventsTest, ListenerChangesDuringDispatchAreDeferred) {
    struct Case {
        const char* what;
        // Run by the top listener's began; gets the test, the second node (below) and a fresh node.
        std::function<void(EventsTest&, Node* below, Node* fresh)> change;
        std::vector<std::string> firstTouch, secondTouch;
    } cases[] = {
        {"add a listener", [](EventsTest& t, Node*, Node* fresh) {
             auto* l = TouchListener::create();
             l->onTouchBegan = [&t](Touch*, Event*) { t.log.push_back("added"); return false; };
             t.dispatcher().addListener(l, fresh);
         },
         // The new listener's node is drawn on top, so from the next touch on it hears first.
         {"top", "below"}, {"added", "top", "below"}},
        {"remove the one below", [](EventsTest& t, Node* below, Node*) { t.dispatcher().removeListenersFor(below); },
         {"top"}, {"top"}},
        {"remove the node below from the scene", [](EventsTest&, Node* below, Node*) { below->removeFromParent(); },
         {"top"}, {"top"}},
        {"remove itself", [](EventsTest& t, Node*, Node*) { t.dispatcher().removeListenersFor(t.layer->getChildByTag(1)); },
         {"top", "below"}, {"below"}},
        {"remove everything", [](EventsTest& t, Node*, Node*) { t.dispatcher().clear(); }, {"top"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer->removeAllChildren();
        dispatcher().clear();
        log.clear();
        Node* below = Node::create();
        layer->addChild(below, 0);
        Node* top = Node::create();
        layer->addChild(top, 1, 1);
        Node* fresh = Node::create();
        layer->addChild(fresh, 2);  // on top of both once it listens
        bool changed = false;
        auto* topListener = TouchListener::create();
        topListener->onTouchBegan = [&, this](Touch*, Event*) {
            log.push_back("top");
            if (!changed) {
                changed = true;
                c.change(*this, below, fresh);
            }
            return false;
        };
        dispatcher().addListener(topListener, top);
        auto* belowListener = TouchListener::create();
        belowListener->onTouchBegan = [this](Touch*, Event*) { log.push_back("below"); return false; };
        dispatcher().addListener(belowListener, below);

        dispatcher().touchBegan({0, 0});
        EXPECT_EQ(log, c.firstTouch);
        log.clear();
        dispatcher().touchBegan({0, 0});
        EXPECT_EQ(log, c.secondTouch);
    }
}
