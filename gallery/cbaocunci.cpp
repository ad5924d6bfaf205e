#include "gallery/cbaocunci.h"

#include "kit/scene_kit.h"
#include "kit/scene_router.h"
#include "store/saved_works_store.h"

engine::Scene* Cbaocunci::createScene() { return kit::createScene<Cbaocunci>("Cbaocunci", 1); }

bool Cbaocunci::init() {
    if (!Layer::init()) return false;
    kit::listen(this, false);
    return true;
}

bool Cbaocunci::init(int number) {
    kit::addSprite(this, "baocuncibg.jpg", kit::kScreenCentre, 0);
    // The file may have gone since the gallery listed it; then there is nothing to show or delete.
    picture_ = store::loadPicture(number, store::kViewerCrop);
    if (picture_) {
        picture_->setTag(number);
        picture_->setPosition(kit::kViewerPicture);
        addChild(picture_, 1);
    }
    deleteButton_ = kit::addSprite(this, "qingkong.png", kit::kDeleteButton, 1);
    returnButton_ = kit::addSprite(this, "return.png", kit::kReturnButton, 1);
    return true;
}

bool Cbaocunci::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    if (kit::hit(deleteButton_, at)) {
        kit::playClick();
        // The counter stays: the number is never given out again.
        if (picture_) store::deletePicture(picture_->getTag());
        kit::changeScene(kit::SceneId::Cbaocun);
    }
    if (kit::hit(returnButton_, at)) {
        kit::playClick();
        kit::changeScene(kit::SceneId::Cbaocun);
    }
    return true;
}

void Cbaocunci::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::Cbaocun);
}
