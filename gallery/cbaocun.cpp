#include "gallery/cbaocun.h"

#include <algorithm>
#include <cmath>

#include "app/kit/scene_kit.h"
#include "gallery/cbaocunci.h"
#include "gallery/saved_works_store.h"
#include "menu/cselect.h"

namespace {
constexpr float kRowY = 288;
// Space before the first frame and between neighbours.
constexpr float kGap = 50;
// The row's right end: 50 points from the screen's right edge.
constexpr float kRightBound = 974;
// Sideways travel beyond this many whole points makes a touch a drag, not a tap.
constexpr double kTapSlack = 29;
constexpr float kPictureScaleX = 0.2f;
constexpr float kPictureScaleY = 0.34f;
}  // namespace

engine::Scene* Cbaocun::createScene() { return kit::createScene<Cbaocun>("Cbaocun"); }

bool Cbaocun::init() {
    if (!Layer::init()) return false;
    moved_ = false;
    empty_ = true;
    thumbnails_.clear();
    kit::listen(this, false);  // a cancelled touch is not handled
    addbg();
    addclipnode();
    if (empty_) kit::addSprite(this, "baocuntishi.png", {512, 288}, 100);
    return true;
}

void Cbaocun::addbg() {
    kit::addSprite(this, "baocunbg.jpg", {512, 288}, 0);
    returnButton_ = kit::addSprite(this, "return.png", {960, 525}, 2);
}

void Cbaocun::addclipnode() {
    // A thumbnail is never shown larger than its picture scale, so it needs no more pixels than that.
    for (const auto& [number, picture] :
         store::listPictures(store::kThumbnailCrop, std::max(kPictureScaleX, kPictureScaleY))) {
        empty_ = false;
        engine::Sprite* frame = engine::Sprite::create("jietubg.png");
        addChild(frame, 10, number);
        thumbnails_.push_back(frame);
        placeHome(thumbnails_.size() - 1);
        const engine::Size size = frame->getContentSize();
        picture->setScaleX(kPictureScaleX);
        picture->setScaleY(kPictureScaleY);
        picture->setPosition(size.width / 2, size.height / 2);
        frame->addChild(picture);
    }
}

float Cbaocun::frameWidth() const {
    return thumbnails_.empty() ? 0 : thumbnails_.front()->getContentSize().width;
}

void Cbaocun::placeHome(std::size_t i) {
    const float w = frameWidth();
    const float k = float(i + 1);
    thumbnails_[i]->setPosition(kGap * k + (2 * k - 1) * w / 2, kRowY);
}

bool Cbaocun::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    touchStart_ = at;
    moved_ = false;
    if (kit::hit(returnButton_, at)) {
        kit::playClick();
        kit::changeScene(Cselect::createScene());
    }
    return true;  // always, so that the drag and the tap arrive
}

void Cbaocun::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 at = touch->getLocation();
    if (std::fabs(std::trunc(double(at.x) - double(touchStart_.x))) > kTapSlack) moved_ = true;
    if (thumbnails_.empty()) return;
    const float halfWidth = frameWidth() / 2;
    // The row follows the finger only while neither end has passed its bound; once one has,
    // the rest of this touch moves nothing and the touch end puts the row back.
    const bool leftHolds = thumbnails_.front()->getPositionX() <= halfWidth + kGap;
    const bool rightHolds = thumbnails_.back()->getPositionX() >= kRightBound - halfWidth;
    if (!leftHolds || !rightHolds) return;
    const float dx = at.x - touch->getPreviousLocation().x;
    for (const auto& frame : thumbnails_) frame->setPosition(frame->getPositionX() + dx, kRowY);
}

void Cbaocun::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (thumbnails_.empty()) return;
    // The tap goes to the frame the child saw under the finger: test it before the row snaps,
    // or a short row that jumps to the right would open its neighbour.
    const engine::Vec2 at = touch->getLocation();
    std::vector<int> tapped;
    if (!moved_)
        for (const auto& frame : thumbnails_)
            if (kit::hit(frame.get(), at)) tapped.push_back(frame->getTag());

    const float w = frameWidth();
    if (thumbnails_.front()->getPositionX() > w / 2 + kGap)
        for (std::size_t i = 0; i < thumbnails_.size(); ++i) placeHome(i);
    if (thumbnails_.back()->getPositionX() < kRightBound - w / 2 && thumbnails_.size() > 2) {
        for (std::size_t j = 0; j < thumbnails_.size(); ++j) {
            const float fromEnd = float(j);
            thumbnails_[thumbnails_.size() - 1 - j]->setPosition(
                kRightBound - kGap * fromEnd - (2 * fromEnd + 1) * w / 2, kRowY);
        }
    }
    for (int number : tapped) {
        kit::playClick();
        engine::Scene* viewer = kit::createScene<Cbaocunci>("Cbaocunci", 1);
        if (auto* layer = dynamic_cast<Cbaocunci*>(viewer->getChildByTag(1))) layer->init(number);
        kit::changeScene(viewer);
    }
}

void Cbaocun::onTouchCancelled(engine::Touch*, engine::Event*) {}

void Cbaocun::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(Cselect::createScene());
}
