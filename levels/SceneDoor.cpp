/*
 * Passes the configured scene name on to the runtime's scene manager.
 */
#include "SceneDoor.h"

namespace game {

void SceneDoor::Open() { scene().runtime().scenes().loadScene(sceneName); }

}  // namespace game
