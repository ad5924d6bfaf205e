#pragma once
// The viewer: one saved picture shown large, with a delete button and a return button.

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class Cbaocunci : public engine::Layer {
public:
    // A new viewer scene whose layer (tag 1) waits for init(n) before it shows anything.
    static engine::Scene* createScene();
    // Registers the listeners only; init(n) builds what is shown.
    bool init() override;
    // Builds the background, picture `number` and the two buttons. A picture that no longer
    // loads is left out; the buttons still work.
    bool init(int number);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The back key leads back to the gallery.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    // The picture shown; its tag is its picture number.
    engine::Sprite* picture_ = nullptr;
    engine::Sprite* deleteButton_ = nullptr;
    engine::Sprite* returnButton_ = nullptr;
};
