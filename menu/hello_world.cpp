#include "menu/hello_world.h"

#include "analytics/analytics_client.h"
#include "engine/actions.h"
#include "engine/audio_player.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "kit/music_preference.h"
#include "kit/scene_kit.h"
#include "kit/scene_router.h"

namespace {
// The music preference: 0 never set (first run), 1 music on, 2 music off.

constexpr const char* kMusicFile = "tuyabgmusic.wav";
constexpr float kTipShownSeconds = 0.5f;
constexpr float kExitWindowSeconds = 5.0f;

// The exit tip in each language of the game; the first is the game's own language, shown for any
// other. Both are set at one size, which fits the longer of them in its 200 by 50 box.
struct TipText {
    const char* language;
    const char* text;
};
constexpr TipText kTipTexts[] = {{"zh", "再次点击退出"}, {"en", "Press again to exit"}};
constexpr float kTipFontSize = 20;

const TipText& tipText() {
    const std::string& language = engine::FileUtils::instance().getLanguage();
    for (const TipText& tip : kTipTexts)
        if (language == tip.language) return tip;
    return kTipTexts[0];
}
}  // namespace

engine::Scene* HelloWorld::createScene() { return kit::createScene<HelloWorld>("HelloWorld"); }

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    exitCount_ = 0;
    kit::listen(this, false);

    kit::addSprite(this, "mainbg.png", kit::kScreenCentre, 0);

    laba_ = kit::addSprite(this, "laba.png", kit::kSpeakerButton, 1);
    // The marker sits a few points in from the speaker's top-right corner and moves with it.
    engine::Size speaker = laba_->getContentSize();
    musicOff_ = kit::addSprite(laba_, "music_off.png", {speaker.width - kit::kMusicOffInset, speaker.height - kit::kMusicOffInset}, 0);

    // Asked for on every visit; the preference then decides whether it stays paused.
    engine::AudioPlayer& audio = engine::AudioPlayer::instance();
    audio.playBackgroundMusic(kMusicFile, true);
    switch (kit::musicPreference()) {
    case kit::kMusicOn:
        musicOff_->setVisible(false);
        break;
    case kit::kMusicOff:
        audio.pauseBackgroundMusic();
        musicOff_->setVisible(true);
        break;
    case kit::kMusicUnset:
        kit::setMusicPreference(kit::kMusicOn);
        musicOff_->setVisible(false);
        break;
    default:
        // A value the game never writes: the music plays and the marker stays.
        break;
    }

    help_ = kit::addSprite(this, "help.png", kit::kHelpButton, 1);

    play_ = kit::addSprite(this, "play.png", kit::kPlayButton, 1);
    play_->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::ScaleTo::create(0.5f, 1.1f),
        engine::ScaleTo::create(0.5f, 0.9f),
    })));

    // The bear swings between -5 and +5 degrees about a pivot on its bottom edge.
    xiong_ = engine::Sprite::create("xiong.png");
    xiong_->setPosition(kit::kBear);
    xiong_->setAnchorPoint(kit::kBearAnchor);
    xiong_->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateBy::create(0.2f, -5),
        engine::RotateBy::create(0.4f, 10),
        engine::RotateBy::create(0.2f, -5),
    })));
    addChild(xiong_, 1);
    return true;
}

bool HelloWorld::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchAt_ = touch->getLocation();
    // Each test stands on its own, in this order; the play button is tested at its pulsing size.
    if (kit::hit(play_, touchAt_)) {
        kit::playClick();
        clickplay();
    }
    if (kit::hit(laba_, touchAt_)) clicklaba();
    if (kit::hit(help_, touchAt_)) clickhelp();
    return true;
}

void HelloWorld::clickplay() { kit::changeScene(kit::SceneId::Cselect); }

void HelloWorld::clickhelp() { kit::changeScene(kit::SceneId::Help); }

void HelloWorld::clicklaba() {
    engine::AudioPlayer& audio = engine::AudioPlayer::instance();
    // Every switch is stored at once, so the choice holds on the next visit and the next run.
    switch (kit::musicPreference()) {
    case kit::kMusicOn:
        audio.pauseBackgroundMusic();
        kit::setMusicPreference(kit::kMusicOff);
        musicOff_->setVisible(true);
        break;
    case kit::kMusicOff:
        audio.resumeBackgroundMusic();
        kit::setMusicPreference(kit::kMusicOn);
        musicOff_->setVisible(false);
        break;
    default:
        break;
    }
}

void HelloWorld::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != kit::kBackKey) return;
    ++exitCount_;
    if (exitCount_ == 1) {
        showTishi();
        scheduleOnce([this](float dt) { removeTishi(dt); }, kTipShownSeconds, "removeTishi");
        scheduleOnce([this](float dt) { huanyuanEXit(dt); }, kExitWindowSeconds, "huanyuanEXit");
    } else if (exitCount_ == 2) {
        analytics::AnalyticsClient::instance().end();
        engine::Director::instance().end();
    }
}

void HelloWorld::showTishi() {
    // A dark box centred near the bottom edge: x 412 to 612, y 10 to 60.
    engine::ColorLayer* box = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 200}, 200, 50);
    box->setPosition({412, 10});
    addChild(box, 100);
    tishi_ = box;

    const TipText& tip = tipText();
    engine::Label* text = engine::Label::createWithSystemFont(tip.text, "Arial", kTipFontSize,
                                                              engine::TextHAlign::Center, engine::TextVAlign::Top);
    text->setPosition({100, box->getContentSize().height / 2});
    box->addChild(text);
}

void HelloWorld::removeTishi(float) {
    if (!tishi_) return;
    tishi_->removeFromParent();
    tishi_ = nullptr;
}

void HelloWorld::huanyuanEXit(float) { exitCount_ = 0; }
