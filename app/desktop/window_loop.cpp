#include "app/desktop/window_loop.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "engine/view.h"

namespace desktop {

namespace {
// A long pause (a debugger, a dragged window) counts as one short step, not a jump in the game.
constexpr double kLongestStep = 0.1;
}  // namespace

bool WindowLoop::deliver(const engine::sdl::ShellInput& input) {
    using Kind = engine::sdl::ShellInput::Kind;
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& events = director.getEventDispatcher();
    engine::View* view = director.getView();
    auto designPoint = [&] { return view->screenToDesign(input.x, input.y); };

    switch (input.kind) {
        case Kind::TouchBegan:
            if (touching_) events.touchEnded(designPoint());  // one touch at a time
            events.touchBegan(designPoint());
            touching_ = true;
            break;
        case Kind::TouchMoved:
            if (touching_) events.touchMoved(designPoint());
            break;
        case Kind::TouchEnded:
            if (touching_) events.touchEnded(designPoint());
            touching_ = false;
            break;
        case Kind::TouchCancelled:
            if (touching_) events.touchCancelled();
            touching_ = false;
            break;
        case Kind::KeyReleased: events.keyReleased(static_cast<engine::KeyCode>(input.key)); break;
        case Kind::Quit:
            if (!kiosk_.on) return false;
            ENGINE_LOG_DEBUG("desktop", "the window's close is held off in a kiosk");
            break;
        case Kind::QuitKeys:
            // Ctrl+Q ends the game as the window's close does; in a kiosk only Ctrl+Alt+Q, a chord
            // no child finds by chance.
            if (!kiosk_.on || input.alt) return false;
            ENGINE_LOG_DEBUG("desktop", "Ctrl+Q is held off in a kiosk");
            break;
        case Kind::Background: session_.enterBackground(); break;
        case Kind::Foreground: session_.enterForeground(); break;
        case Kind::Exposed: director.redrawAll(); break;
        case Kind::Resized:
            if (input.width > 0 && input.height > 0) {
                view->setScreenSize(input.width, input.height);
                ENGINE_LOG_DEBUG("desktop", "screen %dx%d", input.width, input.height);
            }
            // The window's pixels went with its old size, even when it came back to the size of
            // the frame on show: the next frame is drawn whole.
            director.redrawAll();
            break;
    }
    return true;
}

WindowLoop::WindowLoop(GameSession& session) : WindowLoop(session, Kiosk{}) {}

WindowLoop::WindowLoop(GameSession& session, Kiosk kiosk)
    : session_(session), kiosk_(std::move(kiosk)), last_(engine::sdl::SdlPlatform::now()) {}

bool WindowLoop::frame() {
    using engine::sdl::SdlPlatform;
    // The window's input since the last frame; what comes while it is handled is the next frame's.
    engine::sdl::ShellInput input{};
    while (session_.platform().pollInput(input))
        if (!deliver(input)) return false;  // the window was closed: the app simply ends

    const double now = SdlPlatform::now();
    session_.frame(std::clamp(now - last_, 0.0, kLongestStep));
    last_ = now;
    if (session_.ended() && kiosk_.on) {
        // The title's double back press ends the game as it always does; the kiosk then starts it
        // afresh, as someone at the machine would. Doing it here, once the end has run its course
        // (analytics told, scenes gone), leaves the scenes and the engine as they are everywhere
        // else: neither knows that a kiosk exists.
        std::string error;
        if (session_.relaunch(kiosk_.configure, error)) {
            ENGINE_LOG_DEBUG("desktop", "the game started again at the title");
            return true;
        }
        engine::Log::write(engine::LogLevel::Error, "desktop", "the game could not start again: %s", error.c_str());
        failed_ = true;
    }
    return !session_.ended();
}

int WindowLoop::run() {
    using engine::sdl::SdlPlatform;
    engine::Director& director = engine::Director::instance();
    const double interval = director.getFrameInterval() > 0 ? director.getFrameInterval()
                                                             : engine::kDefaultFrameInterval;

    last_ = SdlPlatform::now();
    double nextFrame = last_;
    while (frame()) {
        // Pace to the frame interval even where presenting does not wait for the display.
        nextFrame += interval;
        const double ahead = nextFrame - SdlPlatform::now();
        if (ahead > 0) SdlPlatform::sleepSeconds(ahead);
        else if (ahead < -interval) nextFrame = SdlPlatform::now();  // behind: no burst to catch up
    }
    return failed_ ? 1 : 0;
}

}  // namespace desktop
