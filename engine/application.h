#pragma once
// The process's application object: the engine calls it at launch and when the app
// goes to the background and comes back. Exactly one exists per process.

#include "engine/engine_settings.h"

namespace engine {

class Application {
public:
    // The registered application object, or null before one is made.
    static Application* instance();

    // Called once when the engine's view exists; returns whether launching succeeded.
    virtual bool launchFinished() = 0;
    virtual void enteredBackground() = 0;
    virtual void willEnterForeground() = 0;
    // Declares the graphics context attributes before the surface is made.
    virtual void declareContextAttributes() {}
    const ContextAttributes& contextAttributes() const { return attributes_; }

    virtual ~Application();

protected:
    // Registers this object as the process's application object.
    Application();
    void setContextAttributes(const ContextAttributes& a) { attributes_ = a; }

private:
    ContextAttributes attributes_;
};

}  // namespace engine
