#include "doodle/ctuya.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "doodle/background_file.h"
#include "doodle/stroke.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "kit/palette.h"
#include "kit/save_feedback.h"
#include "kit/scene_kit.h"
#include "kit/scene_router.h"
#include "store/saved_works_store.h"

namespace {

// The canvas covers the whole screen.
constexpr int kCanvasWidth = int(kit::kDesignWidth);
constexpr int kCanvasHeight = int(kit::kDesignHeight);
// A fresh canvas, and a cleared one before its pictures go back in.
constexpr engine::Color4B kTransparent{0, 0, 0, 0};
// Only touches below this height reach the palette.
constexpr float kPaletteTop = 200;
constexpr engine::Vec2 kFlyStart{400, 288};

std::string backgroundPicture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "tuyabg%d.jpg", number);
    return name;
}

std::string thumbnailPicture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "tuyabeijing%d.png", number);
    return name;
}

// A picture that is drawn only into the canvas, never added to the scene.
engine::Sprite* canvasPicture(const std::string& file, engine::Vec2 place) {
    engine::Sprite* picture = engine::Sprite::create(file);
    picture->setPosition(place);
    return picture;
}

// The background and the paper are shown only through the canvas, and at the screen's scale each
// is nearly as large as the screen: once drawn into it, their pixels go until the canvas is reset.
void drawIntoCanvas(engine::RenderTexture* canvas, std::initializer_list<engine::Sprite*> pictures) {
    canvas->begin();
    for (engine::Sprite* picture : pictures) canvas->drawNode(picture);
    canvas->end();
    for (engine::Sprite* picture : pictures)
        if (engine::SpriteFrame* frame = picture->getSpriteFrame())
            engine::TextureCache::instance().letPixelsGo(frame->texture());
}

}  // namespace

engine::Scene* Ctuya::createScene() { return kit::createScene<Ctuya>("Ctuya"); }

bool Ctuya::init() {
    if (!Layer::init()) return false;
    chooserOpen_ = false;
    knobDragging_ = false;
    brushScale_ = 0.5f;
    selected_ = nullptr;

    // As sharp as the screen: the paper and every stroke at the screen's own pixels.
    canvas_ = engine::RenderTexture::createAtScreenScale(kCanvasWidth, kCanvasHeight);
    canvas_->setPosition(kBackgroundPlace);
    // The background always covers it, so it is shown without blending.
    canvas_->setOpaque(true);
    addChild(canvas_, 1);

    kit::listen(this, true);
    store::ensureCounter();

    backgroundNumber_ = doodle::readBackgroundNumber();
    background_ = canvasPicture(backgroundPicture(backgroundNumber_), kBackgroundPlace);
    drawIntoCanvas(canvas_, {background_.get()});

    stampFrame_ = engine::Sprite::create("xiangpidian.png")->getSpriteFrame();
    addzhi();
    return true;
}

void Ctuya::addzhi() {
    paper_ = canvasPicture("zhi.png", kPaperPlace);
    drawIntoCanvas(canvas_, {paper_.get()});

    track_ = kit::addSprite(this, "zhizhen.png", kit::kKnobTrack, 2);
    knob_ = kit::addSprite(this, "bianniu.png", kit::kKnobRest, 2);
    tray_ = kit::addSprite(this, "huabibg.png", kit::kPaletteTray, 2);
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        const bool chosen = entry.brush == kit::kFirstBrush;
        engine::Sprite* sprite = kit::addSprite(this, chosen ? entry.pressed : entry.raised, entry.position, 3);
        sprite->setTag(entry.brush);
        entries_[entry.brush - 1] = sprite;
        if (chosen) selected_ = sprite;
    }
    backgroundButton_ = kit::addSprite(this, "huanbg.png", kit::kBackgroundButton, 3);
    saveButton_ = kit::addSprite(this, "baocunanniu.png", kit::kDoodleSave, 3);
    clearButton_ = kit::addSprite(this, "qingkong.png", kit::kDoodleClear, 3);
    returnButton_ = kit::addSprite(this, "return.png", kit::kReturnButton, 10);
}

int Ctuya::brush() const { return selected_ ? selected_->getTag() : 0; }

bool Ctuya::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchPoint_ = touch->getLocation();
    if (kit::hit(backgroundButton_, touchPoint_)) {
        kit::playClick();
        changebg();
    }
    if (chooserOpen_) {
        for (int k = 1; k <= 4; ++k) {
            if (kit::hit(thumbnails_[k - 1], touchPoint_)) {
                applyBackground(k);
                // The thumbnail keeps the touch to itself: nothing else is pressed, and its
                // movements and end do not reach the scene.
                return false;
            }
        }
    }
    if (kit::hit(knob_, touchPoint_)) pressKnob();
    if (kit::hit(clearButton_, touchPoint_)) clear();
    setselecthuabi();
    if (kit::hit(saveButton_, touchPoint_)) save();
    if (kit::hit(returnButton_, touchPoint_)) leave();
    return true;
}

void Ctuya::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 current = touch->getLocation();
    const engine::Vec2 previous = touch->getPreviousLocation();
    followKnob(current, previous);
    if (doodle::segmentDrawable(previous, current)) drawSegment(previous, current);
}

void Ctuya::onTouchEnded(engine::Touch*, engine::Event*) {
    knobDragging_ = false;
    brushScale_ = 1 - (knob_->getPositionY() - kKnobBottom) / 200;
    ENGINE_LOG_DEBUG("", "%f", brushScale_);
    kit::swapImage(knob_, "bianniu.png");
    kit::swapImage(clearButton_, "qingkong.png");
    kit::swapImage(saveButton_, "baocunanniu.png");
    kit::swapImage(returnButton_, "return.png");
}

void Ctuya::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == kit::kBackKey) kit::changeScene(kit::SceneId::Cselect);
}

void Ctuya::setselecthuabi() {
    if (touchPoint_.y >= kPaletteTop) return;
    // Every entry is tested; where two overlap, the later (higher number) ends up chosen.
    for (const kit::PaletteEntry& entry : kit::kPalette) {
        engine::Sprite* sprite = entries_[entry.brush - 1];
        if (!kit::hit(sprite, touchPoint_)) continue;
        kit::playClick();
        allhuabirecover();
        selected_ = sprite;
        kit::swapImage(sprite, entry.pressed);
    }
}

void Ctuya::allhuabirecover() {
    for (const kit::PaletteEntry& entry : kit::kPalette) kit::swapImage(entries_[entry.brush - 1], entry.raised);
}

void Ctuya::changebg() {
    if (chooserOpen_) {
        for (engine::Sprite*& thumbnail : thumbnails_) {
            removeChild(thumbnail);
            thumbnail = nullptr;
        }
        removeChild(chooserFrame_);
        removeChild(chooserStrip_);
        chooserFrame_ = chooserStrip_ = nullptr;
        kit::swapImage(backgroundButton_, "huanbg.png");
        chooserOpen_ = false;
        return;
    }
    chooserOpen_ = true;
    kit::swapImage(backgroundButton_, "unhuanbg.png");
    chooserFrame_ = kit::addSprite(this, "beijingkuang.png", kit::kChooser, 5);
    chooserStrip_ = kit::addSprite(this, "beijingtiao.png", kit::kChooser, 6);
    for (int k = 1; k <= 4; ++k) thumbnails_[k - 1] = kit::addSprite(this, thumbnailPicture(k), kit::kChooserThumbnails[k - 1], 7);
}

void Ctuya::callback(float) { kit::flyIntoButton(this, savedPicture_, kFlyStart, kit::kDoodleSave); }

void Ctuya::resetCanvas() {
    canvas_->clear(kTransparent);
    drawIntoCanvas(canvas_, {background_.get(), paper_.get()});
}

void Ctuya::drawSegment(engine::Vec2 from, engine::Vec2 to) {
    const engine::Color3B colour = kit::brushColour(brush()).value_or(engine::Color3B::BLACK);
    const int steps = doodle::segmentSteps(from, to, brushScale_);
    const float scale = doodle::stampScale(brushScale_);
    // One dot, tinted and scaled once for the movement, is placed and drawn at every stamp point:
    // the pixels are those of a new dot per stamp, without hundreds of short-lived nodes. All
    // stamps go between one begin and end, so the movement reaches the device as one submission.
    engine::Sprite* stamp = engine::Sprite::createWithSpriteFrame(stampFrame_.get());
    stamp->setColor(colour);
    stamp->setScale(scale);
    canvas_->begin();
    for (int i = 0; i <= steps; ++i) {
        const engine::Vec2 at = doodle::stampPoint(from, to, steps, i);
        stamp->setPosition(at);
        ENGINE_LOG_DEBUG("", "%f %f", at.x, at.y);
        canvas_->drawNode(stamp);
    }
    canvas_->end();
}

void Ctuya::applyBackground(int number) {
    kit::playClick();
    background_ = canvasPicture(backgroundPicture(number), kBackgroundPlace);
    backgroundNumber_ = number;
    resetCanvas();
    doodle::writeBackgroundNumber(number);
}

void Ctuya::pressKnob() {
    kit::playClick();
    knobDragging_ = true;
    kit::swapImage(knob_, "unbianniu.png");
}

void Ctuya::followKnob(engine::Vec2 current, engine::Vec2 previous) {
    float y = knob_->getPositionY();
    if (knobDragging_ && y >= kKnobBottom && y <= kKnobTop) y += current.y - previous.y;
    if (y >= kKnobTop) y = kKnobTop;
    if (y <= kKnobBottom) y = kKnobBottom;
    knob_->setPosition(knob_->getPositionX(), y);
}

void Ctuya::clear() {
    kit::playClick();
    kit::swapImage(clearButton_, "unqingkong.png");
    resetCanvas();
}

void Ctuya::save() {
    // Every save flies its own copy, each showing the latest number; ten pictures already (or a
    // disk that refused) fly nothing.
    const int number = kit::saveThenScheduleFlight(this, saveButton_, [this](float elapsed) { callback(elapsed); });
    if (number > 0) savedPicture_ = number;
}

void Ctuya::leave() {
    kit::playClick();
    kit::swapImage(returnButton_, "unreturn.png");
    kit::changeScene(kit::SceneId::Cselect);
}
