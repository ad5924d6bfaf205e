#pragma once
// The mode selection: doodle, colouring and the gallery side by side, fading in one after
// another. A touched activity flashes its highlight and opens when the flash is over; the
// return button (on touch end) and the back key lead back to the title.

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class Cselect : public engine::Layer {
public:
    // A new scene holding a new mode selection layer.
    static engine::Scene* createScene();
    // Builds the buttons, invisible, and starts their fade-ins (0, 0.3 and 0.6 s late).
    bool init() override;
    // Runs the doodle, colouring, gallery and return tests, all four, in that order.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Restores the return button's look; returns to the title if the touch began on it.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key returns to the title at once.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Opens the doodle (at the end of its flash).
    void replaceTotuya();
    // Opens the colouring category (at the end of its flash).
    void replaceTotianse();
    // Opens the gallery (at the end of its flash).
    void replaceTobaocun();

    // Where things stand, for tests.
    engine::Sprite* doodleButton() const { return tuya_; }
    engine::Sprite* colouringButton() const { return tianse_; }
    engine::Sprite* galleryButton() const { return baocun_; }
    engine::Sprite* doodleHighlight() const { return tuyaHighlight_; }
    engine::Sprite* colouringHighlight() const { return tianseHighlight_; }
    engine::Sprite* galleryHighlight() const { return baocunHighlight_; }
    engine::Sprite* returnButton() const { return return_; }

private:
    // Fades the highlight in and out over 0.6 s, then calls `open` on this layer.
    void flash(engine::Sprite* highlight, void (Cselect::*open)());

    engine::Sprite* tuya_ = nullptr;
    engine::Sprite* tianse_ = nullptr;
    engine::Sprite* baocun_ = nullptr;
    engine::Sprite* tuyaHighlight_ = nullptr;
    engine::Sprite* tianseHighlight_ = nullptr;
    engine::Sprite* baocunHighlight_ = nullptr;
    engine::Sprite* return_ = nullptr;
    engine::Vec2 touchStart_;
};
