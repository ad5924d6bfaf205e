#pragma once
// Which scene each of the game's scene ids opens: the one place that knows every scene folder.

namespace kit {
class SceneRouter;
}

// Gives the router the factory of every scene the game opens by id.
void registerGameScenes(kit::SceneRouter& router);
