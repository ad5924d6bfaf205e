#pragma once
// The ocean page: shark, whale, starfish, shell and turtle. Choosing a colour is silent.

#include "colouring/colouring_page.h"
#include "engine/scene.h"

class Chaiyang : public colouring::ColouringPage {
public:
    // A new scene holding a new Chaiyang page, tagged 1.
    static engine::Scene* createScene();
    Chaiyang();
};
