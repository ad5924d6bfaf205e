#include "colouring/ctianse.h"

#include "kit/scene_kit.h"
#include "kit/scene_router.h"

engine::Scene* Ctianse::createScene() { return kit::createScene<Ctianse>("Ctianse"); }

bool Ctianse::init() {
    if (!Layer::init()) return false;
    kit::listen(this, false);
    kit::addSprite(this, "tiansebg.jpg", kit::kScreenCentre, 0);
    addkuang();
    returnButton_ = kit::addSprite(this, "return.png", kit::kReturnButton, 2);
    return true;
}

void Ctianse::addkuang() {
    animalCard_ = kit::addSprite(this, "tiansedongwu.png", kit::kCategoryCards[0], 1);
    oceanCard_ = kit::addSprite(this, "tiansehaiyang.png", kit::kCategoryCards[1], 1);
    plantCard_ = kit::addSprite(this, "tiansezhiwu.png", kit::kCategoryCards[2], 1);
}

bool Ctianse::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Vec2 at = touch->getLocation();
    // Each test stands on its own, in this order.
    if (kit::hit(returnButton_, at)) {
        kit::playClick();
        kit::changeScene(kit::SceneId::Cselect);
    }
    if (kit::hit(animalCard_, at)) {
        kit::playClick();
        kit::changeScene(kit::SceneId::Cdongwu);
    }
    if (kit::hit(plantCard_, at)) {
        kit::playClick();
        kit::changeScene(kit::SceneId::Czhiwu);
    }
    if (kit::hit(oceanCard_, at)) {
        kit::playClick();
        kit::changeScene(kit::SceneId::Chaiyang);
    }
    return true;
}

void Ctianse::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // Leads to the same scene as the return button, but without the click sound.
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::Cselect);
}
