/*
 * Gives the sound and motion around a save. The number that saveWithShutter() returns is the one
 * flightKey() and flyIntoButton() take.
 */
#include "store/save_feedback.h"

#include "app/kit/scene_kit.h"
#include "engine/actions.h"
#include "engine/audio_player.h"
#include "store/saved_works_store.h"

namespace store {

namespace {
constexpr float kFlightSeconds = 2.0f;
constexpr float kTilt = -10.0f;
constexpr int kCopyZOrder = 10;
}  // namespace

int saveWithShutter(engine::Sprite* saveButton) {
    engine::AudioPlayer::instance().playEffect("zhaoxiang.mp3", false, 1.0f, 0.0f, 1.0f);
    kit::swapImage(saveButton, "unbaocunanniu.png");
    return savePicture();
}

// Picture 7, for example, gets "callback7".
std::string flightKey(int number) { return "callback" + std::to_string(number); }

void flyIntoButton(engine::Node* parent, int number, engine::Vec2 from, engine::Vec2 to) {
    // A number below 1, such as the 0 of a failed save, also gives null here.
    engine::Sprite* copy = loadPicture(number, kThumbnailCrop);
    if (!copy) return;  // the picture went missing in between: nothing to show
    copy->setPosition(from);
    copy->setRotation(kTilt);
    parent->addChild(copy, kCopyZOrder);
    // Spawn runs both actions together, so the copy reaches scale 0 just as it arrives.
    copy->runAction(engine::Spawn::create(
        {engine::MoveTo::create(kFlightSeconds, to), engine::ScaleTo::create(kFlightSeconds, 0.0f)}));
}

}  // namespace store
