/*
 * Changes a node's position, scale, rotation or opacity over time and calls functions at chosen
 * moments. The manager's update steps the entries whose nodes are running; a finite action's step
 * goes to advance, which adds up the time and, in the simple actions, hands update a fraction of
 * the duration. Sequence, Spawn and RepeatForever drive their children through advance, whose
 * result tells them whether a child still runs or how much time it left unused. Starting must come
 * before stepping, because it resets the progress and captures the node's values. Stopping clears
 * target_, which the containers test after each child, since a callback may stop them midway.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

// Frame times are float sums; an action counts as done this close to its end, so that 30 steps
// of 1/60 s finish a 0.5 s action at frame 30 and not one frame late.
constexpr double kTimeTolerance = 1e-6;

template <class T>
T* autoreleased(T* object) {
    // The factories return a plain pointer; whoever needs the action for longer holds it in a
    // RefPtr, as the containers and the manager's entries do.
    object->autorelease();
    return object;
}

// The end value is returned as given, because from + (to - from) can round to a neighbouring
// float.
float lerp(float from, float to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

// Null entries are dropped here, so the containers can call their children without checking them.
std::vector<RefPtr<FiniteTimeAction>> collect(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (FiniteTimeAction* a : actions)
        if (a) out.emplace_back(a);
    return out;
}

}  // namespace

// --- Action ---

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

// --- FiniteTimeAction ---

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void FiniteTimeAction::step(float dt) { advance(dt); }

bool FiniteTimeAction::isDone() const { return done_; }

double FiniteTimeAction::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // A negative duration counts as zero. Such an action ends on its first advance, so the
    // division below is not reached with a zero duration.
    const double duration = std::max(0.0f, duration_);
    if (elapsed_ + kTimeTolerance >= duration) {
        done_ = true;
        update(1.0f);
        // A 0.5 s action at 0.48 s that gets 0.05 s more returns about 0.03. The clamp matters
        // when the tolerance ends an action slightly early: a tiny negative result would read as
        // still running.
        return std::max(0.0, elapsed_ - duration);
    }
    update(float(elapsed_ / duration));
    return -1;
}

// --- the simple actions ---

MoveTo* MoveTo::create(float duration, Vec2 to) { return autoreleased(new MoveTo(duration, to)); }

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Positions are worked out from this start, not added frame by frame: from x 100 by 40, a
    // quarter of the way sets 110. Two such moves running together on one node therefore overwrite
    // each other instead of adding up.
    from_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(lerp(from_.x, from_.x + delta_.x, t), lerp(from_.y, from_.y + delta_.y, t));
}

ScaleTo* ScaleTo::create(float duration, float scale) { return autoreleased(new ScaleTo(duration, scale)); }

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(fromX_, to_, t));
    target_->setScaleY(lerp(fromY_, to_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(lerp(from_, from_ + delta_, t));
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float value = lerp(float(from_), float(to_), t);
    // Rounds to the nearest step, where a bare cast would cut the fraction off: fading from 255 to
    // 0 gives 127.5 halfway, stored as 128.
    target_->setOpacity(std::uint8_t(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }

void CallFunc::update(float t) {
    // advance() asks for t = 1 once per run, and a repeat starts a new run.
    if (t >= 1.0f && fn_) fn_();
}

// --- Sequence ---

namespace {
float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double sum = 0;
    for (const auto& a : actions) sum += std::max(0.0f, a->getDuration());
    return float(sum);
}
float longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    return longest;
}
}  // namespace

// The base class is initialised first, so the total is taken before the list is moved away.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> a)
    : FiniteTimeAction(totalDuration(a)), actions_(std::move(a)) {}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Sequence(collect(actions)));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    // The first action starts now and captures the node's values now; each later one starts
    // when the one before it ends.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) { advance(dt); }

bool Sequence::isDone() const { return done_; }

double Sequence::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    double remaining = dt;
    // With children of 0.2 s and 0.3 s, a step of 0.25 s ends the first with 0.05 s left, which
    // the second gets in the same call. Children of no length thus run in the frame that reaches
    // them.
    while (current_ < actions_.size()) {
        const double left = actions_[current_]->advance(remaining);
        if (!target_) return -1;  // stopped from inside (a call removed the node)
        if (left < 0) return -1;
        remaining = left;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return remaining;
}

void Sequence::update(float t) {
    // Jumps to fraction t: runs the children forward to that point in time.
    const double goal = double(t) * std::max(0.0f, duration_);
    // Time only moves forward here: a goal behind the elapsed time changes nothing. At t = 1 an
    // advance by 0 still lets children of no length finish.
    if (goal > elapsed_) advance(goal - elapsed_);
    else if (t >= 1.0f) advance(0);
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones have ended and later ones have not
    // started.
    if (current_ < actions_.size()) actions_[current_]->stop();
    FiniteTimeAction::stop();
}

// --- Spawn ---

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> a) : FiniteTimeAction(longestDuration(a)), actions_(std::move(a)) {}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Spawn(collect(actions)));
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::step(float dt) { advance(dt); }

bool Spawn::isDone() const { return done_; }

double Spawn::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    bool allDone = true;
    // The child that ends last leaves the least time, so the minimum is what remains of the whole
    // group: children of 0.2 s and 0.5 s given 0.6 s leave 0.4 and 0.1, and 0.1 is returned.
    double leftover = dt;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        const double left = a->advance(dt);
        if (!target_) return -1;
        if (left < 0) allDone = false;
        else leftover = std::min(leftover, left);
    }
    if (!allDone) return -1;
    done_ = true;
    return leftover;
}

void Spawn::update(float t) {
    const double goal = double(t) * std::max(0.0f, duration_);
    if (goal > elapsed_) advance(goal - elapsed_);
    else if (t >= 1.0f) advance(0);
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
    FiniteTimeAction::stop();
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* action) { return autoreleased(new RepeatForever(action)); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    double remaining = dt;
    // Each pass finishes one round and starts the next with what is left of the frame.
    for (int rounds = 0; rounds < 100000; ++rounds) {
        const double left = inner_->advance(remaining);
        if (!target_ || left < 0) return;
        // Restarting comes before the checks below, so the next frame finds a started round. It
        // captures the node's values afresh, so a repeated MoveBy carries on from where the last
        // round ended.
        inner_->startWithTarget(target_);
        // A round of no length runs once a frame, not forever within one frame.
        if (inner_->getDuration() <= 0 || left <= 0) return;
        remaining = left;
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

// --- ActionManager ---

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    // Starting values are captured now, even when the entry has to wait in pending_ for its first
    // step.
    action->startWithTarget(target);
    Entry entry{RefPtr<Action>(action), target, false};
    if (updating_) pending_.push_back(std::move(entry));
    else entries_.push_back(std::move(entry));
}

void ActionManager::removeAllFor(Node* target) {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (e.target == target && !e.removed) {
                // Marking is enough during update: the loop skips marked entries, and its closing
                // purge erases them.
                e.removed = true;
                e.action->stop();
            }
    if (!updating_) purge();
}

void ActionManager::remove(Action* action) {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (e.action.get() == action && !e.removed) {
                e.removed = true;
                e.action->stop();
            }
    if (!updating_) purge();
}

std::size_t ActionManager::countFor(const Node* target) const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &pending_})
        for (const Entry& e : *list)
            if (e.target == target && !e.removed) ++n;
    return n;
}

void ActionManager::update(float dt) {
    // A call from inside a running action returns at once, so no action is stepped twice in a
    // frame this way.
    if (updating_) return;
    updating_ = true;
    // Entries are only marked while this runs (never erased), and new ones wait in pending_,
    // so the vector does not move under the loop.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        Node* target = entries_[i].target;
        // Actions of a node that is not on stage wait until it is.
        if (!target->isRunning()) continue;
        // The entry holds only a bare pointer to the node, and the step may remove that node from
        // its scene; this reference keeps it alive until the iteration ends.
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> keepAction(entries_[i].action);
        keepAction->step(dt);
        // The step may already have removed this entry, and then it has been stopped too.
        if (!entries_[i].removed && keepAction->isDone()) {
            entries_[i].removed = true;
            keepAction->stop();
        }
    }
    updating_ = false;
    purge();
    for (Entry& e : pending_)
        if (!e.removed) entries_.push_back(std::move(e));
    pending_.clear();
}

void ActionManager::clear() {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (!e.removed) {
                // Set before stop, and checked above, so an entry is stopped only once even if it
                // stays in the list until update ends.
                e.removed = true;
                e.action->stop();
            }
    if (!updating_) {
        entries_.clear();
        pending_.clear();
    }
}

void ActionManager::purge() {
    // remove_if keeps the survivors in order, which preserves the order in which actions are
    // stepped.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](const Entry& e) { return e.removed; }),
                   pending_.end());
}

}  // namespace engine
