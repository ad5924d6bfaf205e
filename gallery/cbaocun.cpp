#include "gallery/cbaocun.h"

#include <algorithm>
#include <cmath>

#include "engine/texture_cache.h"
#include "gallery/cbaocunci.h"
#include "kit/scene_kit.h"
#include "kit/scene_router.h"
#include "store/saved_works_store.h"

namespace {
constexpr float kRowY = kit::kGalleryRowY;
constexpr float kGap = kit::kGalleryGap;
// The row's right end: a gap in from the screen's right edge.
constexpr float kRightBound = kit::kDesignWidth - kGap;
// Sideways travel beyond this many whole points makes a touch a drag, not a tap.
constexpr double kTapSlack = 29;
constexpr float kPictureScaleX = 0.2f;
constexpr float kPictureScaleY = 0.34f;
constexpr float kScreenWidth = kit::kDesignWidth;
// A frame that comes within this many points of the screen has its picture, decoded then; one
// that goes farther than kFarReach gives it back. Between the two a frame keeps what it has, so
// that dragging to and fro does not decode the same pictures again and again. A row of ten
// starts with every picture decoded.
constexpr float kNearReach = 1.5f * kScreenWidth;
constexpr float kFarReach = 2.5f * kScreenWidth;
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
    empty_ = thumbnails_.empty();
    if (empty_) kit::addSprite(this, "baocuntishi.png", kit::kScreenCentre, 100);
    return true;
}

void Cbaocun::addbg() {
    kit::addSprite(this, "baocunbg.jpg", kit::kScreenCentre, 0);
    returnButton_ = kit::addSprite(this, "return.png", kit::kReturnButton, 2);
}

void Cbaocun::addclipnode() {
    // Every picture that may load gets its frame; only those on or near the screen are decoded,
    // so a store of any size costs about what the screen shows.
    for (int number : store::listPictureNumbers()) {
        // One frame image for all: the first frame's, looked up once.
        engine::Sprite* frame = thumbnails_.empty() || !thumbnails_.front()->getSpriteFrame()
                                    ? engine::Sprite::create("jietubg.png")
                                    : engine::Sprite::createWithSpriteFrame(thumbnails_.front()->getSpriteFrame());
        addChild(frame, 10, number);
        thumbnails_.push_back(frame);
        placeHome(thumbnails_.size() - 1);
    }
    showNearPictures();
}

void Cbaocun::showNearPictures() {
    const float halfWidth = frameWidth() / 2;
    // How far the frame's box lies from the screen (0 when on it).
    auto reach = [&](const engine::Sprite* frame) {
        const float x = frame->getPositionX();
        return std::max({0.0f, x - halfWidth - kScreenWidth, -(x + halfWidth)});
    };
    for (;;) {
        std::vector<std::size_t> wanted;
        std::vector<int> numbers;
        for (std::size_t i = 0; i < thumbnails_.size(); ++i) {
            engine::Sprite* frame = thumbnails_[i].get();
            const float away = reach(frame);
            const bool hasPicture = !frame->getChildren().empty();
            // Frames far off the screen are not drawn at all.
            frame->setVisible(away <= kNearReach);
            if (away <= kNearReach && !hasPicture) {
                wanted.push_back(i);
                numbers.push_back(frame->getTag());
            } else if (away > kFarReach && hasPicture) {
                // Its pixels go as soon as the picture does; it is decoded again if it comes back.
                auto* picture = static_cast<engine::Sprite*>(frame->getChildren().front());
                if (picture->getSpriteFrame())
                    engine::TextureCache::instance().removeTexture(picture->getSpriteFrame()->texture());
                frame->removeAllChildren();
            }
        }
        if (wanted.empty()) return;
        // A thumbnail is never shown larger than its picture scale, so it needs no more pixels than that.
        const std::vector<engine::Sprite*> pictures =
            store::loadPictures(numbers, store::kThumbnailCrop, std::max(kPictureScaleX, kPictureScaleY));
        bool closedUp = false;
        // From the end, so that closing the row up over a picture that does not load leaves
        // the places of those still to do where they are.
        for (std::size_t j = wanted.size(); j-- > 0;) {
            engine::Sprite* frame = thumbnails_[wanted[j]].get();
            if (engine::Sprite* picture = pictures[j]) {
                const engine::Size size = frame->getContentSize();
                picture->setScaleX(kPictureScaleX);
                picture->setScaleY(kPictureScaleY);
                picture->setPosition(size.width / 2, size.height / 2);
                frame->addChild(picture);
                continue;
            }
            // It does not load after all: the row closes up over it.
            const float step = 2 * halfWidth + kGap;
            for (std::size_t i = wanted[j] + 1; i < thumbnails_.size(); ++i)
                thumbnails_[i]->setPosition(thumbnails_[i]->getPositionX() - step, kRowY);
            removeChild(frame);
            thumbnails_.erase(thumbnails_.begin() + std::ptrdiff_t(wanted[j]));
            closedUp = true;
        }
        // Frames that moved up may now be near; otherwise all is done.
        if (!closedUp) return;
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
        kit::changeScene(kit::SceneId::Cselect);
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
    showNearPictures();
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
    if (tapped.empty()) showNearPictures();  // a tap leaves for the viewer
    for (int number : tapped) {
        kit::playClick();
        engine::Scene* viewer = Cbaocunci::createScene();
        if (auto* layer = dynamic_cast<Cbaocunci*>(viewer->getChildByTag(1))) layer->init(number);
        kit::changeScene(viewer);
    }
}

void Cbaocun::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::Cselect);
}
