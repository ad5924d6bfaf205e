#include "engine/scheduler.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

namespace {
// As for actions: a 0.6 s timer fires at frame 36 of 1/60 s despite float frame times.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Scheduler::add(Timer timer) {
    for (const auto* list : {&timers_, &pending_})
        for (const Timer& t : *list)
            if (!t.removed && t.owner == timer.owner && t.key == timer.key) return;  // still waiting: stays the only one
    if (updating_) pending_.push_back(std::move(timer));
    else timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Node* owner, std::function<void(float)> fn, float delay, const std::string& key) {
    add(Timer{owner, key, std::move(fn), std::max(0.0, double(delay)), 0.0, true, false});
}

void Scheduler::scheduleEveryFrame(Node* owner, std::function<void(float)> fn, const std::string& key) {
    add(Timer{owner, key, std::move(fn), 0.0, 0.0, false, false});
}

void Scheduler::unschedule(Node* owner, const std::string& key) {
    for (auto* list : {&timers_, &pending_})
        for (Timer& t : *list)
            if (t.owner == owner && t.key == key) t.removed = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllFor(Node* owner) {
    for (auto* list : {&timers_, &pending_})
        for (Timer& t : *list)
            if (t.owner == owner) t.removed = true;
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const Node* owner, const std::string& key) const {
    for (const auto* list : {&timers_, &pending_})
        for (const Timer& t : *list)
            if (!t.removed && t.owner == owner && t.key == key) return true;
    return false;
}

void Scheduler::update(float dt) {
    if (updating_) return;
    updating_ = true;
    // Timers are only marked while this runs and new ones wait in pending_, so nothing moves
    // under the loop (a running function is never moved or destroyed while it runs).
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed) continue;
        Node* owner = timers_[i].owner;
        // A node's timers wait while the node is off stage.
        if (owner && !owner->isRunning()) continue;
        RefPtr<Node> keepOwner(owner);
        Timer& timer = timers_[i];
        if (timer.once) {
            timer.elapsed += dt;
            if (timer.elapsed + kTimeTolerance < timer.delay) continue;
            // Done before it runs, so that the function may schedule the same key again.
            timer.removed = true;
            std::function<void(float)> fn = std::move(timer.fn);
            const float elapsed = float(timer.elapsed);
            if (fn) fn(elapsed);
        } else if (timer.fn) {
            timer.fn(dt);
        }
    }
    updating_ = false;
    purge();
    for (Timer& t : pending_)
        if (!t.removed) timers_.push_back(std::move(t));
    pending_.clear();
}

void Scheduler::clear() {
    for (auto* list : {&timers_, &pending_})
        for (Timer& t : *list) t.removed = true;
    if (!updating_) purge();
}

void Scheduler::purge() {
    auto gone = [](const Timer& t) { return t.removed; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), gone), pending_.end());
}

}  // namespace engine
