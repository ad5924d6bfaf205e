#pragma once
// Scenes open one another by id: at launch the app gives the router a factory for each of the
// game's scenes, so a scene that leads to another needs none of that scene's headers, and the
// scene folders build as libraries that do not depend on one another.

#include <array>
#include <cstddef>

namespace engine {
class Scene;
}

namespace kit {

// The scenes another scene opens by name. The viewer is not among them: the gallery opens it on
// one picture, through the viewer's own factory.
enum class SceneId { HelloWorld, Help, Cselect, Ctuya, Ctianse, Cdongwu, Czhiwu, Chaiyang, Cbaocun };
inline constexpr std::size_t kSceneIdCount = 9;
static_assert(static_cast<std::size_t>(SceneId::Cbaocun) + 1 == kSceneIdCount, "the count follows the last id");

// The class the id's scene is named after, e.g. "Cselect".
const char* sceneIdName(SceneId id);

class SceneRouter {
public:
    using Factory = engine::Scene* (*)();

    // The game's router: the one the scenes change through.
    static SceneRouter& instance();

    // From now on `make` builds the scenes of that id; a later registration replaces it, a null
    // one removes it.
    void add(SceneId id, Factory make);
    bool has(SceneId id) const;
    // Forgets every registration.
    void clear();

    // A new scene of that id, or null, with an error in the log, when none is registered.
    engine::Scene* create(SceneId id) const;
    // Replaces the running scene with a new scene of that id at the next frame. With no
    // registration for the id the running scene stays, and the log says why.
    void change(SceneId id) const;

private:
    // Null for an id with no registration.
    Factory factoryOf(SceneId id) const;

    std::array<Factory, kSceneIdCount> factories_{};
};

// The game's router changes to a new scene of that id at the next frame.
void changeScene(SceneId id);

}  // namespace kit
