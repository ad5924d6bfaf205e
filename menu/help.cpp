#include "menu/help.h"

#include <cstdio>
#include <iterator>

#include "engine/actions.h"
#include "kit/scene_kit.h"
#include "kit/scene_router.h"

namespace {
constexpr int kPageCount = 3;
static_assert(std::size(kit::kHelpDots) == kPageCount, "a dot for each page");
// The pages lie side by side, a screen wide each.
constexpr float kPageWidth = kit::kDesignWidth;
// A swipe must travel more than this many points sideways to turn a page.
constexpr float kSwipeDistance = 30;
constexpr float kSlideSeconds = 0.5f;
}  // namespace

engine::Scene* Help::createScene() { return kit::createScene<Help>("Help"); }

bool Help::init() {
    if (!Layer::init()) return false;
    kit::listen(this, false);
    page_ = 0;

    strip_ = engine::Layer::create();
    strip_->setPosition({0, 0});
    addChild(strip_, 0);
    for (int i = 0; i < kPageCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "help_%d.png", i + 1);
        kit::addSprite(strip_, name, {kPageWidth * i + kit::kScreenCentre.x, kit::kScreenCentre.y}, 0);
    }

    for (int i = 0; i < kPageCount; ++i)
        dots_.push_back(kit::addSprite(this, "help_mie.png", kit::kHelpDots[i], 0));
    setdian();

    // The background only frames the button; it is never tested.
    kit::addSprite(this, "help_canclebg.png", kit::kHelpCloseBackdrop, 0);
    close_ = kit::addSprite(this, "help_cancle.png", kit::kHelpClose, 0);
    return true;
}

void Help::setdian() {
    for (int i = 0; i < int(dots_.size()); ++i)
        kit::swapImage(dots_[i], i == page_ ? "help_liang.png" : "help_mie.png");
}

bool Help::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchStart_ = touch->getLocation();
    if (kit::hit(close_, touchStart_)) kit::changeScene(kit::SceneId::HelloWorld);
    return true;
}

void Help::onTouchEnded(engine::Touch* touch, engine::Event*) {
    touchEnd_ = touch->getLocation();
    // Only the two ends of the touch count; what it did in between and its vertical travel do not.
    float d = touchEnd_.x - touchStart_.x;
    // One page a swipe, and only once the strip has come to rest.
    if (d < -kSwipeDistance && strip_->getNumberOfRunningActions() == 0 && page_ <= kPageCount - 2) {
        ++page_;
        strip_->runAction(engine::MoveBy::create(kSlideSeconds, {-kPageWidth, 0}));
        setdian();
    }
    if (d > kSwipeDistance && strip_->getNumberOfRunningActions() == 0 && page_ > 0) {
        --page_;
        strip_->runAction(engine::MoveBy::create(kSlideSeconds, {kPageWidth, 0}));
        setdian();
    }
}

void Help::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::HelloWorld);
}
