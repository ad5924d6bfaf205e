#include "kit/scene_router.h"

#include "engine/director.h"
#include "engine/log.h"
#include "kit/scene_kit.h"

namespace kit {

namespace {
std::size_t indexOf(SceneId id) { return static_cast<std::size_t>(id); }
}  // namespace

const char* sceneIdName(SceneId id) {
    switch (id) {
        case SceneId::HelloWorld: return "HelloWorld";
        case SceneId::Help: return "Help";
        case SceneId::Cselect: return "Cselect";
        case SceneId::Ctuya: return "Ctuya";
        case SceneId::Ctianse: return "Ctianse";
        case SceneId::Cdongwu: return "Cdongwu";
        case SceneId::Czhiwu: return "Czhiwu";
        case SceneId::Chaiyang: return "Chaiyang";
        case SceneId::Cbaocun: return "Cbaocun";
    }
    return "?";
}

SceneRouter& SceneRouter::instance() {
    // Only function pointers: nothing to tear down at exit, whatever still runs then.
    static SceneRouter router;
    return router;
}

void SceneRouter::add(SceneId id, Factory make) { factories_.at(indexOf(id)) = make; }

SceneRouter::Factory SceneRouter::factoryOf(SceneId id) const {
    return indexOf(id) < factories_.size() ? factories_[indexOf(id)] : nullptr;
}

bool SceneRouter::has(SceneId id) const { return factoryOf(id) != nullptr; }

void SceneRouter::clear() { factories_.fill(nullptr); }

engine::Scene* SceneRouter::create(SceneId id) const {
    if (Factory make = factoryOf(id)) return make();
    engine::Log::write(engine::LogLevel::Error, "scene router", "no scene registered for %s", sceneIdName(id));
    return nullptr;
}

void SceneRouter::change(SceneId id) const {
    // The scene on show lets its pictures go before the next one makes its own: at a screen's
    // scale each background is as large as the screen, and two scenes' are never held together.
    engine::Director::instance().letScenePicturesGo();
    kit::changeScene(create(id));
}

void changeScene(SceneId id) { SceneRouter::instance().change(id); }

}  // namespace kit
