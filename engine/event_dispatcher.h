#pragma once
// Listeners bound to nodes, dispatched by scene-graph priority (the node drawn on top first).
// A listener works while its node is in the running scene and goes when the node leaves.
// Adding or removing listeners while dispatching takes effect after the dispatch.

#include <functional>
#include <vector>

#include "engine/ref.h"
#include "engine/touch.h"

namespace engine {

class Node;

// Touches delivered one at a time. The listener whose began answers true claims the touch:
// moved, ended and cancelled go to it alone.
class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    using Handler = std::function<void(Touch*, Event*)>;
    Handler onTouchMoved;
    Handler onTouchEnded;
    Handler onTouchCancelled;
    // When set, a claimed touch is not offered to listeners below; off by default.
    bool swallowTouches = false;
private:
    TouchListener() = default;
};

class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<void(KeyCode, Event*)> onKeyReleased;
private:
    KeyListener() = default;
};

// Delivers the shells' touches and keys. A listener removed while an event is being delivered
// hears nothing more (its node may be gone); one added then hears from the next event on.
class EventDispatcher {
public:
    // The engine context's event dispatcher.
    static EventDispatcher& instance();
    // The scene whose nodes' listeners hear events, in its drawing order (the director's running
    // scene, which it holds); none at first.
    void setScene(Node* scene) { scene_ = scene; }
    void addListener(TouchListener* listener, Node* node);
    void addListener(KeyListener* listener, Node* node);
    // Drops every listener bound to the node (done when the node is destroyed or leaves).
    void removeListenersFor(Node* node);

    // The shells' input: one touch at a time (a new began ends nothing by itself).
    void touchBegan(Vec2 designPoint);
    void touchMoved(Vec2 designPoint);
    void touchEnded(Vec2 designPoint);
    void touchCancelled();
    void keyReleased(KeyCode code);
    void clear();
    std::size_t listenerCount() const;

private:
    friend class EngineContext;  // makes the one event dispatcher and lets it go
    EventDispatcher() = default;
    struct Bound {
        RefPtr<Ref> listener;
        Node* node;
        bool touch;
        bool removed;
        std::uint64_t order;  // registration order, for listeners of one node
    };
    // Live listeners of one kind whose nodes are in the running scene, topmost node first.
    std::vector<std::size_t> byPriority(bool touch) const;
    bool stillBound(const Ref* listener) const;
    // The touch is over: each listener that claimed it, and is still bound, hears it through
    // `handler` (ended or cancelled), and the claims are let go.
    void finishTouch(TouchListener::Handler TouchListener::*handler);
    void beginDispatch() { ++dispatching_; }
    void endDispatch();
    void purge();

    Node* scene_ = nullptr;
    std::vector<Bound> listeners_;
    // Listeners added while dispatching wait here until the dispatch is over.
    std::vector<Bound> pending_;
    Touch touch_;
    std::vector<RefPtr<TouchListener>> claimers_;
    bool touchActive_ = false;
    int dispatching_ = 0;
    int nextTouchId_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
