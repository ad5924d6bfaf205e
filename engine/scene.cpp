/*
 * Makes scenes sized to the view's design area; a caller keeping one past the pool's next drain
 * must retain it.
 */
#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(designSizeOf(Director::instance().getView()));
    setAnchorPoint(Vec2(0, 0));
    return true;
}

}  // namespace engine
