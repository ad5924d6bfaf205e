#pragma once
// Runs the frame loop: pending scene change, scheduler, actions, drawing, then the
// autorelease pool. The shells call frame() with the elapsed time (exactly 1/60 s headless).

#include <functional>
#include <memory>

#include "engine/actions.h"
#include "engine/engine_settings.h"
#include "engine/event_dispatcher.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/screen_scale.h"
#include "engine/view.h"

namespace engine {

class GraphicsDevice;
class Label;
class Scene;
class Renderer;
class ScreenRecorder;

class Director {
public:
    // The engine context's director: the scenes' way to the engine.
    static Director& instance();

    void setView(View* view);
    View* getView() const { return view_.get(); }
    // The display of the settings, for the whole run: a view named `viewName` over the screen
    // when there is none yet (the shells make theirs first), its design size and scaling
    // policy, the projection, the statistics overlay and the frame interval.
    void applySettings(const EngineSettings& settings);
    Projection getProjection() const { return projection_; }
    // The statistics overlay: frames a second over the last half second, in the bottom-left
    // corner over the running scene.
    bool showsStats() const { return stats_; }
    // Seconds a frame.
    double getFrameInterval() const { return interval_; }

    // The engine context's, which the director runs every frame (nodes reach them directly).
    Scheduler& getScheduler() { return Scheduler::instance(); }
    ActionManager& getActionManager() { return ActionManager::instance(); }
    EventDispatcher& getEventDispatcher() { return EventDispatcher::instance(); }

    // The first scene: it replaces none, at the next frame.
    void runFirstScene(Scene* scene) { replaceScene(scene); }
    // Replaces the running scene at the start of the next frame; the old one leaves and is
    // released with its children, listeners, timers and actions. The last request wins.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    // Stops and restarts the frame loop (background and foreground): while stopped, frame() does nothing.
    // Each change is traced.
    void stopFrameLoop();
    void startFrameLoop();
    bool isFrameLoopRunning() const { return animating_; }
    // Ends the app: the current frame finishes, the next one tears everything down.
    void end() { endRequested_ = true; }
    bool hasEnded() const { return ended_; }
    // The scene on show is about to be replaced: every picture lets its pixels go (see
    // TextureCache::letPixelsGo), so that the next scene, built now, makes again only what it
    // shows and two scenes' pictures are never held together. Asked for between frames (a touch,
    // the back key), the replacement takes effect before the scene on show is drawn again; asked
    // for within a frame (a timer, an action), that frame keeps the screen as it is rather than
    // draw the old scene once more. At a screen scale of one, where pictures are small, a frame
    // is always drawn as it was and nothing is let go within one.
    void letScenePicturesGo();

    // One frame of dt seconds: scene change, scheduler, actions, draw to the screen, present, pool.
    void frame(float dt);
    // Frames run and simulated seconds since launch (the trace's clock).
    std::uint64_t frameCount() const { return frames_; }
    double time() const { return time_; }

    // The renderer drawing onto the installed graphics device (created on first use).
    Renderer& renderer();
    // What stands between the renderer and the device's screen: a frame that would show what is
    // on show already is neither drawn nor presented again, and one that changes a part of the
    // screen is drawn only there where the device allows it.
    ScreenRecorder& screen();
    // The next frame draws the whole screen whatever it shows (the window was uncovered or came back).
    void redrawAll();
    // Off: every frame is drawn and presented in full, changed or not (benchmarks of a frame's cost).
    void setSkipUnchangedFrames(bool on);

    // What the engine lets go of to keep memory low, decided here alone: every sprite frame and
    // texture that nothing else holds, and the heap pages that frees. Done at each scene change,
    // once the old scene has gone (memory holds one scene's pictures, not those of every scene
    // visited), and when a scene asks (the gallery, before it decodes its pictures afresh).
    // Going to the background drops nothing: the scene on show comes back as it was.
    void purgeUnusedPictures();
    // Frames the screen keeps one size before the pictures are made again for its scale: a
    // window dragged larger, or full screen switched on and off quickly, remakes them once.
    static constexpr int kFramesBeforeRescale = 12;

    // A clean slate for the next run (tests) is EngineContext::reset(): every service made anew.

private:
    friend class EngineContext;  // makes the one director and lets it go
    Director();
    // Lets the scenes go with everything they hold, then the renderer.
    ~Director();
    // The running and the next scene go with everything they hold; the timers, actions and
    // listeners left are dropped (the app's end, and the director's own).
    void letScenesGo();
    RefPtr<View> view_;
    Projection projection_ = Projection::TwoD;
    bool stats_ = false;
    double interval_ = kDefaultFrameInterval;
    RefPtr<Scene> running_, next_;
    bool animating_ = true, endRequested_ = false, ended_ = false;
    bool inFrame_ = false;
    bool keepScreen_ = false;  // this frame is not drawn (letScenePicturesGo)
    bool skipUnchanged_ = true;
    // The screen scale the cached pictures were last made for, and one the screen has had for
    // `rescaleCountdown_` frames less than kFramesBeforeRescale.
    ScreenScale picturesScale_, nextScale_;
    int rescaleCountdown_ = kFramesBeforeRescale;
    // Makes the pictures again once the screen has kept a new scale for a while.
    void followScreenScale();
    std::uint64_t frames_ = 0;
    double time_ = 0;
    // The statistics overlay's text, and the frames and seconds it has not shown yet.
    RefPtr<Label> statsLabel_;
    int statsFrames_ = 0;
    double statsSeconds_ = 0;
    // Counts the frame and makes the overlay's text anew every half second.
    void updateStats(float dt);
    // The renderer draws through a screen recorder, so that a frame that changes nothing on the
    // screen is not drawn again.
    std::unique_ptr<ScreenRecorder> recorder_;
    std::unique_ptr<Renderer> renderer_;
    // What the renderer draws on when no graphics device is installed (pure-logic runs).
    std::unique_ptr<GraphicsDevice> nullDevice_;
};

}  // namespace engine
