#include "engine/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/node.h"

namespace engine {

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    // The autorelease pool holds it from here, so it must be bound or retained before the pool
    // drains.
    listener->autorelease();
    return listener;
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

void EventDispatcher::addListener(TouchListener* listener, Node* node) {
    if (!listener || !node) return;
    Bound bound{RefPtr<Ref>(listener), node, true, false, nextOrder_++};
    // A push_back into listeners_ could move its elements while a dispatch loop holds a reference
    // to one.
    if (dispatching_) pending_.push_back(std::move(bound));
    else listeners_.push_back(std::move(bound));
}

void EventDispatcher::addListener(KeyListener* listener, Node* node) {
    if (!listener || !node) return;
    Bound bound{RefPtr<Ref>(listener), node, false, false, nextOrder_++};
    if (dispatching_) pending_.push_back(std::move(bound));
    else listeners_.push_back(std::move(bound));
}

void EventDispatcher::removeListenersFor(Node* node) {
    for (auto* list : {&listeners_, &pending_})
        for (Bound& b : *list)
            if (b.node == node) b.removed = true;
    if (!dispatching_) purge();
}

std::vector<std::size_t> EventDispatcher::byPriority(bool touch) const {
    std::vector<std::size_t> out;
    Node* scene = scene_;
    if (!scene) return out;
    // Drawing order of the running scene: a later index is drawn on top.
    std::unordered_map<const Node*, std::size_t> drawIndex;
    std::size_t counter = 0;
    // Numbers the nodes as they are drawn: children with negative z, the node itself, then the
    // rest. A child at z -1, the scene and a child at z 0 get 0, 1 and 2, and input reaches them
    // in the order 2, 1, 0.
    auto walk = [&](auto&& self, Node* node) -> void {
        node->sortChildren();
        std::size_t i = 0;
        const std::vector<Node*> children = node->drawOrder_;  // a copy: the walk reads only
        for (; i < children.size() && children[i]->z_ < 0; ++i) self(self, children[i]);
        drawIndex[node] = counter++;
        for (; i < children.size(); ++i) self(self, children[i]);
    };
    walk(walk, scene);
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        const Bound& b = listeners_[i];
        if (b.removed || b.touch != touch || !b.node->isRunning()) continue;
        // A running node outside this scene's tree has no draw index and hears nothing.
        if (drawIndex.count(b.node)) out.push_back(i);
    }
    std::stable_sort(out.begin(), out.end(), [&](std::size_t l, std::size_t r) {
        const std::size_t dl = drawIndex.at(listeners_[l].node), dr = drawIndex.at(listeners_[r].node);
        return dl != dr ? dl > dr : listeners_[l].order < listeners_[r].order;
    });
    return out;
}

bool EventDispatcher::stillBound(const Ref* listener) const {
    for (const Bound& b : listeners_)
        if (b.listener.get() == listener) return !b.removed && b.node->isRunning();
    return false;
}

void EventDispatcher::endDispatch() {
    if (--dispatching_ > 0) return;
    purge();
    for (Bound& b : pending_)
        if (!b.removed) listeners_.push_back(std::move(b));
    pending_.clear();
}

void EventDispatcher::purge() {
    auto gone = [](const Bound& b) { return b.removed; };
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), gone), listeners_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), gone), pending_.end());
}

void EventDispatcher::touchBegan(Vec2 designPoint) {
    touch_.begin(++nextTouchId_, designPoint);
    touchActive_ = true;
    claimers_.clear();
    Event event(Event::Type::Touch);
    beginDispatch();
    for (std::size_t index : byPriority(true)) {
        Bound& b = listeners_[index];
        // The order was fixed before the first handler ran, so an earlier handler may have removed
        // this listener or taken its node off the scene.
        if (b.removed || !b.node->isRunning()) continue;
        RefPtr<TouchListener> listener(static_cast<TouchListener*>(b.listener.get()));
        if (!listener->onTouchBegan) continue;
        if (listener->onTouchBegan(&touch_, &event)) {
            claimers_.push_back(listener);
            if (listener->swallowTouches) break;
        }
    }
    endDispatch();
}

void EventDispatcher::touchMoved(Vec2 designPoint) {
    if (!touchActive_) return;
    touch_.moveTo(designPoint);
    Event event(Event::Type::Touch);
    beginDispatch();
    // A copy, because a handler may begin another touch or call clear(), and both empty claimers_.
    const auto claimers = claimers_;
    for (const auto& listener : claimers)
        if (stillBound(listener.get()) && listener->onTouchMoved) listener->onTouchMoved(&touch_, &event);
    endDispatch();
}

void EventDispatcher::touchEnded(Vec2 designPoint) {
    if (!touchActive_) return;
    touch_.moveTo(designPoint);
    finishTouch(&TouchListener::onTouchEnded);
}

void EventDispatcher::touchCancelled() {
    if (!touchActive_) return;
    finishTouch(&TouchListener::onTouchCancelled);
}

void EventDispatcher::finishTouch(TouchListener::Handler TouchListener::*handler) {
    touchActive_ = false;
    Event event(Event::Type::Touch);
    beginDispatch();
    const auto claimers = std::move(claimers_);
    claimers_.clear();
    for (const auto& listener : claimers) {
        const TouchListener::Handler& handle = (*listener).*handler;
        if (stillBound(listener.get()) && handle) handle(&touch_, &event);
    }
    endDispatch();
}

void EventDispatcher::keyReleased(KeyCode code) {
    Event event(Event::Type::Keyboard);
    beginDispatch();
    // A key is not claimed as a touch is: a handler cannot stop it from reaching the listeners
    // below.
    for (std::size_t index : byPriority(false)) {
        Bound& b = listeners_[index];
        if (b.removed || !b.node->isRunning()) continue;
        RefPtr<KeyListener> listener(static_cast<KeyListener*>(b.listener.get()));
        if (listener->onKeyReleased) listener->onKeyReleased(code, &event);
    }
    endDispatch();
}

void EventDispatcher::clear() {
    for (auto* list : {&listeners_, &pending_})
        for (Bound& b : *list) b.removed = true;
    claimers_.clear();
    // The remaining moves and the end of a touch in progress are ignored from here on.
    touchActive_ = false;
    if (!dispatching_) purge();
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    // Waiting listeners count too, so one added by a handler shows before the dispatch ends.
    for (const auto* list : {&listeners_, &pending_})
        for (const Bound& b : *list)
            if (!b.removed) ++n;
    return n;
}

}  // namespace engine
