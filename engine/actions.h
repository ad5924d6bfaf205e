#pragma once
// Timed changes of a node, stepped on the frame clock. Every interval action lands exactly
// on its target value at its last step (a 0.5 s move ends on its target at frame 30 of 1/60 s).

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Binds to a node and captures its starting values.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    Node* getTarget() const { return target_; }

protected:
    Node* target_ = nullptr;
};

// An action with a duration; subclasses implement update(t) for t in [0, 1].
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Sets the state at fraction t of the duration (1 = the exact end value).
    virtual void update(float t) = 0;
    // Advances by dt seconds; once the action is done, returns the time left over past its end
    // (>= 0, for the next action of a sequence or repeat), and a negative number while it runs.
    virtual double advance(double dt);

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    MoveTo(float d, Vec2 to) : FiniteTimeAction(d), to_(to) {}
    Vec2 from_, to_;
};

class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    MoveBy(float d, Vec2 delta) : FiniteTimeAction(d), delta_(delta) {}
    Vec2 from_, delta_;
};

// Scales both axes to one value.
class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale);
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    ScaleTo(float d, float s) : FiniteTimeAction(d), to_(s) {}
    float fromX_ = 1, fromY_ = 1, to_;
};

// Turns by a clockwise angle in degrees.
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    RotateBy(float d, float deg) : FiniteTimeAction(d), delta_(deg) {}
    float from_ = 0, delta_;
};

// Opacity from its current value to 255 (FadeIn), 0 (FadeOut) or a given value.
class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    FadeTo(float d, std::uint8_t o) : FiniteTimeAction(d), to_(o) {}
private:
    std::uint8_t from_ = 0, to_;
};
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
private:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

// Calls a function once when it runs (its duration is 0).
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
private:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Runs actions one after another; time left over by one carries into the next.
class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    double advance(double dt) override;
    void stop() override;
private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> a);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t current_ = 0;
};

// Runs actions together; done when the longest is.
class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    double advance(double dt) override;
    void stop() override;
private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> a);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Restarts its action each time it ends, carrying over the left-over time; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
private:
    explicit RepeatForever(FiniteTimeAction* a) : inner_(a) {}
    RefPtr<FiniteTimeAction> inner_;
};

// Runs every node's actions once a frame; actions of nodes that left the scene are dropped.
class ActionManager {
public:
    // The engine context's action manager (the director steps it each frame).
    static ActionManager& instance();
    void add(Action* action, Node* target);
    void removeAllFor(Node* target);
    void remove(Action* action);
    std::size_t countFor(const Node* target) const;
    // Steps every running action by dt, in the order they were started; removes finished ones.
    void update(float dt);
    void clear();
private:
    friend class EngineContext;  // makes the one action manager and lets it go
    ActionManager() = default;
    struct Entry { RefPtr<Action> action; Node* target; bool removed; };
    void purge();
    std::vector<Entry> entries_;
    // Actions started while update() runs wait here for the next frame.
    std::vector<Entry> pending_;
    bool updating_ = false;
};

}  // namespace engine
