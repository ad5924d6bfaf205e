#include "engine/director.h"

#include <cstdio>
#include <memory>

#include "engine/heap_memory.h"
#include "engine/label.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/screen_recorder.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/trace.h"

namespace engine {

namespace {

// Stands in for the graphics device in pure-logic runs: render textures and drawing still work
// as calls (and count their submissions), with no pixels anywhere.
class NullGraphicsDevice : public GraphicsDevice {
public:
    int screenWidth() const override { return 0; }
    int screenHeight() const override { return 0; }
    TextureHandle createTexture(const Image&) override { return ++last_; }
    TextureHandle createTargetTexture(int, int) override { return ++last_; }
    void destroyTexture(TextureHandle) override {}
    void setTarget(TextureHandle) override {}
    void clear(Color4B) override {}
    void drawQuads(TextureHandle, const Quad*, int, BlendMode) override {}
    void readPixelsInto(Image& into) override { into = {}; }
    void present() override {}

private:
    TextureHandle last_ = 0;
};

}  // namespace

void Director::setView(View* view) { view_ = view; }

void Director::applySettings(const EngineSettings& settings) {
    if (!view_) {
        // No shell made a view that knows the screen: the graphics device does, when there is one.
        const GraphicsDevice* device = platform().graphics;
        const int width = device ? device->screenWidth() : int(settings.designSize.width);
        const int height = device ? device->screenHeight() : int(settings.designSize.height);
        setView(View::create(settings.viewName, width, height));
    }
    view_->setDesignResolution(settings.designSize.width, settings.designSize.height, settings.scalePolicy);
    projection_ = settings.projection;
    stats_ = settings.statsOverlay;
    if (!stats_) statsLabel_.reset();
    interval_ = settings.frameInterval;
}

void Director::replaceScene(Scene* scene) { next_ = scene; }

void Director::stopFrameLoop() {
    if (!animating_) return;
    animating_ = false;
    Trace::instance().emit("loop", {{"op", std::string("stop")}});
}

void Director::startFrameLoop() {
    if (animating_) return;
    animating_ = true;
    redrawAll();  // what the screen showed while the app was away may be gone
    Trace::instance().emit("loop", {{"op", std::string("start")}});
}

Renderer& Director::renderer() {
    GraphicsDevice* device = platform().graphics;
    if (!device) {
        if (!nullDevice_) nullDevice_ = std::make_unique<NullGraphicsDevice>();
        device = nullDevice_.get();
    }
    if (!renderer_ || &recorder_->inner() != device) {
        renderer_.reset();
        recorder_ = std::make_unique<ScreenRecorder>(*device);
        recorder_->setSkipUnchanged(skipUnchanged_);
        renderer_ = std::make_unique<Renderer>(*recorder_);
    }
    return *renderer_;
}

ScreenRecorder& Director::screen() {
    renderer();
    return *recorder_;
}

void Director::redrawAll() {
    if (recorder_) recorder_->redrawAll();
}

void Director::setSkipUnchangedFrames(bool on) {
    skipUnchanged_ = on;
    if (recorder_) recorder_->setSkipUnchanged(on);
}

void Director::frame(float dt) {
    if (!animating_ || ended_) return;
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    ++frames_;
    time_ += dt;

    if (endRequested_) {
        Trace::instance().emit("end");
        letScenesGo();
        ended_ = true;
        return;
    }

    if (next_) {
        RefPtr<Scene> old = std::move(running_);
        if (old) {
            old->onExit();
            old->cleanup();
        }
        running_ = std::move(next_);
        next_.reset();
        getEventDispatcher().setScene(running_.get());
        running_->onEnter();
        Trace::instance().emit("scene", {{"name", running_->getName()}});
        // The old scene goes now, with its children; then the pictures only it showed.
        old.reset();
        AutoreleasePool::current().drain();
        purgeUnusedPictures();
    }

    getScheduler().update(dt);
    getActionManager().update(dt);
    followScreenScale();

    GraphicsDevice* device = platform().graphics;
    if (keepScreen_) device = nullptr;  // the old scene's pictures are gone: the next frame shows the new one
    keepScreen_ = false;
    if (device) {
        Renderer& r = renderer();
        int width = view_ ? view_->screenWidth() : 0, height = view_ ? view_->screenHeight() : 0;
        if (width <= 0 || height <= 0) {
            width = device->screenWidth();
            height = device->screenHeight();
        }
        const Size design = designSizeOf(view_.get());
        r.beginTarget(0, width, height, design.width, design.height);
        r.device().clear(Color4B{0, 0, 0, 255});
        if (running_) running_->visit(r, Affine::identity());
        if (stats_) {
            updateStats(dt);
            statsLabel_->visit(r, Affine::identity());
        }
        r.endTarget();
        // Shown only where it differs from the frame on show: a still screen is not drawn again.
        r.device().present();
    }

    AutoreleasePool::current().drain();
}

void Director::updateStats(float dt) {
    constexpr double kStatsPeriod = 0.5;
    constexpr float kStatsMargin = 4, kStatsFontSize = 16;
    ++statsFrames_;
    statsSeconds_ += dt;
    if (statsLabel_ && statsSeconds_ < kStatsPeriod) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f fps", statsSeconds_ > 0 ? statsFrames_ / statsSeconds_ : 0.0);
    statsLabel_ = Label::createWithSystemFont(text, "Arial", kStatsFontSize, TextHAlign::Left, TextVAlign::Bottom);
    statsLabel_->setAnchorPoint({0, 0});
    statsLabel_->setPosition(kStatsMargin, kStatsMargin);
    statsFrames_ = 0;
    statsSeconds_ = 0;
}

void Director::letScenePicturesGo() {
    if (inFrame_) {
        if (ScreenScale::current().isOne()) return;
        keepScreen_ = true;
    }
    TextureCache::instance().letPixelsGo();
    // The painter's buffers, grown for the old scene's largest turned picture (a flying copy), too.
    if (platform().graphics) renderer().device().releaseSpareMemory();
}

void Director::followScreenScale() {
    const ScreenScale scale = ScreenScale::current();
    if (scale == picturesScale_) {
        rescaleCountdown_ = kFramesBeforeRescale;
        return;
    }
    if (!(scale == nextScale_)) {
        nextScale_ = scale;
        rescaleCountdown_ = kFramesBeforeRescale;
    }
    if (--rescaleCountdown_ > 0) return;
    picturesScale_ = scale;
    rescaleCountdown_ = kFramesBeforeRescale;
    if (TextureCache::instance().matchScreen() > 0) redrawAll();
}

void Director::purgeUnusedPictures() {
    SpriteFrameCache::instance().removeAllSpriteFrames();
    // Whole pictures were freed, partly in the decode helpers' arenas: their pages go back, so
    // that resident memory stays level over a long session instead of creeping up.
    if (TextureCache::instance().removeUnusedTextures() > 0) HeapMemory::handBackFreePages();
}

Director::Director() = default;

void Director::letScenesGo() {
    // While the scheduler, the actions and the events are still there: a node that goes asks
    // them to drop its timers, actions and listeners.
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
    }
    getEventDispatcher().setScene(nullptr);
    running_.reset();
    next_.reset();
    getScheduler().clear();
    getActionManager().clear();
    getEventDispatcher().clear();
    statsLabel_.reset();
    AutoreleasePool::current().drain();
    // Whatever the drain freed may have queued more (a node's children are released with it).
    AutoreleasePool::current().drain();
}

Director::~Director() {
    // Everything a scene holds is let go first, then what drew it.
    letScenesGo();
    renderer_.reset();
    recorder_.reset();
    view_.reset();
}

}  // namespace engine
