#include "app/app_delegate.h"

#include "analytics/analytics_client.h"
#include "app/analytics_driver.h"
#include "app/game_scenes.h"
#include "app/game_settings.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "kit/music_preference.h"
#include "kit/scene_router.h"
#include "menu/hello_world.h"
#include "store/saved_works_store.h"

bool AppDelegate::launchFinished() {
    engine::Director& director = engine::Director::instance();
    // The shells make their view before launch; a launch without one makes its own ("My Game").
    // Then the design size stretched, the 2D projection, no statistics, 60 frames a second.
    director.applySettings(gameSettings());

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
    // Only music switched on comes back; off and never set leave it paused.
    if (kit::musicPreference() == kit::kMusicOn)
        engine::AudioPlayer::instance().resumeBackgroundMusic();
}

void AppDelegate::declareContextAttributes() { setContextAttributes(gameSettings().contextAttributes); }
