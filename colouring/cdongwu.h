#pragma once
// The animal page: cow, lion, pig, mouse and rabbit. Choosing a colour is silent.

#include "colouring/colouring_page.h"
#include "engine/scene.h"

class Cdongwu : public colouring::ColouringPage {
public:
    // A new scene holding a new Cdongwu page, tagged 1.
    static engine::Scene* createScene();
    Cdongwu();
};
