#include "app/app_delegate.h"

#include "analytics/analytics_client.h"
#include "app/analytics_driver.h"
#include "app/game_scenes.h"
#include "kit/game_layout.h"
#include "kit/scene_router.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/view.h"
#include "menu/hello_world.h"
#include "store/saved_works_store.h"

namespace {
// A view made here has no shell that knows the screen; the graphics device does when there is one.
engine::View* makeView() {
    const engine::Platform& p = engine::platform();
    int w = p.graphics ? p.graphics->screenWidth() : int(kit::kDesignWidth);
    int h = p.graphics ? p.graphics->screenHeight() : int(kit::kDesignHeight);
    return engine::View::create("My Game", w, h);
}
}  // namespace

bool AppDelegate::launchFinished() {
    engine::Director& director = engine::Director::instance();
    // The shells make their view before launch; a launch without one makes its own.
    if (!director.getView()) director.setView(makeView());
    director.getView()->setDesignResolution(kit::kDesignWidth, kit::kDesignHeight, engine::ScalePolicy::Stretch);
    director.setProjection(engine::Projection::TwoD);
    director.setStatsOverlay(false);
    director.setFrameInterval(kit::kFrameInterval);

    // A game killed right after writing a picture may have left the counter below it.
    store::repairCounter();

    // Every scene the others open by id, before the first one is built.
    registerGameScenes(kit::SceneRouter::instance());

    // Built before analytics starts and before the first frame, so the music is already asked for.
    engine::Scene* title = HelloWorld::createScene();

    AnalyticsDriver::shared().scheduleEveryFrame();
    analytics::AnalyticsClient::instance().start(CRAYONBOX_ANALYTICS_KEY, CRAYONBOX_ANALYTICS_CHANNEL);

    director.runFirstScene(title);
    return true;
}

void AppDelegate::enteredBackground() {
    engine::Director::instance().stopFrameLoop();
    analytics::AnalyticsClient::instance().enterBackground();
    engine::AudioPlayer::instance().pauseBackgroundMusic();
}

void AppDelegate::willEnterForeground() {
    engine::Director::instance().startFrameLoop();
    analytics::AnalyticsClient::instance().enterForeground();
    // Only music switched on comes back; 2 (off) and an absent key (0) leave it paused.
    if (engine::Preferences::instance().getInteger("isp", 0) == 1)
        engine::AudioPlayer::instance().resumeBackgroundMusic();
}

void AppDelegate::declareContextAttributes() {
    engine::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    setContextAttributes(attributes);
}
