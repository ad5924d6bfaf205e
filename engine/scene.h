#pragma once
// The root of what the director shows; holds one full-screen layer in this game.

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    // A new autoreleased scene of the design size.
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
