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
    const View* view = Director::instance().getView();
    setContentSize(view ? view->getDesignSize() : Size(1024, 576));
    setAnchorPoint(Vec2(0, 0));
    return true;
}

}  // namespace engine
