#include "menu/cselect.h"

#include "engine/actions.h"
#include "kit/scene_kit.h"
#include "kit/scene_router.h"

namespace {
constexpr float kFadeSeconds = 0.3f;

// One activity button: invisible at first, fading in after its delay.
engine::Sprite* addActivity(engine::Node* layer, const char* image, engine::Vec2 at, float delay) {
    engine::Sprite* button = engine::Sprite::create(image);
    button->setPosition(at);
    // Zero from the start, or the button would show at full strength until its delay has run out.
    button->setOpacity(0);
    layer->addChild(button, 1);
    button->runAction(engine::Sequence::create({
        engine::DelayTime::create(delay),
        engine::FadeIn::create(kFadeSeconds),
    }));
    return button;
}

// The highlight that lies over an activity button, invisible until it flashes.
engine::Sprite* addHighlight(engine::Node* layer, const engine::Sprite* button) {
    // Z-order 2 puts it over the button, which sits at 1.
    engine::Sprite* highlight = kit::addSprite(layer, "clicktong.png", button->getPosition(), 2);
    highlight->setOpacity(0);
    return highlight;
}
}  // namespace

engine::Scene* Cselect::createScene() { return kit::createScene<Cselect>("Cselect"); }

bool Cselect::init() {
    if (!Layer::init()) return false;
    kit::listen(this, false);

    kit::addSprite(this, "selectbg.jpg", kit::kScreenCentre, 0);

    // Each delay is one fade longer than the last, so a fade starts as the one before ends: 0 to
    // 0.3 s, 0.3 to 0.6 s, 0.6 to 0.9 s.
    tuya_ = addActivity(this, "tuya.png", kit::kActivityButtons[0], 0.0f);
    tianse_ = addActivity(this, "tianse.png", kit::kActivityButtons[1], 0.3f);
    baocun_ = addActivity(this, "baocun.png", kit::kActivityButtons[2], 0.6f);

    // The buttons must exist by now, since each highlight copies its button's position.
    tuyaHighlight_ = addHighlight(this, tuya_);
    tianseHighlight_ = addHighlight(this, tianse_);
    baocunHighlight_ = addHighlight(this, baocun_);

    return_ = kit::addSprite(this, "return.png", kit::kReturnButton, 2);
    return true;
}

void Cselect::flash(engine::Sprite* highlight, void (Cselect::*open)()) {
    // The callback keeps a plain pointer to this layer; the sequence runs on a child of the layer.
    highlight->runAction(engine::Sequence::create({
        engine::FadeIn::create(kFadeSeconds),
        engine::DelayTime::create(0),
        engine::FadeOut::create(kFadeSeconds),
        engine::CallFunc::create([this, open] { (this->*open)(); }),
    }));
}

bool Cselect::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchStart_ = touch->getLocation();
    // Each test stands on its own, in this order; a button still fading in already answers.
    if (kit::hit(tuya_, touchStart_)) {
        kit::playClick();
        flash(tuyaHighlight_, &Cselect::replaceTotuya);
    }
    if (kit::hit(tianse_, touchStart_)) {
        kit::playClick();
        flash(tianseHighlight_, &Cselect::replaceTotianse);
    }
    if (kit::hit(baocun_, touchStart_)) {
        kit::playClick();
        flash(baocunHighlight_, &Cselect::replaceTobaocun);
    }
    if (kit::hit(return_, touchStart_)) {
        kit::playClick();
        kit::swapImage(return_, "unreturn.png");
    }
    return true;
}

void Cselect::onTouchEnded(engine::Touch*, engine::Event*) {
    // Done at the end of every touch, pressed button or not, and before the hit test, which needs
    // the normal image back.
    kit::swapImage(return_, "return.png");
    // Only where the touch began counts, tested against the normal image.
    if (kit::hit(return_, touchStart_)) kit::changeScene(kit::SceneId::HelloWorld);
}

void Cselect::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::HelloWorld);
}

void Cselect::replaceTotuya() { kit::changeScene(kit::SceneId::Ctuya); }

void Cselect::replaceTotianse() { kit::changeScene(kit::SceneId::Ctianse); }

void Cselect::replaceTobaocun() { kit::changeScene(kit::SceneId::Cbaocun); }
