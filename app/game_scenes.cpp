#include "app/game_scenes.h"

#include "colouring/cdongwu.h"
#include "colouring/chaiyang.h"
#include "colouring/ctianse.h"
#include "colouring/czhiwu.h"
#include "doodle/ctuya.h"
#include "gallery/cbaocun.h"
#include "kit/scene_router.h"
#include "menu/cselect.h"
#include "menu/hello_world.h"
#include "menu/help.h"

void registerGameScenes(kit::SceneRouter& router) {
    using kit::SceneId;
    // A new SceneId needs its line here too: without one it compiles, but opening it only logs an
    // error.
    router.add(SceneId::HelloWorld, &HelloWorld::createScene);
    router.add(SceneId::Help, &Help::createScene);
    router.add(SceneId::Cselect, &Cselect::createScene);
    router.add(SceneId::Ctuya, &Ctuya::createScene);
    router.add(SceneId::Ctianse, &Ctianse::createScene);
    router.add(SceneId::Cdongwu, &Cdongwu::createScene);
    router.add(SceneId::Czhiwu, &Czhiwu::createScene);
    router.add(SceneId::Chaiyang, &Chaiyang::createScene);
    router.add(SceneId::Cbaocun, &Cbaocun::createScene);
}
