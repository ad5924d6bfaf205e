#pragma once
// The plant page: cabbage, radish, pumpkin, pine tree and fruit tree. Choosing a colour clicks.

#include "colouring/colouring_page.h"
#include "engine/scene.h"

class Czhiwu : public colouring::ColouringPage {
public:
    // A new scene holding a new Czhiwu page, tagged 1.
    static engine::Scene* createScene();
    Czhiwu();
};
