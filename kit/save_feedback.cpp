#include "kit/save_feedback.h"

#include <algorithm>
#include <string>

#include "engine/actions.h"
#include "engine/audio_player.h"
#include "engine/render_texture.h"
#include "kit/scene_kit.h"
#include "store/saved_works_store.h"

namespace kit {

namespace {
constexpr float kFlightSeconds = 2.0f;
constexpr float kTilt = -10.0f;
constexpr int kCopyZOrder = 10;
// The copy starts flying once the picture's file is written: the next frame writes it.
constexpr float kFlightDelaySeconds = 0.1f;

// The shake: small turns either way, dying down, that add up to nothing, so the button ends
// where it rests.
constexpr float kShakeTurns[] = {8, -16, 14, -10, 4};
constexpr float kShakeStepSeconds = 0.05f;

// The hint pops up above the save button, kept this far inside the screen's right edge, and over
// every control, then stays and fades.
constexpr float kHintGap = 6;
constexpr float kHintEdgeMargin = 8;
constexpr int kHintZOrder = 50;
constexpr float kHintPopSeconds = 0.12f;
constexpr float kHintFadeSeconds = 0.35f;
constexpr float kHintStaySeconds = kFullHintSeconds - kHintPopSeconds - kHintFadeSeconds;

void playShutter() { engine::AudioPlayer::instance().playEffect("zhaoxiang.mp3", false, 1.0f, 0.0f, 1.0f); }

void shake(engine::Sprite* button) {
    // The save button runs no other action: a shake still going from an earlier touch stops, and
    // the new one starts from rest.
    button->stopAllActions();
    button->setRotation(0);
    engine::Sequence* turns = engine::Sequence::create(
        {engine::RotateBy::create(kShakeStepSeconds, kShakeTurns[0]),
         engine::RotateBy::create(kShakeStepSeconds, kShakeTurns[1]),
         engine::RotateBy::create(kShakeStepSeconds, kShakeTurns[2]),
         engine::RotateBy::create(kShakeStepSeconds, kShakeTurns[3]),
         engine::RotateBy::create(kShakeStepSeconds, kShakeTurns[4]),
         engine::CallFunc::create([button] { button->setRotation(0); })});
    button->runAction(turns);
}

void showFullHint(engine::Sprite* button) {
    engine::Node* parent = button->getParent();
    if (!parent) return;
    // One hint at a time: a second touch at the cap starts it again.
    if (engine::Node* earlier = parent->getChildByTag(kFullHintTag)) earlier->removeFromParent();
    engine::Sprite* hint = engine::Sprite::create(kFullHintImage);
    const engine::Size size = hint->getContentSize();
    const engine::Rect box = button->getBoundingBox();
    const float x = std::min((box.minX() + box.maxX()) / 2, kDesignWidth - size.width / 2 - kHintEdgeMargin);
    hint->setPosition(x, box.maxY() + kHintGap + size.height / 2);
    hint->setTag(kFullHintTag);
    hint->setScale(0);
    parent->addChild(hint, kHintZOrder);
    hint->runAction(engine::Sequence::create({engine::ScaleTo::create(kHintPopSeconds, 1.0f),
                                              engine::DelayTime::create(kHintStaySeconds),
                                              engine::FadeOut::create(kHintFadeSeconds),
                                              engine::CallFunc::create([hint] { hint->removeFromParent(); })}));
}

// The whole screen as it looks now, at one pixel a point of the design space.
store::PictureToKeep runningScenePicture() {
    return {int(kDesignWidth), int(kDesignHeight), [](engine::RenderTexture& picture) { picture.drawRunningScene(); }};
}

}  // namespace

int saveThenScheduleFlight(engine::Node* scene, engine::Sprite* saveButton, std::function<void(float)> callback) {
    // The pressed look shows the touch at once, and it is in the picture.
    swapImage(saveButton, "unbaocunanniu.png");
    const store::SaveResult result = store::trySavePicture(runningScenePicture());
    // The shutter says a picture was kept, so it waits for the store's answer.
    if (result.number > 0) {
        playShutter();
    } else if (result.full) {
        shake(saveButton);
        showFullHint(saveButton);
    }
    if (result.number > 0)
        scene->scheduleOnce(std::move(callback), kFlightDelaySeconds, "callback" + std::to_string(result.number));
    return result.number;
}

void flyIntoButton(engine::Node* parent, int number, engine::Vec2 from, engine::Vec2 to) {
    engine::Sprite* copy = store::loadPicture(number, store::kThumbnailCrop);
    if (!copy) return;  // the picture went missing in between: nothing to show
    copy->setPosition(from);
    copy->setRotation(kTilt);
    parent->addChild(copy, kCopyZOrder);
    copy->runAction(engine::Spawn::create(
        {engine::MoveTo::create(kFlightSeconds, to), engine::ScaleTo::create(kFlightSeconds, 0.0f)}));
}

}  // namespace kit
