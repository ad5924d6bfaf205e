#pragma once
// Per-node one-shot timers and per-frame functions, run once a frame before actions.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // The engine context's scheduler (the director advances it each frame).
    static Scheduler& instance();
    // Runs fn(elapsed) once, `delay` seconds from now. While a timer of the same owner and key is
    // still waiting, scheduling it again changes nothing.
    void scheduleOnce(Node* owner, std::function<void(float)> fn, float delay, const std::string& key);
    // Runs fn(dt) every frame until unscheduled; owner may be null for process-long work
    // (the analytics driver).
    void scheduleEveryFrame(Node* owner, std::function<void(float)> fn, const std::string& key);
    void unschedule(Node* owner, const std::string& key);
    void unscheduleAllFor(Node* owner);
    bool isScheduled(const Node* owner, const std::string& key) const;
    // Advances the clock by dt and runs what is due, in the order it was scheduled.
    // A timer added while running waits for the next update.
    void update(float dt);
    void clear();

private:
    friend class EngineContext;  // makes the one scheduler and lets it go
    Scheduler() = default;
    struct Timer {
        Node* owner;
        std::string key;
        std::function<void(float)> fn;
        double delay;    // one-shot: seconds to wait
        double elapsed;  // seconds counted so far
        bool once;
        bool removed;
    };
    void add(Timer timer);
    void purge();
    std::vector<Timer> timers_;
    // Timers scheduled while update() runs wait here for the next update.
    std::vector<Timer> pending_;
    bool updating_ = false;
};

}  // namespace engine
