// The scene router: the game registers a scene for every id, a change by id takes effect at the
// next frame like any other, and an id nothing is registered for is an error in the log that
// leaves the running scene as it was.

#include <gtest/gtest.h>

#include <string>

#include "app/game_scenes.h"
#include "engine/scene.h"
#include "kit/scene_router.h"
#include "menu/cselect.h"
#include "menu/hello_world.h"
#include "tests/support/harness.h"

namespace {

using kit::SceneId;

constexpr SceneId kEveryId[] = {SceneId::HelloWorld, SceneId::Help,    SceneId::Cselect,
                                SceneId::Ctuya,      SceneId::Ctianse, SceneId::Cdongwu,
                                SceneId::Czhiwu,     SceneId::Chaiyang, SceneId::Cbaocun};
static_assert(std::size(kEveryId) == kit::kSceneIdCount, "every id is checked");

std::string missingLine(SceneId id) { return std::string("no scene registered for ") + kit::sceneIdName(id); }

TEST(SceneRouter, TheGameRegistersTheSceneOfEveryId) {
    testsupport::Harness h;
    kit::SceneRouter router;
    registerGameScenes(router);
    for (SceneId id : kEveryId) {
        ASSERT_TRUE(router.has(id)) << kit::sceneIdName(id);
        // Run each one, so that its layer is built and it becomes the running scene.
        router.change(id);
        h.frames(1);
        EXPECT_EQ(h.sceneName(), kit::sceneIdName(id));
        EXPECT_NE(h.layer(), nullptr) << kit::sceneIdName(id);
    }
    EXPECT_EQ(h.count("log", "tag", "scene router"), 0);
}

TEST(SceneRouter, AChangeByIdTakesEffectAtTheNextFrameAndALaterRegistrationWins) {
    testsupport::Harness h;
    h.start(HelloWorld::createScene());
    h.clearTrace();

    kit::changeScene(SceneId::Cselect);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Cselect");
    ASSERT_EQ(h.events("scene").size(), 1u);

    kit::SceneRouter router;
    router.add(SceneId::Help, &HelloWorld::createScene);
    router.add(SceneId::Help, &Cselect::createScene);
    router.change(SceneId::Help);
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "Cselect");
    EXPECT_EQ(h.events("scene").size(), 2u);
}

TEST(SceneRouter, AnIdWithNothingRegisteredIsAnErrorAndTheSceneStays) {
    testsupport::Harness h;
    kit::SceneRouter empty;
    for (SceneId id : kEveryId) {
        EXPECT_FALSE(empty.has(id));
        EXPECT_EQ(empty.create(id), nullptr);
        EXPECT_EQ(h.count("log", "text", missingLine(id)), 1) << kit::sceneIdName(id);
    }

    // The game without a doodle: its button flashes and then nothing opens, and the selection
    // still works for the others.
    kit::SceneRouter::instance().add(SceneId::Ctuya, nullptr);
    h.start(Cselect::createScene());
    h.wait(1.5);  // the entrance
    h.clearTrace();
    h.tap(212, 288);
    h.frames(40);
    EXPECT_EQ(h.sceneName(), "Cselect");
    EXPECT_EQ(h.count("log", "text", missingLine(SceneId::Ctuya)), 1);
    EXPECT_TRUE(h.events("scene").empty());
    h.back();
    h.frames(1);
    EXPECT_EQ(h.sceneName(), "HelloWorld");
}

TEST(SceneRouter, ClearForgetsEveryRegistration) {
    kit::SceneRouter router;
    registerGameScenes(router);
    router.clear();
    for (SceneId id : kEveryId) EXPECT_FALSE(router.has(id)) << kit::sceneIdName(id);
}

}  // namespace
