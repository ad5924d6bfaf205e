/*
 * Keeps a tree of nodes and draws it with transforms accumulated from parent to child. A parent
 * retains its children in children_, in the order they were added, while drawOrder_ is a separate
 * list sorted by z and arrival, rebuilt only when childrenDirty_ is set. Adding to a running node
 * enters the child at once; removal exits it, cleans up its subtree, then unlinks and releases it.
 * Actions, timers and listeners live in shared managers that are handed the node's pointer, so
 * both cleanup and the destructor withdraw them.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"

namespace engine {

namespace {

// Arrival order for children of equal z: global, so it also orders re-added and re-ordered nodes.
std::uint64_t g_nextArrival = 1;

// Sine and cosine of a clockwise angle, exact at multiples of 90 degrees so that a quarter-turned
// box keeps integer corners.
void sinCosDegrees(float degrees, double& s, double& c) {
    double turns = std::fmod(double(degrees), 360.0);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here, so negative quarter
    // turns reach the exact cases below too.
    if (turns < 0) turns += 360.0;
    if (turns == 0) { s = 0; c = 1; return; }
    if (turns == 90) { s = 1; c = 0; return; }
    if (turns == 180) { s = 0; c = -1; return; }
    if (turns == 270) { s = -1; c = 0; return; }
    const double radians = turns * std::numbers::pi / 180.0;
    s = std::sin(radians);
    c = std::cos(radians);
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child that someone else still retains outlives this node, so its parent pointer is cleared
    // before the reference is given back.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Nothing bound to a node may outlive it: its actions, timers and listeners go with it.
    ActionManager::instance().removeAllFor(this);
    Scheduler::instance().unscheduleAllFor(this);
    EventDispatcher::instance().removeListenersFor(this);
}

Node* Node::create() {
    Node* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
void Node::setContentSize(Size s) { size_ = s; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// Keeps the z the child already has, so a setLocalZOrder made before adding still counts.
void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    // A node has one parent at a time. It is refused here, not moved, so a caller has to remove it
    // from the old parent first.
    if (child->parent_) {
        Log::write(LogLevel::Error, "engine", "addChild: node already has a parent");
        return;
    }
    if (child == this) return;
    child->retain();
    child->parent_ = this;
    child->z_ = localZOrder;
    child->arrival_ = g_nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes after the linking, so an onEnter override already finds its parent, z-order and place
    // in the list.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the add, because that may call onEnter, which can then read the new tag.
    child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    child->cleanup();
    // Look it up again: onExit overrides may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    childrenDirty_ = true;  // the drawing order must not keep the removed child
    child->parent_ = nullptr;
    // Gives back the reference taken in addChild. It comes last because it may be the final one,
    // after which the child must not be touched.
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    // Each removal erases from children_, so the loop walks a copy. A child that an exit hook has
    // already taken out is not found by removeChild and is passed over.
    const std::vector<Node*> copy = children_;
    for (Node* child : copy) removeChild(child);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // A re-ordered node comes after the others of its new z, as if just added.
    arrival_ = g_nextArrival++;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    drawOrder_ = children_;
    // std::sort does not keep equal elements in order. Arrival numbers differ between siblings, so
    // they settle ties: with z 0, 1, 0 added in that order, the first and third come before the
    // second.
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Node* l, const Node* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate(clockwise) * scale * translate(-anchor * size)
    double s, c;
    sinCosDegrees(rotation_, s, c);
    // At 90 degrees and scale 1 this gives a = 0, b = -1, cc = 1, d = 0: the x axis turns to point
    // along negative y, which is clockwise where y grows upwards.
    const double a = c * scaleX_, b = -s * scaleX_, cc = s * scaleY_, d = c * scaleY_;
    const double ax = double(anchor_.x) * size_.width, ay = double(anchor_.y) * size_.height;
    Affine t;
    t.a = float(a);
    t.b = float(b);
    t.c = float(cc);
    t.d = float(d);
    // Shifts the origin so that the anchor point lands on position_. An unrotated, unscaled 100x50
    // node with anchor (0.5, 0.5) at (200, 100) has ax = 50 and ay = 25, so its corner goes to
    // (150, 75).
    t.tx = float(position_.x - (a * ax + cc * ay));
    t.ty = float(position_.y - (b * ax + d * ay));
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the outermost parent's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    ActionManager::instance().add(action, this);
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllFor(this); }

void Node::stopAction(Action* action) { ActionManager::instance().remove(action); }

std::size_t Node::getNumberOfRunningActions() const {
    return ActionManager::instance().countFor(this);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    Scheduler::instance().scheduleOnce(this, std::move(fn), delay, key);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    Scheduler::instance().scheduleEveryFrame(this, std::move(fn), key);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Scheduler::instance().isScheduled(this, key);
}

void Node::unscheduleAll() { Scheduler::instance().unscheduleAllFor(this); }

void Node::onEnter() {
    // Set before the children enter, so a child that an override adds meanwhile is entered by
    // addChild; the copy below does not contain it.
    running_ = true;
    const std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    const std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this && child->running_) child->onExit();
    running_ = false;
}

void Node::cleanup() {
    ActionManager::instance().removeAllFor(this);
    Scheduler::instance().unscheduleAllFor(this);
    EventDispatcher::instance().removeListenersFor(this);
    for (Node* child : children_) child->cleanup();
}

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    const Affine toWorld = parentToWorld * nodeToParentTransform();
    sortChildren();
    const std::vector<Node*>& order = drawOrder_;
    std::size_t i = 0;
    // Children with negative z lie beneath this node's own drawing. With z of -1, 0 and 2, the
    // first is visited, then the node draws itself, then i carries on with the other two.
    for (; i < order.size() && order[i]->z_ < 0; ++i) order[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < order.size(); ++i) order[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const Affine&) {}

}  // namespace engine
