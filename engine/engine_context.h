#pragma once
// The engine's services in one place, made in the order they need each other and let go in the
// reverse one: the trace, the file utilities, the preferences, the audio player, the memory of
// image files, the texture and sprite-frame caches, the scheduler, the action manager, the event
// dispatcher and the director (with its renderer), which runs the three of them each frame.
// setup() also wires them together: the trace's clock is the director's frame count and time,
// and log lines go into the trace, so that the log and the trace themselves know no other
// service; nodes hand their timers, actions and listeners to the scheduler, the action manager
// and the event dispatcher, not to the director.
//
// Each service keeps its instance(), which is the context's object. A service asked for before
// setup() sets the context up, so a test of one service needs nothing more; the shells and the
// test harnesses call setup() and shutdown() themselves.

#include <functional>

#include "engine/engine_settings.h"

namespace engine {

class EngineContext {
public:
    // Makes every service, in order, for the game these settings describe; they stay the
    // settings of every later setup and reset. Nothing when the services exist already (the
    // settings are still kept for the next setup).
    static void setup(const EngineSettings& settings);
    // Makes every service with the settings last handed in (the defaults before any).
    static void setup();
    // The settings last handed in; the defaults of EngineSettings before any.
    static const EngineSettings& settings();
    // Lets every service go, in the reverse order, after the shutdown hooks; nothing when none exist.
    static void shutdown();
    static bool isSetUp();
    // A clean slate for the next run (tests, benchmarks): shutdown() then setup(). Every service
    // starts as new, at the address it had, so that a reference kept across a reset still holds.
    static void reset();

    // Something above the engine that keeps a run's state of its own (the analytics client)
    // forgets it here: every shutdown, and so every reset, calls the hooks first, latest first,
    // while every service is still there. Hooks stay for the life of the process.
    static void addShutdownHook(std::function<void()> hook);
};

}  // namespace engine
