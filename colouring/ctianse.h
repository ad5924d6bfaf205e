#pragma once
// The colouring category: three cards (animals, ocean, plants), each opening its colouring page.

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class Ctianse : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Creates the three cards.
    void addkuang();

private:
    engine::Sprite* animalCard_ = nullptr;
    engine::Sprite* oceanCard_ = nullptr;
    engine::Sprite* plantCard_ = nullptr;
    engine::Sprite* returnButton_ = nullptr;
};
