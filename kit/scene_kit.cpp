#include "kit/scene_kit.h"

#include "engine/audio_player.h"

namespace kit {

bool hit(const engine::Node* button, engine::Vec2 touchLocation) {
    return button && button->getBoundingBox().containsPoint(touchLocation);
}

void swapImage(engine::Sprite* button, const std::string& file) {
    if (!button) return;
    // A temporary sprite tells the image's content size; the frame covers all of it.
    engine::Sprite* probe = engine::Sprite::create(file);
    engine::Size size = probe->getContentSize();
    if (engine::SpriteFrame* frame = engine::SpriteFrame::create(file, engine::Rect(0, 0, size.width, size.height)))
        button->setSpriteFrame(frame);
}

void playClick() { engine::AudioPlayer::instance().playEffect("click.wav", false, 1.0f, 0.0f, 1.0f); }

void changeScene(engine::Scene* next) {
    if (next) engine::Director::instance().replaceScene(next);
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, engine::Vec2 at, int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace kit
