#include "app/kit/scene_router.h"

#include "app/kit/scene_kit.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace kit {

namespace {
// Ids count from 0 in declaration order, so HelloWorld is slot 0 and Cbaocun slot 8.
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

// at() throws for a value beyond the table, whereas the lookup below answers null.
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
    // Asked for between frames (a touch, the back key), the change takes effect before the scene
    // on show is drawn again: its pictures let their pixels go before the next scene makes its
    // own, so that two scenes' pictures, each as large as the screen, are never held together.
    if (!engine::Director::instance().isInFrame()) engine::TextureCache::instance().letPixelsGo();
    kit::changeScene(create(id));
}

void changeScene(SceneId id) { SceneRouter::instance().change(id); }

}  // namespace kit
